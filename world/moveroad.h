// Keeps the road object ("road") under the rider: 10 units behind the rider's x, its y and z
// kept. While userCrash is set (written by the bike controller) the road stays put and streamed
// scenery is not cleaned up.
#pragma once
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class moveroad : public Behaviour {
public:
    static inline InstanceSlot<moveroad> Instance;

    bool userCrash = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace ls
