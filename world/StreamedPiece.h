// What the two clean-up behaviours of streamed scenery share: the start step, the distance test
// against the rider and the floating-origin move. Not a behaviour on its own.
#pragma once
#include "platform/scene.h"

namespace ls {

class StreamedPiece : public Behaviour {
public:
    // The piece's x minus the rider's x, as of its last frame.
    float behindPlayer = 0;
    // Its position when it started.
    Vec3 startPos{0, 0, 0};

    // Kept alive from 15 units behind the rider to 360 ahead.
    static constexpr float kBehindLimit = 15.0f;
    static constexpr float kAheadLimit = -360.0f;

    // Moves the piece to (behindPlayer, startPos.y, startPos.z): its place once the rider has
    // been brought back near x = 0. A piece placed in the frame of the reset, before its first
    // step, has measured nothing yet: it moves back by the reset's 3600 units as it stands.
    void ResetPos_FloatingPrecision();

protected:
    // False when the behaviour removed itself (the city map keeps its pieces as they are).
    bool startPiece();
    // Refreshes behindPlayer and removes the piece when it is out of range, unless the rider
    // is down.
    void cleanUp();

private:
    bool stepped_ = false;
};

}  // namespace ls
