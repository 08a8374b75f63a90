/*
 * Signs the player in to the social service and sends stored results and unlocks to it. The store
 * is the source of the data: the update methods read it again on each call, so results gained
 * while signed out go out with the next update after sign-in. The GPGS_OK key records that a
 * button sign-in once succeeded and decides between a silent sign-in in Start and the interactive
 * path in buttonSignIn. mWaitingForAuth keeps this object from starting a second request while one
 * is open.
 */
#include "services/GPautentication.h"

#include "platform/social.h"
#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

namespace {
void report(const char* leaderboard, const char* key, float scale = 1) {
    if (!social::signedIn()) return;
    // The cast cuts toward zero after scaling: a stored distance of 3.456 with scale 100 is sent
    // as 345.
    social::reportScore(leaderboard,
                        static_cast<std::int64_t>(SettingsStore::getFloat(key) * scale));
}
void unlock(const char* achievement) {
    if (social::signedIn()) social::reportProgress(achievement, 100);
}
}  // namespace

void GPautentication::Awake() {
    Instance.set(this);
}

void GPautentication::OnDestroy() {
    Instance.clear(this);
}

void GPautentication::Start() {
    currentLevelGP = world().activeScene().buildIndex;
    if (currentLevelGP != 0 || !SettingsStore::hasKey(keys::GPGS_OK) || mWaitingForAuth ||
        social::signedIn())
        return;
    mWaitingForAuth = true;
    // The answer may arrive after this object is destroyed, so the callback holds a Ref and tests
    // it before touching the member.
    Ref<GPautentication> self(this);
    social::signIn([self](bool) {
        if (self) self->mWaitingForAuth = false;
    });
}

void GPautentication::LeaderboardsButton() {
    if (SettingsStore::hasKey(keys::GPGS_OK)) {
        // Reporting comes before opening the screen, so the newest results are already on their
        // way when it appears.
        LeaderboardsUpdate();
        ShowLeaderboards();
        return;
    }
    buttonSignIn(true);
}

void GPautentication::AchievementsButton() {
    if (SettingsStore::hasKey(keys::GPGS_OK)) {
        AchievementsUpdate();
        ShowAchievements();
        return;
    }
    buttonSignIn(false);
}

void GPautentication::buttonSignIn(bool leaderboards) {
    if (mWaitingForAuth || social::signedIn()) return;
    mWaitingForAuth = true;
    Ref<GPautentication> self(this);
    social::signIn([self, leaderboards](bool ok) {
        // Only this flag needs the live object. The calls below are static, so a successful
        // sign-in is still recorded and reported if the menu has gone in the meantime.
        if (self) self->mWaitingForAuth = false;
        // After a failure the key stays unset, so the next button press tries to sign in again.
        if (!ok) return;
        keys::setFlag(keys::GPGS_OK);
        // Both kinds are sent whichever button was pressed, because earlier reports did nothing
        // while the player was signed out.
        LeaderboardsUpdate();
        AchievementsUpdate();
        if (leaderboards)
            ShowLeaderboards();
        else
            ShowAchievements();
    });
}

void GPautentication::SignOut() {
    // Without the key, Start makes no silent sign-in.
    SettingsStore::deleteKey(keys::GPGS_OK);
}

void GPautentication::LeaderboardsUpdate() {
    UpdateLeaderboardsEndLevel();
    UpdateLeaderboardsEndDemoLevel();
    UpdateLeaderboardsEndLevel_distance();
}

void GPautentication::AchievementsUpdate() {
    // The presence of a key counts, not its value, and each stored unlock is sent again on every
    // update.
    if (SettingsStore::hasKey(keys::UnlockedWheelie)) GP_Wheelie_Unlocked();
    if (SettingsStore::hasKey(keys::UnlockedHandbrake)) GP_Handbrake_Unlocked();
    if (SettingsStore::hasKey(keys::SuperbikeUnlocked)) GP_Superbike_Unlocked();
    if (SettingsStore::hasKey(keys::PoliceUnlocked)) GP_Police_Unlocked();
}

void GPautentication::ShowLeaderboards() {
    social::showLeaderboards();
}
void GPautentication::ShowAchievements() {
    social::showAchievements();
}

void GPautentication::UpdateLeaderboardsEndLevel() {
    report(kBestScore, keys::bestScore);
}
void GPautentication::UpdateLeaderboardsEndLevel_distance() {
    report(kBestDistance, keys::bestDistance, 100);
}
void GPautentication::UpdateLeaderboardsEndDemoLevel() {
    report(kBestDestroyedCars, keys::bestDestroyedCars);
}
void GPautentication::GP_Wheelie_Unlocked() {
    unlock(kWheelie);
}
void GPautentication::GP_Handbrake_Unlocked() {
    unlock(kHandbrake);
}
void GPautentication::GP_Superbike_Unlocked() {
    unlock(kSuperbike);
}
void GPautentication::GP_Police_Unlocked() {
    unlock(kPolice);
}

}  // namespace ls
