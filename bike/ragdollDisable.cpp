/*
 * Freezes the rider's bodies once, on Awake, through the shared ragdoll switch.
 */
#include "bike/ragdollDisable.h"

#include "bike/Ragdoll.h"

namespace ls {

void ragdollDisable::Awake() {
    DisableRagdoll(false);
}

void ragdollDisable::DisableRagdoll(bool /*active*/) {
    if (player) ragdoll::setBodies(*player, false, true);
}

}  // namespace ls
