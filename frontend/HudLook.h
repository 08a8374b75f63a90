// The HUD scale and palette applied to what a scene shows: every screen group (each full-screen
// child of a canvas that scales with the screen) scaled by the player's HUD scale as far as it
// fits the window, every text as large as the scale asks and its box allows, the HUD colours.
//
// Rules of use:
// - Runs on every scene load, when the display page changes the scale, at once when the window
//   changes size, and a few times a second for what languages and values change.
// - A group's contents scale about their own anchors (RectTransform::contentScale), so a corner
//   stays a corner; a group that would leave the screen or bring apart texts and controls
//   together at the asked scale gets the largest smaller one that does not.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

// The smallest a group shrinks to fit a small window.
inline constexpr float kLeastHudFit = 0.5f;

void applyHudLook(World& world);
// Whether a text fits its rectangle at its font size (tests).
bool textFits(const ui::Text& t);

class HudLook : public Behaviour {
public:
    void Update() override;

private:
    double next_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace ls
