// The privacy consent of the first scene. On a launch where the player has agreed before, it
// passes straight on; otherwise it shows its panel, and agreeing stores the consent and goes
// on. "Going on" is the intro, the splash and then the garage (onwards), never a ride: a ride
// started from here would have no mode or steering chosen.
#pragma once
#include <functional>

#include "platform/scene.h"

namespace ls {

class JPrivacyPolicy : public Behaviour {
public:
    Ref<GameObject> view;           // the consent panel
    std::function<void()> onwards;  // scene content: what follows the consent

    void Start() override;
    void showPP();   // the SDK shows the policy text
    void onEnter();  // agree
    void onExit();   // the channel's quit flow

    bool passedOn() const { return passed_; }

private:
    void goOn();
    bool passed_ = false;
};

}  // namespace ls
