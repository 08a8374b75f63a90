/*
 * Turns the followed bike's speed into a fill fraction each frame; with a link missing the bar
 * keeps its last fill.
 */
#include "bike/SpeedGauge.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"

namespace ls {

void SpeedGauge::Update() {
    ui::Image* bar = fill.get();
    BikeCamera* cam = camera.get();
    if (!bar || !cam || !cam->bikeScript) return;
    const BikeControl& bike = *cam->bikeScript;
    // The floor of 1 keeps the division valid for a zero limit.
    const float top = std::max(bike.bikeSetting.LimitForwardSpeed, 1.0f);
    bar->fillAmount = clamp(bike.speed / top, 0.0f, 1.0f);
}

}  // namespace ls
