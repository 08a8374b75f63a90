// Switching a model's ragdoll: the rigid bodies and colliders on an object and below it.
#pragma once
#include "platform/scene.h"

namespace ls::ragdoll {

// physical: bodies move under physics (false: kinematic, they follow their transforms).
// colliders: colliders take part in physics. Inactive parts of the model are included.
void setBodies(GameObject& root, bool physical, bool colliders);

}  // namespace ls::ragdoll
