// Stand-in for the road scroller, holding the flag the bike writes and the speed the ride
// reads. The world issue replaces it.
#pragma once
#include "platform/scene.h"

namespace ls {

class ScrollTexture : public Behaviour {
public:
    static bool stopScrollCrash;  // the rider is down: the road texture stands still
    static inline float bikeSpeedScroll = 0;
    static inline float bikeSpeedScrollScore = 0;
};

}  // namespace ls
