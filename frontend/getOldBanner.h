// The one-time layout check: a player who had chosen a steering method before this check
// first ran keeps the pause button where it used to be ("User_1_04_banner"). Decided once per
// installation ("Lock_banner"); run it early in each launch, before a new player can choose.
#pragma once
#include "platform/scene.h"

namespace ls {

class getOldBanner : public Behaviour {
public:
    void Start() override { CheckIfOldBannerType(); }
    static void CheckIfOldBannerType();
};

// In the ride scenes: puts the pause button at its older place for those players.
class oldPauseButtonPos : public Behaviour {
public:
    Ref<GameObject> pausaButton;
    void Start() override;
};

}  // namespace ls
