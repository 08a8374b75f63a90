// The level crossing's two red lamps ("flare_image_red_blink", "flare_image_red_blink_right").
#pragma once
#include "traffic/LightBlinker.h"

namespace ls {

class blinkTrainCrossroads : public LightBlinker {
public:
    blinkTrainCrossroads() : LightBlinker("flare_image_red_blink", "flare_image_red_blink_right") {}
};

}  // namespace ls
