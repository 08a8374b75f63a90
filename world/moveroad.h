// Stand-in for the road follower, holding only what the bike writes. The world issue replaces
// it.
#pragma once
#include "platform/scene.h"

namespace ls {

class moveroad : public Behaviour {
public:
    static Ref<moveroad> Instance;
    bool userCrash = false;  // the rider is down: the road stops following

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ls
