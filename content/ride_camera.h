// The ride camera rig for test scenes and rides without a layout of their own: the chase
// camera following one bike, its speedometer with the speed and gear ("BikeSpeedometer",
// "BikeSpeedometer_Shift") in the panel "SpeedometerGUI", a view-switch button, the on-screen
// pedals, arrows, handbrake and wheelie, and the keyboard and gamepad controls.
//
// Rules of use:
// - Call inside the scene's build, after the bike exists; the bike must carry BikeControl.
// - The returned pointers live as long as the scene.
#pragma once
#include <array>

#include "content/ui/controls.h"
#include "platform/scene.h"

namespace ls {
class BikeCamera;
}

namespace content {

// The straight road's four lanes across it (z), which the keyboard's lane taps move between.
inline constexpr std::array<float, 4> kRoadLanes = {-6, -2, 2, 6};

struct RideCameraRig {
    ls::GameObject* camera = nullptr;
    ls::BikeCamera* bikeCamera = nullptr;
    ls::GameObject* canvas = nullptr;
    ls::ui::Button* viewSwitch = nullptr;
    BikeControlLayout controls;
};

RideCameraRig addRideCamera(ls::World& world, ls::GameObject& bike);

// Only the camera of the rig (chase camera, speedometer, keyboard and gamepad controls with
// lane taps on kRoadLanes), for
// rides that lay out their own screen. It follows `bike` until its start picks the ridden bike
// by "selectedCar" among the three roles (0: moto2, 1: moto1, 2: moto3; null roles: `bike`).
// The speedometer ("SpeedometerGUI", bottom centre) goes under `hud`, a UI element of the
// ride's screen (its riding display, so the speedometer hides with it under the pause and end
// panels), or on a canvas of its own when hud is null. rig.canvas and rig.controls stay empty.
RideCameraRig addChaseCamera(ls::World& world, ls::GameObject& bike,
                             ls::GameObject* moto1 = nullptr, ls::GameObject* moto2 = nullptr,
                             ls::GameObject* moto3 = nullptr, ls::GameObject* hud = nullptr);

}  // namespace content
