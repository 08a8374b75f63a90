#include "bike/CockpitDash.h"

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/render.h"

namespace ls {

void CockpitDash::showRiderBody(bool show) {
    GameObject* rider = show ? hiddenRider_.get() : camera->BikerMan.get();
    if (rider)
        for (MeshRenderer* r : rider->getComponentsInChildren<MeshRenderer>(true)) {
            const std::string& n = r->gameObject().name;
            if (n == "Pelvis" || n == "Torso" || n == "Head") r->setEnabled(show);
        }
    hiddenRider_ = show ? nullptr : rider;
    bodyHidden_ = !show;
}

void CockpitDash::LateUpdate() {
    BikeCamera* cam = camera.get();
    GameObject* p = panel.get();
    if (!cam || !p) return;
    const bool mounted = cam->Switch >= 1;
    const bool cockpit = cam->Switch == 1 && !(cam->bikeScript && cam->bikeScript->crash);
    if (cockpit != bodyHidden_ || (cockpit && hiddenRider_.get() != cam->BikerMan.get())) {
        if (bodyHidden_) showRiderBody(true);
        if (cockpit) showRiderBody(false);
    }
    if (p->activeSelf() != mounted) p->setActive(mounted);
    if (!mounted) return;
    if (ui::Text* s = speed.get(); s && cam->speedometerTxt) s->text = cam->speedometerTxt->text;
    if (ui::Text* g = gear.get(); g && cam->gearTxt) g->text = cam->gearTxt->text;
}

}  // namespace ls
