// The ride HUD's colours: the usual ones, and a palette that stays apart under deuteranopia and
// protanopia (blue, yellow, orange, pink and white, each bright enough on a darker backing).
//
// Rules of use:
// - palette() is the one the player chose (display::kSafePalette); the ride's flashes read
//   flash() and score() from it.
// - applyHudPalette() recolours the ride HUD's objects by name, remembering each one's own
//   colour, so switching back restores it; every scene load runs it.
#pragma once
#include "platform/mathx.h"
#include "platform/scene.h"

namespace ls::hud {

struct Palette {
    Color caption, distance, score, speed, notice, flash;
    Color plate;  // the backing of the plates the texts sit on
};

const Palette& standardPalette();
const Palette& safePalette();
const Palette& palette();  // by the setting
Color flash();
Color score();

void applyHudPalette(World& world);

}  // namespace ls::hud
