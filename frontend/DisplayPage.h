// The display page: window mode, resolution (the screen's own modes), vsync, frame cap, HUD
// and text scale, reduced motion and the colour-blind-safe HUD palette. Each button steps its
// setting to the next choice, stores it and applies it at once.
#pragma once
#include "frontend/HudLook.h"
#include "frontend/SettingsPage.h"

namespace ls {

class DisplayPage : public SettingsPage {
public:
    enum Row { Mode, Resolution, Vsync, FrameCap, HudScale, Motion, Palette, kRows };
    Ref<ui::Text> captions[kRows];

    void Step(int row);
    void refresh() override;
};

}  // namespace ls
