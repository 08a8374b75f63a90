/*
 * Polls the camera's view index each late update and copies its finished speed and gear strings,
 * computing neither itself.
 */
#include "bike/CockpitDash.h"

#include "bike/BikeCamera.h"

namespace ls {

void CockpitDash::LateUpdate() {
    BikeCamera* cam = camera.get();
    GameObject* p = panel.get();
    if (!cam || !p) return;
    const bool mounted = cam->Switch >= 1;
    // Switch 0 hides the panel, 1 or more shows it; setActive runs only on a change.
    if (p->activeSelf() != mounted) p->setActive(mounted);
    if (!mounted) return;
    if (ui::Text* s = speed.get(); s && cam->speedometerTxt) s->text = cam->speedometerTxt->text;
    if (ui::Text* g = gear.get(); g && cam->gearTxt) g->text = cam->gearTxt->text;
}

}  // namespace ls
