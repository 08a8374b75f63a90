// The rate prompt's rule, run once per garage visit: the first start only arms it; from a later
// start on, it marks the prompt as opened once the play time reaches "RATE_COUNT" minutes
// (4 when the stored count is below 2).
#pragma once
#include "platform/scene.h"

namespace ls {

class RateDialogController : public Behaviour {
public:
    Ref<GameObject> ratePrompt;  // shown when this start marked the prompt as opened

    void Start() override;
    // True when this start marked the prompt as opened.
    bool opened() const { return opened_; }

private:
    bool opened_ = false;
};

// The advert-icon switch: shown exactly when the channel says so.
class AdShowIcon : public Behaviour {
public:
    void Start() override;
    void ChengeShow(bool show);
};

}  // namespace ls
