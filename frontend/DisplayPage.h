// The display page: window mode, resolution (the screen's own modes), vsync, frame cap, HUD
// and text scale, reduced motion and the colour-blind-safe HUD palette. Each button steps its
// setting to the next choice, stores it and applies it at once.
#pragma once
#include "frontend/SettingsPage.h"

namespace ls {

class DisplayPage : public SettingsPage {
public:
    enum Row { Mode, Resolution, Vsync, FrameCap, HudScale, Motion, Palette, kRows };
    Ref<ui::Text> captions[kRows];

    void Step(int row);
    void refresh() override;
};

// Applies the stored HUD scale and palette to what a scene shows (its texts' sizes, each as
// large as the scale asks and its box allows, and the HUD colours); on every scene load and
// when the page changes them.
void applyHudLook(World& world);
// Whether a text fits its rectangle at its font size (tests).
bool textFits(const ui::Text& t);

// Fits the scene's texts again a few times a second, as languages and values change them.
class HudLook : public Behaviour {
public:
    void Update() override;

private:
    double next_ = 0;
};

}  // namespace ls
