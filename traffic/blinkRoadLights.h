// The road works' two warning lights ("flare_image_left_road", "flare_image_right_road").
#pragma once
#include "traffic/LightBlinker.h"

namespace ls {

class blinkRoadLights : public LightBlinker {
public:
    blinkRoadLights() : LightBlinker("flare_image_left_road", "flare_image_right_road") {}
};

}  // namespace ls
