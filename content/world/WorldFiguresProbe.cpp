/*
 * Samples the object count on the first Update and then about every half second, raising a shared
 * maximum that is not lowered here.
 */
#include "content/world/WorldFiguresProbe.h"

#include <algorithm>

#include "world/WorldFigures.h"

namespace content {

void WorldFiguresProbe::Start() {
    next_ = 0;
}

void WorldFiguresProbe::Update() {
    next_ -= ls::Time::deltaTime();
    if (next_ > 0) return;
    next_ = 0.5f;
    ls::WorldFigures::live_objects_max = std::max<std::int64_t>(
        ls::WorldFigures::live_objects_max, std::int64_t(ls::world().objectCount()));
}

}  // namespace content
