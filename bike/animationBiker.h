// Starts a rider's animator in its fixed display state.
#pragma once
#include "platform/animation.h"

class animationBiker : public ls::Behaviour {
public:
    ls::Ref<ls::Animator> anim;  // this object's animator, taken before the first frame

    void Start() override;
};
