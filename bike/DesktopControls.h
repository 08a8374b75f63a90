// Keyboard and gamepad riding: arrows or A/D (stick, d-pad) steer, Up/W (right trigger)
// throttle, Down/S (left trigger) brake, Space (pad A) handbrake, Shift (pad X, shoulders)
// wheelie, all through the same BikeCamera entry points as the on-screen controls.
//
// Rules of use:
// - Put it next to the BikeCamera (or set camera). It writes an entry point only when its own
//   value changes (press -> amount, release -> 0), so a finger holding an on-screen pedal is
//   not overwritten by an idle keyboard.
// - Tilt needs nothing here: the bike reads input::acceleration() itself in tilt mode, and
//   without an accelerometer the platform emulates tilt from A/D, the arrows or the stick.
#pragma once
#include "platform/scene.h"

namespace ls {

class BikeCamera;

class DesktopControls : public Behaviour {
public:
    Ref<BikeCamera> camera;

    void Start() override;
    void Update() override;

private:
    float fwd_ = 0, back_ = 0, steer_ = 0;
    bool handbrake_ = false, shift_ = false;
};

}  // namespace ls
