// The world of "A_MainMap": the look, the streets and blocks, the avenue's traffic, the railway
// with its train, level crossing and train view, the tram, the street cars, the police chase,
// the pedestrian, the fire trucks and road works.
//
// Rules of use: call inside the scene's build; the returned pointers live as long as the scene.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace ls {
class trainCAM;
class CarPath;
}  // namespace ls

namespace content::city {

struct CityWorld {
    ls::GameObject* train = nullptr;
    ls::CarPath* trainPath = nullptr;
    ls::trainCAM* trainView = nullptr;
    ls::GameObject* trainCamera = nullptr;
    ls::GameObject* mapCamera = nullptr;
    ls::GameObject* police = nullptr;
    ls::GameObject* bus = nullptr;
    ls::GameObject* pedestrian = nullptr;
    std::vector<ls::GameObject*> barrels;
};

// busted: the notice the chase's barrels show.
CityWorld buildCityWorld(ls::World& world, ls::GameObject* busted);

// The bot's round: down the avenue over the crossing, round the chase's quarter, back over the
// crossing and along the north street past the pedestrian. The first corner leads in from the
// start; the round closes on the second.
std::vector<ls::Vec3> botRoute();

}  // namespace content::city
