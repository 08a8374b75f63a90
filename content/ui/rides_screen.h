// The garage's RIDES screen: the recorded rides, newest first, six to a page (date, mode,
// bike, distance, score, the bests marked); the chosen ride's graph, also at full size; and its
// replay, which opens in a window of its own while the garage waits behind it.
//
// Rules of use: addRidesButton() puts the menu's RIDES button on the main menu's panel and
// builds the screen on the garage canvas. Arrow keys, a stick or the mouse move between the
// buttons (MenuFocus), Enter or A presses, Escape or B closes the screen.
#pragma once
#include "platform/scene.h"

namespace content {

void addRidesButton(ls::GameObject& menu, ls::GameObject& canvas);

}  // namespace content
