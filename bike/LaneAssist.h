// Lane taps for keys and the d-pad: which lane the bike is headed for. A tap moves one lane
// toward its side; a tap during a change queues the lane after; a key held past repeatAfter
// carries on lane after lane and stops at the edge lane, and only a key held on there for
// pastEdge more seconds lets the bike leave the lanes (Free: the caller steers by the key).
//
// Rules of use:
// - centres are the lanes' places across the road, ascending, in the caller's units (the
//   Desert's z); empty means no lanes, and update() always answers Free while a key is held.
// - Call update() once a frame with the side held (-1, 0, +1) and the bike's place across the
//   road; target() is valid while it answers Lane. reset() forgets everything (a crash, a
//   standstill).
#pragma once
#include <vector>

namespace ls {

class LaneAssist {
public:
    enum class Mode { Idle, Lane, Free };

    std::vector<float> centres;
    float repeatAfter = 0.45f;  // seconds a key is held before it changes lane again
    float repeatWithin = 1.6f;  // how near the lane the bike must be for the next one to start
    float pastEdge = 1.0f;      // seconds held at the edge lane before the bike may leave it
    float ahead = 0.6f;         // a lane nearer than this on the tapped side is the one it is in

    Mode update(int side, float across, float dt);
    float target() const { return target_; }
    Mode mode() const { return mode_; }
    void reset();

private:
    // The first lane centre more than `ahead` past `from` toward `side`; false when none.
    bool laneBeyond(float from, int side, float& lane) const;

    Mode mode_ = Mode::Idle;
    float target_ = 0;
    int held_ = 0;         // the side held last frame
    float heldFor_ = 0;    // seconds the current key has been held
    float atEdgeFor_ = 0;  // seconds held on toward a side with no lane beyond the target
};

}  // namespace ls
