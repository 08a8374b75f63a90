/*
 * Turns a release of the back key into a pause or resume call, chosen by the scene index read in
 * Start() and by the two ride flags set through the ImIn... calls.
 */
#include "frontend/returnButton.h"

#include "frontend/Bindings.h"
#include "platform/input.h"
#include "ride/Manager.h"
#include "ride/mapManager.h"

namespace ls {

void returnButton::Awake() {
    Instance.set(this);
}

void returnButton::OnDestroy() {
    Instance.clear(this);
}

void returnButton::Start() {
    currentLevelID = world().activeScene().buildIndex;
}

// Runs at time scale 0 too, so the key can resume a paused ride.
void returnButton::Update() {
    if (input::actionUp(bindings::kBack)) WhereIam();
}

void returnButton::WhereIam() {
    if (currentLevelID == 1) {
        if (!Manager::Instance) return;
        // With both ride flags false, as after ImInEndScreen(), the key does nothing.
        if (inGamePlay)
            Manager::Instance->openOptionsPanel();
        else if (inPaused)
            Manager::Instance->backWhilePaused();
    } else if (currentLevelID == 2) {
        if (!mapManager::Instance) return;
        if (inGamePlay)
            mapManager::Instance->pauseMap();
        else if (inPaused)
            mapManager::Instance->unpauseMap();
    }
}

void returnButton::garageScreen(bool& flag) {
    // The flag passed in is one of these twelve, so it must be set after the loop.
    for (bool* f : {&inMainMenu, &inMotoChoose, &inLocation, &inSteering, &inUnlockCity,
                    &inSettings, &inPP, &inCredits, &inQuit, &inVideoAds, &inRate, &inSkins})
        *f = false;
    flag = true;
}

}  // namespace ls
