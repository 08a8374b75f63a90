#include "bike/Ragdoll.h"

#include "platform/physics.h"

namespace ragdoll {

void setBodies(ls::GameObject& root, bool physical, bool colliders) {
    for (auto* rb : root.getComponentsInChildren<ls::Rigidbody>(true)) rb->isKinematic = !physical;
    for (auto* c : root.getComponentsInChildren<ls::Collider>(true)) c->setEnabled(colliders);
}

}  // namespace ragdoll
