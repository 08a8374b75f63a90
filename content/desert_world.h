// The world half of the "Desert" ride: road, ground and haze, the traffic and scenery spawners
// with their templates and tuning, the rider's recorded position and the floating-origin finder.
//
// Rules of use:
// - Call buildDesertWorld from the "Desert" scene builder, after the bikes exist (their objects
//   are handed over in DesertWorldRefs) and inside the scene's build, so every behaviour wakes
//   when the scene finishes building.
// - The templates are made once per process on first use and shared by every ride.
// - The ride figures (world/WorldFigures.h) add up over the run: restarts keep counting.
#pragma once

#include "platform/scene.h"

namespace content {

struct DesertWorldRefs {
    // The scene's three bikes, in the roles the road scroller knows them by: "selectedCar" 0
    // rides moto2, 1 rides moto1, 2 rides moto3. Any may be null; moto1 is the fallback.
    ls::GameObject* moto1 = nullptr;
    ls::GameObject* moto2 = nullptr;
    ls::GameObject* moto3 = nullptr;
    // The bike the rider is on; it gets the rider-position recorder. Null: chosen from
    // "selectedCar" as above.
    ls::GameObject* rider = nullptr;
};

void buildDesertWorld(ls::World& world, const DesertWorldRefs& refs);

}  // namespace content
