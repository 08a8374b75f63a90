/*
 * Places the road each frame from the recorded rider x, and leaves it where it is when no recorder
 * is published.
 */
#include "world/moveroad.h"

#include "world/playerPosition.h"

namespace ls {

void moveroad::Awake() {
    Instance.set(this);
}

void moveroad::Update() {
    if (userCrash || !playerPosition::Instance) return;
    Vec3 p = transform().position();
    // A rider at -250 puts the road at -240.
    p.x = playerPosition::Instance->playerPosXstatic + 10.0f;
    transform().setPosition(p);
}

void moveroad::OnDestroy() {
    Instance.clear(this);
}

}  // namespace ls
