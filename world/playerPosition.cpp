#include "world/playerPosition.h"

namespace ls {

void playerPosition::Awake() {
    Instance = this;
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
    if (Instance == this) Instance = nullptr;
}

}  // namespace ls
