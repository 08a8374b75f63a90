// A second-level settings page (controls, display) opened over the garage's settings or the
// ride's pause panel. While it shows, the way back (Escape, the pad's back) closes the page
// only, and the keyboard focus frame moves between its buttons.
//
// Rules of use:
// - The page object is `page` (hidden until open()); the behaviour sits on an object that
//   stays active. Subclasses refresh their captions in refresh().
// - In a scene without a MenuFocus (a ride) the page brings one while it shows.
#pragma once
#include "frontend/MenuFocus.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class SettingsPage : public Behaviour {
public:
    Ref<GameObject> page;
    // A one-line message under the rows (a moved binding, a refused mode).
    Ref<ui::Text> note;

    void open();
    void close();
    bool isOpen() const;
    virtual void refresh() {}

    void Update() override;
    void OnDestroy() override;

protected:
    void setNote(const std::string& en, const std::string& zh);
    MenuFocus* focus() const { return focus_.get(); }

private:
    Ref<MenuFocus> focus_;
    Ref<GameObject> ownFocus_;  // the focus object this page made (rides)
    std::function<void()> savedBack_;
    bool pausedRide_ = false;  // the ride's back key was closing its pause panel
};

}  // namespace ls
