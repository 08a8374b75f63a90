/*
 * Caches the bike's position at wake and on each frame without a crash.
 */
#include "world/playerPosition.h"

namespace ls {

void playerPosition::Awake() {
    Instance.set(this);
    // Gives readers a real x before the first Update.
    RecordNow();
}

void playerPosition::Update() {
    if (!userCrashPP) RecordNow();
}

void playerPosition::RecordNow() {
    playerPosStatic = transform().position();
    playerPosXstatic = playerPosStatic.x;
}

void playerPosition::OnDestroy() {
    Instance.clear(this);
}

}  // namespace ls
