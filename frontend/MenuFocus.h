// Keyboard and gamepad for the menus: the arrow keys (or a stick or d-pad) move a visible focus
// frame between the buttons a player can see and reach, Enter (or the gamepad's A) presses the
// focused one, and Escape (or B) runs the screen's way back.
//
// Rules of use:
// - One per menu scene. It considers every active, interactable button whose centre is not
//   covered by another element, so a panel over the menu takes the focus to itself.
// - The frame shows once a key has moved it and hides at the next mouse press.
// - back is scene content (what Escape does on the screen showing); empty does nothing.
// - when, if set, says whether the menus have the keys now (a ride: only while a panel is up,
//   the arrows steer otherwise). Each time it turns true, and whenever the focused button goes
//   away meanwhile, the focus frame shows at once on the top-most, then left-most button, so
//   Enter presses it without a first arrow.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class MenuFocus : public Behaviour {
public:
    std::function<void()> back;
    std::function<bool()> when;
    // Buttons (by name) the focus never opens on while another is there: a screen's corner
    // buttons, so a panel opens on its main action.
    std::vector<std::string> notFirst;

    void Awake() override;
    void Update() override;

    ui::Button* focused() const { return focused_.get(); }
    // The buttons a key could move to now, in no particular order.
    std::vector<ui::Button*> reachable() const;
    // Moves the focus one step in a direction (dx, dy: -1, 0 or 1; y up).
    void move(int dx, int dy);
    void press();

private:
    void place();
    Ref<ui::Button> focused_;
    Ref<ui::RectTransform> frame_;
    bool visible_ = false;
    bool on_ = false;  // `when` held at the last frame
    int lastX_ = 0, lastY_ = 0;
};

}  // namespace ls
