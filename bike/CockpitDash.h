// The dashboard of the mounted views: shown while the ride camera sits on the bike (where the
// chase view's speedometer is hidden), it reads the speed and gear the camera writes to the
// speedometer, so every view shows them.
//
// Rules of use: put it on an object that stays active (the camera's), with the dashboard's
// panel and its speed and gear texts, and the ride camera in `camera`; the panel sits in the
// riding display, so it hides with it.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class BikeCamera;

class CockpitDash : public Behaviour {
public:
    Ref<BikeCamera> camera;
    Ref<GameObject> panel;
    Ref<ui::Text> speed, gear;

    void LateUpdate() override;
};

}  // namespace ls
