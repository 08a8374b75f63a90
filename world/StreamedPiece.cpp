/*
 * Measures each piece's x offset from the rider every frame, removes the piece once that offset
 * leaves its range, and uses the last offset to place it again after an origin reset.
 */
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
    // Set before the crash check, so a reset while the rider is down still uses the measured
    // offset.
    stepped_ = true;
    if (moveroad::Instance && moveroad::Instance->userCrash) return;
    // Ahead is negative x: with the rider at -100, a piece at -84 gives 16 and goes; one at -460
    // gives -360 and stays.
    if (behindPlayer > kBehindLimit || behindPlayer < kAheadLimit) world().destroy(&gameObject());
}

void StreamedPiece::ResetPos_FloatingPrecision() {
    if (!stepped_) {
        constexpr float kOriginShift = 3600;
        transform().translate({kOriginShift, 0, 0}, Space::World);
        return;
    }
    transform().setPosition({behindPlayer, startPos.y, startPos.z});
}

}  // namespace ls
