// The first-ride help of a ride scene: a short dialog for the first Race (or city) ride, shown
// for 2 s by firstDialog, and the pause button's older place for players who had chosen their
// steering before the layout check (oldPauseButtonPos).
#pragma once
#include "platform/scene.h"

namespace content {

// Call while the ride scene builds, after its ride screen (it looks up "ButtonPause").
void addFirstRideHelp(ls::World& world);

}  // namespace content
