/*
 * A bike collision runs Granny_Destroy, which hands her body from path to physics; an unset
 * reference skips only its own step.
 */
#include "traffic/grannyDestroy.h"

#include "traffic/CarPath.h"

namespace ls {

void grannyDestroy::OnCollisionEnter(const Collision& c) {
    // The once latch guards only this entry; calling Granny_Destroy directly repeats its steps.
    if (!c.gameObject || !c.gameObject->compareTag("bike") || once) return;
    once = true;
    Granny_Destroy();
}

void grannyDestroy::Granny_Destroy() {
    if (rigidGranny) {
        // A kinematic body ignores gravity, so enabling gravity alone would not drop her.
        rigidGranny->setKinematic(false);
        rigidGranny->setUseGravity(true);
    }
    PlayDeathFalling();
    if (fireExplosions) fireExplosions->setActive(true);
    if (audioSource && clipExplo) audioSource->playOneShot(clipExplo);
    if (GrannyCarPath)
        if (auto* path = GrannyCarPath->getComponent<CarPath>()) {
            path->StopCarPath();
            path->setEnabled(false);
        }
}

void grannyDestroy::PlayDeathFalling() {
    if (animatorGranny) animatorGranny->crossFade("idle", 0.1f);
}

}  // namespace ls
