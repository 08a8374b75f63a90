// The display page's settings: window mode and size, vsync, the frame cap, the HUD scale and
// the accessibility choices, each kept in the store under its own key.
//
// Rules of use:
// - The game starts on the stored display (flags given on the command line win); a window
//   resized or toggled by the player is remembered too.
// - set*() store the choice and apply it at once: the window's display through app::, the HUD
//   scale through the texts that read it (DisplayPage's applyHudLook).
#pragma once
#include <vector>

#include "platform/app.h"

namespace ls::display {

inline constexpr const char* kMode = "displayMode";          // int: app::WindowMode
inline constexpr const char* kWidth = "displayWidth";        // int pixels
inline constexpr const char* kHeight = "displayHeight";      // int pixels
inline constexpr const char* kVsyncOff = "vsyncOff";         // int 1: vsync off
inline constexpr const char* kFrameCap = "frameCap";         // int frames per second, 0 none
inline constexpr const char* kHudScale = "hudScale";         // int percent, 75..150 (100)
inline constexpr const char* kSafePalette = "colorSafeHud";  // int 1: colour-blind-safe HUD

// The frame caps offered, 0 being none.
inline constexpr int kFrameCaps[] = {30, 60, 120, 144, 0};
inline constexpr int kHudScaleMin = 75, kHudScaleMax = 150, kHudScaleStep = 25;

// The stored display, over the command line's defaults where the flags were not given.
app::Display stored(const app::Config& cfg);
void storeDisplay(const app::Display& d);
void apply(const app::Display& d);  // stores and requests it

int hudScalePercent();  // stored, clamped to 75..150
void setHudScalePercent(int percent);
float hudScale();  // the same as a factor

bool reducedMotion();
void setReducedMotion(bool on);
bool safePalette();
void setSafePalette(bool on);

}  // namespace ls::display
