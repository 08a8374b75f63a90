// The reports the ride makes. The platform's social interface is not in the build yet, so the
// player is never signed in and every report stops at its sign-in test; the values are ready.
#include "services/GPautentication.h"

#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

void GPautentication::Awake() { Instance = this; }

void GPautentication::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GPautentication::Start() { currentLevelGP = world().activeScene().buildIndex; }

bool GPautentication::signedIn() { return false; }

long long GPautentication::scoreValue() {
    return static_cast<long long>(SettingsStore::getFloat(keys::bestScore));
}
long long GPautentication::distanceValue() {
    return static_cast<long long>(SettingsStore::getFloat(keys::bestDistance) * 100);
}
long long GPautentication::destroyedCarsValue() {
    return static_cast<long long>(SettingsStore::getFloat(keys::bestDestroyedCars));
}

void GPautentication::UpdateLeaderboardsEndLevel() {
    if (!signedIn()) return;
    (void)scoreValue();
}
void GPautentication::UpdateLeaderboardsEndLevel_distance() {
    if (!signedIn()) return;
    (void)distanceValue();
}
void GPautentication::UpdateLeaderboardsEndDemoLevel() {
    if (!signedIn()) return;
    (void)destroyedCarsValue();
}
void GPautentication::GP_Wheelie_Unlocked() {
    if (!signedIn()) return;
}
void GPautentication::GP_Handbrake_Unlocked() {
    if (!signedIn()) return;
}

}  // namespace ls
