/*
 * Builds the on-screen riding buttons and turns their presses and releases into calls on the ride
 * camera. The two halves are independent: the layout function returns its buttons in a struct, and
 * the wiring function takes such a struct, whoever filled it. Nothing reaches the camera until the
 * wiring has run. After that no state is kept here, as each listener carries its own target method
 * and value.
 */
#include "content/ui/controls.h"

#include "bike/BikeCamera.h"

namespace content {

using ls::BikeCamera;
using ls::Ref;
using ls::Vec2;
using ls::ui::Button;

namespace {

// Press sends `down`, release sends `up`, to the camera while it lives.
template <class T>
void hold(Button* b, BikeCamera& camera, void (BikeCamera::*entry)(T), T down, T up) {
    // A layout may leave out a control by keeping its pointer null.
    if (!b) return;
    Ref<BikeCamera> cam(&camera);
    // The handler uses cam without a test because the listener's life is tied to the camera's.
    b->onPointerDown.addListener([cam, entry, down] { (cam.get()->*entry)(down); }, camera.life());
    b->onPointerUp.addListener([cam, entry, up] { (cam.get()->*entry)(up); }, camera.life());
}

}  // namespace

void wireBikeControls(const BikeControlButtons& b, BikeCamera& camera) {
    // T is deduced from the method and from both values, so they must agree exactly: a plain 0 in
    // place of 0.0f would not compile.
    hold(b.gas, camera, &BikeCamera::BikeAccelForward, kThrottleAmount, 0.0f);
    hold(b.brake, camera, &BikeCamera::BikeAccelBack, kBrakeAmount, 0.0f);
    hold(b.left, camera, &BikeCamera::BikeSteer, -1.0f, 0.0f);
    hold(b.right, camera, &BikeCamera::BikeSteer, 1.0f, 0.0f);
    hold(b.handbrake, camera, &BikeCamera::BikeHandBrake, true, false);
    hold(b.wheelie, camera, &BikeCamera::BikeShift, true, false);
}

Button* makeControlButton(ls::GameObject& parent, const std::string& name,
                          const std::string& sprite, Vec2 anchor, Vec2 position, Vec2 size) {
    // The same anchor serves as both corners, pinning the button to one point at a fixed size.
    ls::GameObject* o = ls::ui::createElement(parent, name, anchor, anchor, position, size);
    auto* img = o->addComponent<ls::ui::Image>();
    img->sprite = sprite;
    img->color = {1, 1, 1, 0.85f};
    auto* button = o->addComponent<Button>();
    button->targetGraphic = img;
    return button;
}

BikeControlLayout buildBikeControls(ls::GameObject& canvas) {
    constexpr Vec2 kButton{150, 150};
    BikeControlLayout l;
    // Both containers stretch over their whole parent, so the buttons' corner anchors refer to the
    // canvas corners.
    l.steering = ls::ui::createElement(canvas, "Buttons_Steering", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    l.arrows = ls::ui::createElement(*l.steering, "Button_arrows", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& b = l.buttons;
    // The arrows are 150 wide and placed 170 apart, leaving a gap of 20; the pedals below use the
    // same spacing.
    b.left = makeControlButton(*l.arrows, "ButtonLeft", "arrow_left", {0, 0}, {110, 110}, kButton);
    b.right =
        makeControlButton(*l.arrows, "ButtonRight", "arrow_right", {0, 0}, {280, 110}, kButton);
    b.brake = makeControlButton(*l.steering, "ButtonBrake", "pedal", {1, 0}, {-280, 110}, kButton);
    b.gas = makeControlButton(*l.steering, "ButtonGas", "pedal", {1, 0}, {-110, 130}, {150, 190});
    // The two pedals share a shape: green and red tell them apart at a glance.
    b.gas->targetGraphic->color = {0.7f, 1, 0.7f, 0.85f};
    b.brake->targetGraphic->color = {1, 0.65f, 0.6f, 0.85f};
    b.handbrake = makeControlButton(*l.steering, "ButtonHandbrake", "circle", {1, 0}, {-280, 280},
                                    {120, 120});
    b.wheelie = makeControlButton(*l.steering, "ButtonWheelie", "arrow_up", {1, 0}, {-110, 300},
                                  {120, 120});
    return l;
}

}  // namespace content
