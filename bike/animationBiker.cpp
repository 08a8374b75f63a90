/*
 * Fetches the object's Animator at start and fires its NewState trigger.
 */
#include "bike/animationBiker.h"

namespace ls {

void animationBiker::Start() {
    anim = gameObject().getComponent<Animator>();
    if (anim) anim->setTrigger("NewState");
}

}  // namespace ls
