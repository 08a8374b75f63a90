// The road and the desert around it: one object named "road" that follows the rider, with the
// drivable surface, the sand, the distant hills and the catch volume below, and the materials
// the road scroller moves.
#pragma once
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

namespace content {

struct Ground {
    ls::GameObject* road = nullptr;
    std::vector<ls::MaterialRef> scrolled;  // road and sand: their textures stay put in the world
};

// Lanes at z = -6, -2, 2, 6 with painted lines; the surface top is y = 0.
Ground buildGround(ls::World& world);

// Haze, ambient light, the sky and the sun of the desert.
void desertLook(ls::World& world);
// The desert's haze: clear to kFogStart units from the camera, opaque at kFogEnd.
inline constexpr float kFogStart = 190, kFogEnd = 470;

}  // namespace content
