// Two warning lights blinking alternately, found by child name when the blinker starts. The
// right light is inverted once before the loop, so two lights that start alike alternate.
// Base of the named blinkers (blinkFiretruck, blinkRoadLights); not a behaviour on its own.
#pragma once
#include <string>

#include "platform/scene.h"

namespace ls {

class LightBlinker : public Behaviour {
public:
    Ref<GameObject> leftLight, rightLight;
    void Start() override;

protected:
    LightBlinker(std::string left, std::string right)
        : leftName_(std::move(left)), rightName_(std::move(right)) {}

private:
    Sequence blink();
    std::string leftName_, rightName_;
};

}  // namespace ls
