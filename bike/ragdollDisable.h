// Keeps a rider model that is only shown (outside a ride) frozen for good.
#pragma once
#include "platform/scene.h"

namespace ls {

class ragdollDisable : public Behaviour {
public:
    Ref<GameObject> player;  // the rider's root; scene

    // Whatever `active` says: every body below the rider is kinematic and every collider
    // enabled, so the model never falls but can still be hit.
    void DisableRagdoll(bool active);

    void Awake() override;
};

}  // namespace ls
