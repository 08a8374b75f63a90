/*
 * Latches on the first bike-tagged contact, even when no ride controller exists to show the
 * notice.
 */
#include "world/showDialog_JumpBonus.h"

#include "ride/Manager.h"

namespace ls {

void showDialog_JumpBonus::OnTriggerEnter(Component& other) {
    if (!other.gameObject().compareTag("bike") || showOnce) return;
    showOnce = true;
    if (Manager::Instance) Manager::Instance->_showDialog_JumpBonus();
}

}  // namespace ls
