// A slow-down warning zone: fires once, on the first entry of the rider at speed 65 or more;
// slower entries leave it armed.
#pragma once
#include "platform/scene.h"

namespace ls {

class showDialog_SlowDown : public Behaviour {
public:
    bool showOnce = false;
    static constexpr float kMinSpeed = 65;
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
