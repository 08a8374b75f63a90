// The three bikes of the roster, built from primitives: body, handlebar, wheels on their axles,
// grips and pegs, seat, crash-probe point, camera anchors, brake light, exhausts and sounds,
// with the rigid body, the chassis collider and a tuned BikeControl.
//
// Rules of use:
// - spawnBike makes a bike under its exact roster object name (templates would add "(Clone)",
//   and several behaviours match these names). The bike faces along its local +z; place it
//   with yaw 270 to ride toward -x. Its origin sits at axle height: put it kRideHeight above
//   the road.
// - The bike's activeControl is left false: the scene sets it on the ridden bike.
// - Children by name (find them with transform().findDeep): "Body" (the leaning model),
//   "Handlebar", "GripLeft", "GripRight", "PegLeft", "PegRight", "Seat", "EventPoint" (crash
//   probe, facing forward), "AxleFront", "AxleBack", "WheelFront", "WheelBack", "Chassis",
//   "BrakeLight", "ExhaustLeft", "ExhaustRight", "Sounds", "CameraView1", "CameraView2"; the
//   police bike also has "PoliceRed" and "PoliceBlue" (its lights).
// - Colliders are tagged "bike".
#pragma once
#include "platform/scene.h"

namespace content {

inline constexpr int kStarterBike = 0;
inline constexpr int kSuperbike = 1;
inline constexpr int kPoliceBike = 2;
inline constexpr float kRideHeight = 0.4f;  // origin above the road when the bike stands

// "Motorbike2", "SC_superbike_dontchangename", "Motorbike3" for roster 0, 1, 2.
const char* bikeObjectName(int roster);

// A ready bike (meshes included) at a world pose. roster outside 0..2 gives the starter bike.
ls::GameObject* spawnBike(ls::World& world, int roster, ls::Vec3 position, ls::Quat rotation);

}  // namespace content
