// The speedometer's bar: fills with the followed bike's speed, full at its top speed.
//
// Rules of use: put it on the instrument with the bar's Image in `fill` (horizontal fill) and
// the ride camera in `camera`; it follows whichever bike the camera follows.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class BikeCamera;

class SpeedGauge : public Behaviour {
public:
    Ref<ui::Image> fill;
    Ref<BikeCamera> camera;

    void Update() override;
};

}  // namespace ls
