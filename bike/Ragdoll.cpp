/*
 * Walks a model's hierarchy twice, setting bodies and then colliders.
 */
#include "bike/Ragdoll.h"

#include "platform/physics.h"

namespace ls::ragdoll {

void setBodies(GameObject& root, bool physical, bool colliders) {
    for (auto* rb : root.getComponentsInChildren<Rigidbody>(true)) rb->setKinematic(!physical);
    // Independent of `physical`, so a kinematic model can keep its colliders enabled.
    for (auto* c : root.getComponentsInChildren<Collider>(true)) c->setEnabled(colliders);
}

}  // namespace ls::ragdoll
