// The garage rider's idle gestures: a random one of three every 7 s (the first after 6 s),
// until a salute after an unlock ends them for the visit.
#pragma once
#include "platform/animation.h"
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class animBikerMenu : public Behaviour {
public:
    static inline InstanceSlot<animBikerMenu> Instance;
    Ref<Animator> animator;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RandomAnims();
    void PlaySalute();
    void PlayIdleAfterWatch();
};

}  // namespace ls
