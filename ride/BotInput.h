// How the bots press the controls: through the camera's control surface when the ride has one
// (as a player's buttons do), else straight on the bike.
#pragma once
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"

namespace ls {

inline void pressBotControls(BikeCamera* cam, float fwd, float back, float steer) {
    if (cam) {
        cam->BikeAccelForward(fwd);
        cam->BikeAccelBack(back);
        cam->BikeSteer(steer);
    } else if (BikeControl* b = BikeControl::Instance.get()) {
        b->accelFwd = fwd;
        b->accelBack = back;
        b->steerAmount = steer;
    }
}

}  // namespace ls
