// The on-screen riding controls: throttle and brake pedals, left and right arrows, the
// handbrake and wheelie buttons, each pressed and released into the ride camera's entry points
// (BikeCamera), so a finger, a mouse and the keyboard drive the same code.
//
// Rules of use:
// - wireBikeControls connects buttons made anywhere (a ride layout of its own, or
//   buildBikeControls below); null buttons are skipped. The listeners are dropped when the
//   camera is destroyed.
// - Amounts: throttle 1 while pressed, brake -1, arrows -1 (left) and +1 (right), 0 on release;
//   handbrake and wheelie held while pressed.
// - buildBikeControls lays the controls out under a canvas object with the ride's object names:
//   "Buttons_Steering" holds everything, "Button_arrows" the two arrows, and "ButtonWheelie"
//   and "ButtonHandbrake" the two unlockable buttons. The pointers live as long as the scene.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {
class BikeCamera;
}

namespace content {

struct BikeControlButtons {
    ls::ui::Button* gas = nullptr;
    ls::ui::Button* brake = nullptr;
    ls::ui::Button* left = nullptr;
    ls::ui::Button* right = nullptr;
    ls::ui::Button* handbrake = nullptr;
    ls::ui::Button* wheelie = nullptr;
};

struct BikeControlLayout {
    ls::GameObject* steering = nullptr;  // "Buttons_Steering"
    ls::GameObject* arrows = nullptr;    // "Button_arrows"
    BikeControlButtons buttons;
};

inline constexpr float kThrottleAmount = 1;
inline constexpr float kBrakeAmount = -1;

void wireBikeControls(const BikeControlButtons& buttons, ls::BikeCamera& camera);

// A square control with a sprite under parent, anchored at a fraction of the parent's rectangle
// (canvas units for position and size).
ls::ui::Button* makeControlButton(ls::GameObject& parent, const std::string& name,
                                  const std::string& sprite, ls::Vec2 anchor, ls::Vec2 position,
                                  ls::Vec2 size);

// Pedals bottom right, arrows bottom left, handbrake and wheelie above the pedals.
BikeControlLayout buildBikeControls(ls::GameObject& canvas);

}  // namespace content
