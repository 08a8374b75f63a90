// Hides its object a set time (game seconds) after each time it is shown: short effects that
// others only ever switch on.
#pragma once
#include "platform/scene.h"

namespace ls {

class autoHide : public Behaviour {
public:
    float seconds = 1;
    void OnEnable() override;

private:
    Sequence hideLater();
};

}  // namespace ls
