/*
 * Turns an object every frame, by the drag if the press began off the UI and otherwise by a fixed
 * step. rotateSkins adds saving the rotation when enabled and restoring it when disabled.
 */
#include "frontend/rotateCar.h"

#include "platform/input.h"
#include "platform/ui.h"

namespace ls {

void rotateCar::Update() {
    Vec2 p = input::mousePosition();
    Vec3 pos{p.x, p.y, 0};
    // A press on a button is the button's, not a drag of the bike.
    bool onUI = false;
    if (auto* ui = ui::system(world())) onUI = ui->overUI(p);
    if (input::getMouseButtonDown(0)) {
        mouseReference = pos;
        dragging_ = !onUI;
    }
    if (input::getMouseButton(0) && dragging_) {
        mouseOffset = pos - mouseReference;
        // An offset of (10, 4) pixels at sensitivity 0.25 gives -3.5 degrees.
        rotation = {0, -(mouseOffset.x + mouseOffset.y) * sensitivity, 0};
        transform().rotate(rotation);
        mouseReference = pos;
    } else {
        transform().rotate({0, sensitivity, 0});
    }
}

void rotateSkins::OnEnable() {
    before_ = transform().localRotation();
    kept_ = true;
}

void rotateSkins::OnDisable() {
    // Without a saved rotation, before_ holds no real pose.
    if (kept_) transform().setLocalRotation(before_);
    kept_ = false;
}

}  // namespace ls
