// The renderer's test scene, "RenderLab", and its benchmark load for other scenes.
#pragma once
#include "platform/scene.h"

namespace content {

// 300 boxes beside the road (static colliders too when solidBoxes) and 40 vehicles driving
// along the four lanes between x = 20 and x = -400: the load the frame-time benchmarks use.
void addBenchLoad(ls::World& world, bool solidBoxes);

}  // namespace content
