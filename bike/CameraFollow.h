// Keeps an object (a map camera, a shadow) over its target in x and z at the offset it started
// with; its own height stays.
#pragma once
#include "platform/scene.h"

namespace ls {

class CameraFollow : public Behaviour {
public:
    Ref<GameObject> target;

    void Start() override;
    void Update() override;

private:
    float offsetX_ = 0, offsetZ_ = 0;
};

}  // namespace ls
