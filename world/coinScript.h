// A coin: the rider's first touch collects it once (points through the ride controller) and
// removes it. Anything else passing through changes nothing.
#pragma once
#include "platform/scene.h"

namespace ls {

class coinScript : public Behaviour {
public:
    bool doOnce = false;
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
