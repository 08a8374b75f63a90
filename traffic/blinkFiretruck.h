// The fire truck's two red flares ("flare_firetruck_red", "flare_firetruck_red_right").
#pragma once
#include "traffic/LightBlinker.h"

namespace ls {

class blinkFiretruck : public LightBlinker {
public:
    blinkFiretruck() : LightBlinker("flare_firetruck_red", "flare_firetruck_red_right") {}
};

}  // namespace ls
