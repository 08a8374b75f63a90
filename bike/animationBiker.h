// Starts a rider's animator in its fixed display state.
#pragma once
#include "platform/animation.h"

namespace ls {

class animationBiker : public Behaviour {
public:
    Ref<Animator> anim;  // this object's animator, taken before the first frame

    void Start() override;
};

}  // namespace ls
