// Stand-in for the road scroller, holding only the flag the bike writes. The world issue
// replaces it.
#pragma once
#include "platform/scene.h"

namespace ls {

class ScrollTexture : public Behaviour {
public:
    static bool stopScrollCrash;  // the rider is down: the road texture stands still
};

}  // namespace ls
