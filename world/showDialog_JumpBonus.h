// A zone before a ramp: the rider's first entry asks the ride controller for the jump notice.
#pragma once
#include "platform/scene.h"

namespace ls {

class showDialog_JumpBonus : public Behaviour {
public:
    bool showOnce = false;
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
