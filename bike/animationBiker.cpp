#include "bike/animationBiker.h"

void animationBiker::Start() {
    anim = gameObject().getComponent<ls::Animator>();
    if (anim) anim->setTrigger("NewState");
}
