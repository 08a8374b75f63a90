// Stand-in for the road scroller while the real one is written: the bike's speed as the rest
// of the ride reads it.
#pragma once

class ScrollTexture {
public:
    static inline float scrollSpeed = 0;
    static inline bool stopScrollCrash = false;
    static inline float bikeSpeedScroll = 0;
    static inline float bikeSpeedScrollScore = 0;
};
