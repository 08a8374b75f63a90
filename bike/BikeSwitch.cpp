/*
 * Walks the bike list once, clearing activeControl on each bike but the chosen one, whose object
 * and view settings go to the camera before its own flag is set.
 */
#include "bike/BikeSwitch.h"

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"

namespace ls {

void BikeSwitch::CurrentBikeActive(int current) {
    for (std::size_t i = 0; i < Bikes.size(); ++i) {
        GameObject* bike = Bikes[i].get();
        BikeControl* control = bike ? bike->getComponent<BikeControl>() : nullptr;
        // A slot without a BikeControl is skipped but still counts in the index.
        if (!control) continue;
        if (static_cast<int>(i) != current) {
            control->activeControl = false;
            continue;
        }
        if (BikeCamera* cam = MyCamera ? MyCamera->getComponent<BikeCamera>() : nullptr) {
            cam->target = bike;
            cam->Switch = 0;
            cam->cameraSwitchView = control->bikeSetting.cameraSwitchView;
            cam->BikerMan = control->bikeSetting.bikerMan;
        }
        control->activeControl = true;
    }
}

}  // namespace ls
