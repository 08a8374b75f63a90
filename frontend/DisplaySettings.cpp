/*
 * Reads and writes the player's display and accessibility choices in the settings store, clamping
 * stored numbers to a valid range as they are read. Before the window opens, a start hook passes
 * the stored display to app::setDisplay, then registers a listener that writes later changes back
 * through storeDisplay(). An on/off choice is a key that is written for the unusual state and
 * deleted for the usual one, so a fresh store means vsync on, full motion and the standard
 * palette.
 */
#include "frontend/DisplaySettings.h"

#include <algorithm>

#include "platform/store.h"
#include "ride/Keys.h"

namespace ls::display {

app::Display stored(const app::Config& cfg) {
    app::Display d = app::display();
    if (!cfg.fullscreenGiven && SettingsStore::hasKey(kMode))
        d.mode = app::WindowMode(std::clamp(SettingsStore::getInt(kMode), 0, 2));
    // Both keys are needed, so half a size is never mixed with the current one. Each side is
    // clamped by itself: a stored 100 x 9000 becomes 320 x 7680.
    if (!cfg.sizeGiven && SettingsStore::hasKey(kWidth) && SettingsStore::hasKey(kHeight)) {
        d.width = std::clamp(SettingsStore::getInt(kWidth), 320, 7680);
        d.height = std::clamp(SettingsStore::getInt(kHeight), 320, 7680);
    }
    if (!cfg.fpsGiven) {
        if (SettingsStore::hasKey(kFrameCap))
            d.fpsCap = std::clamp(SettingsStore::getInt(kFrameCap), 0, 1000);
        // Here the key's presence decides, not its value. A frame cap given as a flag leaves vsync
        // as it was too.
        d.vsync = !SettingsStore::hasKey(kVsyncOff);
    }
    return d;
}

void storeDisplay(const app::Display& d) {
    SettingsStore::setInt(kMode, int(d.mode));
    SettingsStore::setInt(kWidth, d.width);
    SettingsStore::setInt(kHeight, d.height);
    SettingsStore::setInt(kFrameCap, d.fpsCap);
    if (d.vsync)
        SettingsStore::deleteKey(kVsyncOff);
    else
        SettingsStore::setInt(kVsyncOff, 1);
}

void apply(const app::Display& d) {
    storeDisplay(d);
    app::setDisplay(d);
}

int hudScalePercent() {
    if (!SettingsStore::hasKey(kHudScale)) return 100;
    return std::clamp(SettingsStore::getInt(kHudScale), kHudScaleMin, kHudScaleMax);
}

void setHudScalePercent(int percent) {
    SettingsStore::setInt(kHudScale, std::clamp(percent, kHudScaleMin, kHudScaleMax));
}

float hudScale() {
    return float(hudScalePercent()) / 100.0f;
}

bool reducedMotion() {
    return SettingsStore::getInt(keys::reducedMotion) == 1;
}

void setReducedMotion(bool on) {
    if (on)
        SettingsStore::setInt(keys::reducedMotion, 1);
    else
        SettingsStore::deleteKey(keys::reducedMotion);
}

bool safePalette() {
    return SettingsStore::getInt(kSafePalette) == 1;
}

void setSafePalette(bool on) {
    if (on)
        SettingsStore::setInt(kSafePalette, 1);
    else
        SettingsStore::deleteKey(kSafePalette);
}

namespace {

// Before the window opens: the last display; afterwards every change the player makes to the
// window itself is remembered. Only a window's display is stored: headless runs change nothing.
const app::StartHook kRestore([](const app::Config& cfg, World&) {
    app::setDisplay(stored(cfg));
    app::setDisplayListener([](const app::Display& d) { storeDisplay(d); });
});

}  // namespace

}  // namespace ls::display
