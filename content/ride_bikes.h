// The three bikes of a ride scene with their riders, the chosen one shown by AddCar and dressed
// in the chosen skin by skinsControllerLevel (both read the garage's keys at their start).
//
// Rules of use: call inside the scene's build, after the ride controller exists (the bike
// finds it when it wakes). The pointers live as long as the scene.
#pragma once
#include <array>
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

namespace content {

struct RideBikes {
    std::array<ls::GameObject*, 3> bike{};
    std::array<std::vector<ls::Ref<ls::MeshRenderer>>, 3> riders;
    // "selectedCar" 0 rides moto2, 1 rides moto1, 2 rides moto3; bike[] is in roster order.
    ls::GameObject* ridden = nullptr;
    ls::GameObject* moto1() const { return bike[1]; }
    ls::GameObject* moto2() const { return bike[0]; }
    ls::GameObject* moto3() const { return bike[2]; }
};

RideBikes placeRideBikes(ls::World& world, ls::Vec3 start, float yaw);

}  // namespace content
