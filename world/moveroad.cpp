#include "world/moveroad.h"

#include "world/playerPosition.h"

namespace ls {

void moveroad::Awake() {
    Instance = this;
}

void moveroad::Update() {
    if (userCrash || !playerPosition::Instance) return;
    Vec3 p = transform().position();
    p.x = playerPosition::Instance->playerPosXstatic + 10.0f;
    transform().setPosition(p);
}

void moveroad::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace ls
