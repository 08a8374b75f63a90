#include "bike/DesktopControls.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "platform/input.h"

namespace ls {

using input::Key;

void DesktopControls::Start() {
    if (!camera) camera = gameObject().getComponent<BikeCamera>();
    if (!camera) camera = world().findObjectOfType<BikeCamera>();
}

void DesktopControls::Update() {
    if (!camera) return;
    // The axis cancels Up against Down; the keys themselves keep throttle and brake apart so
    // holding both behaves like both pedals held.
    const float v = input::getAxisRaw("Vertical");
    const float fwd = input::getKey(Key::UpArrow) || input::getKey(Key::W) ? 1 : std::max(v, 0.0f);
    const float back =
        input::getKey(Key::DownArrow) || input::getKey(Key::S) ? -1 : std::min(v, 0.0f);
    const float steer = input::getAxisRaw("Horizontal");
    const bool handbrake = input::getButton("Jump");
    const bool shift = input::getKey(Key::LeftShift) || input::getKey(Key::RightShift);

    if (fwd != fwd_) camera->BikeAccelForward(fwd_ = fwd);
    if (back != back_) camera->BikeAccelBack(back_ = back);
    if (steer != steer_) camera->BikeSteer(steer_ = steer);
    if (handbrake != handbrake_) camera->BikeHandBrake(handbrake_ = handbrake);
    if (shift != shift_) camera->BikeShift(shift_ = shift);
}

}  // namespace ls
