// Hands the camera and the controls to one of several bikes. Nothing in the game calls it: it
// is for a control or a set-up that picks the ridden bike.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace ls {

class BikeSwitch : public Behaviour {
public:
    std::vector<Ref<GameObject>> Bikes;  // scene; each carries a BikeControl
    Ref<GameObject> MyCamera;            // scene; the camera carrying BikeCamera

    // The bike at index `current` is followed by the camera and reads input; every other
    // bike stops reading input. An index outside Bikes leaves every bike without input.
    void CurrentBikeActive(int current);
};

}  // namespace ls
