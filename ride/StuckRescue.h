// Puts a bike that is stuck against something back on the road: below 5 km/h with the throttle
// held for 3 s of riding (not crashed, not paused), it goes back to where it last rode freely, at
// least rescueBack units behind, facing the way it rode there, at rest. Used where a ride never
// ends by itself at an obstacle: Demolition and the city map.
//
// Rules of use:
// - One per ride scene; it follows BikeControl::Instance.
// - Poses are taken every half second while the bike rides on the ground at 20 km/h or more; the
//   newest far enough from the stuck place wins, else the oldest kept.
#pragma once
#include <deque>

#include "platform/scene.h"

namespace ls {

class StuckRescue : public Behaviour {
public:
    float stuckBelowKmh = 5;
    float stuckSeconds = 3;
    float rescueBack = 8;

    void Update() override;
    // Seconds the bike has been stuck so far.
    float stuckFor() const { return stuck_; }

private:
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    void rescue();
    std::deque<Pose> poses_;
    float stuck_ = 0, sinceSample_ = 0;
};

}  // namespace ls
