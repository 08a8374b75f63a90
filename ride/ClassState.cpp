/*
 * Clears static ride fields that would otherwise survive a scene change; the constant at the
 * bottom hands the function over during static initialization, so the reset is registered before
 * any ride starts.
 */
#include "ride/ClassState.h"

#include "platform/instance.h"
#include "ride/Manager.h"
#include "ride/mapManager.h"
#include "ride/smartBannerSeparator.h"

namespace ls {

void resetRideClassState() {
    Manager::Instance.reset();
    Manager::distance = 0;
    Manager::scorePoints = 0;
    Manager::scoreDemolishionPoints = 0;
    Manager::count = false;
    Manager::gameOver = false;
    Manager::bestDistanceLabel.reset();
    Manager::bestDistanceLabelDem.reset();
    Manager::run = {};
    mapManager::Instance.reset();
    smartBannerSeparator::Instance.reset();
}

namespace {
const ClassStateReset registered(resetRideClassState);
}

}  // namespace ls
