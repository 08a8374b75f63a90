// The city map's models, built once per process on first use and shared by every ride: the
// streets with their paint and rails as one mesh, the buildings (each with a plain far
// stand-in), the train, the tram, the chase's police car and bus, the street cars, the
// pedestrian, the barrel, the crossing signal and the tram shelter. Every model keeps the
// kit's two submeshes (0 lit body, 1 unlit glow). Vehicles face +z.
#pragma once
#include <vector>

#include "platform/render.h"

namespace content::city {

ls::MeshRef streetsMesh();
// The streets cut into pieces (streetPieces) so that a view draws only the ground it can see,
// and the pieces near the eye take the renderer's cheaper unfogged path: every triangle goes
// to the square cell its centre lies in, of side `cell` inside the rectangle from fineMin to
// fineMax (x, z) and `farCell` outside it. The pieces keep the submeshes and world positions.
std::vector<ls::MeshRef> cutIntoCells(const ls::Mesh& m, float cell, float farCell,
                                      ls::Vec2 fineMin, ls::Vec2 fineMax);
const std::vector<ls::MeshRef>& streetPieces();

struct BuildingModel {
    ls::MeshRef mesh;
    ls::Vec3 size;  // footprint width (x) x height x depth (z); the front faces -z
};
const std::vector<BuildingModel>& buildingModels();

ls::MeshRef locomotiveMesh();
ls::MeshRef wagonMesh();
ls::MeshRef tramMesh();
ls::MeshRef policeCarMesh();
ls::MeshRef busMesh();
// Three paints of one car body.
ls::MeshRef streetCarMesh(int paint);
ls::MeshRef pedestrianMesh(ls::Color coat);
ls::MeshRef barrelMesh();
ls::MeshRef signalMesh();
ls::MeshRef shelterMesh();

inline constexpr float kLocoLength = 16, kWagonLength = 14, kCarGap = 1;

}  // namespace content::city
