#include "world/StreamedPiece.h"

#include "world/moveroad.h"
#include "world/playerPosition.h"

namespace ls {

bool StreamedPiece::startPiece() {
    if (world().activeScene().name == "A_MainMap") {
        setEnabled(false);  // no clean-up in the frame before the removal takes effect
        world().destroy(this);
        return false;
    }
    startPos = transform().position();
    return true;
}

void StreamedPiece::cleanUp() {
    float riderX = playerPosition::Instance ? playerPosition::Instance->playerPosXstatic : 0.0f;
    behindPlayer = transform().position().x - riderX;
    if (moveroad::Instance && moveroad::Instance->userCrash) return;
    if (behindPlayer > kBehindLimit || behindPlayer < kAheadLimit) world().destroy(&gameObject());
}

void StreamedPiece::ResetPos_FloatingPrecision() {
    transform().setPosition({behindPlayer, startPos.y, startPos.z});
}

}  // namespace ls
