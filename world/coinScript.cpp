/*
 * Filters trigger contacts by the bike tag and latches the first, so further bike colliders add no
 * points.
 */
#include "world/coinScript.h"

#include "ride/Manager.h"

namespace ls {

void coinScript::OnTriggerEnter(Component& other) {
    if (!other.gameObject().compareTag("bike") || doOnce) return;
    doOnce = true;
    if (Manager::Instance) Manager::Instance->AddPoints_Coins();
    world().destroy(&gameObject());
}

}  // namespace ls
