/*
 * Checks the tag, then the bike's speed, and latches only when both pass.
 */
#include "world/showDialog_SlowDown.h"

#include "bike/BikeControl.h"
#include "ride/Manager.h"

namespace ls {

void showDialog_SlowDown::OnTriggerEnter(Component& other) {
    if (!other.gameObject().compareTag("bike") || showOnce) return;
    // Returns before the latch: an entry at 64 can be followed by one at 65 that fires.
    if (!BikeControl::Instance || BikeControl::Instance->speed < kMinSpeed) return;
    showOnce = true;
    if (Manager::Instance) Manager::Instance->_showDialog_SlowDown();
}

}  // namespace ls
