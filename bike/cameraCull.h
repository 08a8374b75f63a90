// Draws the small scenery layers only near the camera: layer 8 up to 60 units, layers 9 and 10
// up to 50; every other layer to the far plane. Sits on an object with a Camera.
#pragma once
#include "platform/scene.h"

namespace ls {

class cameraCull : public Behaviour {
public:
    static constexpr float kLayer8 = 60, kLayers9And10 = 50;
    void Start() override;
};

}  // namespace ls
