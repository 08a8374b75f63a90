// Turns a rear-view object (a mirror camera) to look along its own local position minus the
// target's, plus a fixed offset; both positions are local to their parents.
#pragma once
#include "platform/scene.h"

namespace ls {

class RearLookAt : public Behaviour {
public:
    Ref<GameObject> target;
    Vec3 position{0, 0, 0};

    void Update() override;
};

}  // namespace ls
