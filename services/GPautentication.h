// Google Play Games through the platform's social service: sign-in, the three best results as
// leaderboards, four unlocks as achievements, and the two screens.
//
// Rules of use:
// - The report operations are class-wide: a ride calls them whether or not the behaviour of
//   the first scene still exists. Each does nothing unless the player is signed in; then it
//   reads its value from the store at that moment and sends it. Results are ignored.
// - The behaviour signs in silently before its first frame, only in the scene at position 0
//   of the build list and only once the player has signed in from a button ("GPGS_OK").
#pragma once
#include <cstdint>

#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class GPautentication : public Behaviour {
public:
    static inline InstanceSlot<GPautentication> Instance;

    static constexpr const char* kBestScore = "lb_best_score";
    static constexpr const char* kBestDistance = "lb_best_distance";
    static constexpr const char* kBestDestroyedCars = "lb_best_destroyed_cars";
    static constexpr const char* kWheelie = "ach_wheelie_unlocked";
    static constexpr const char* kHandbrake = "ach_handbrake_unlocked";
    static constexpr const char* kSuperbike = "ach_superbike_unlocked";
    static constexpr const char* kPolice = "ach_police_unlocked";

    bool mWaitingForAuth = false;
    int currentLevelGP = -1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Menu buttons: report and open the screen, signing in first when needed.
    void LeaderboardsButton();
    void AchievementsButton();
    void SignOut();

    static void LeaderboardsUpdate();
    static void AchievementsUpdate();
    static void ShowLeaderboards();
    static void ShowAchievements();

    // "bestScore" cut to a whole number.
    static void UpdateLeaderboardsEndLevel();
    // "bestDistance" x 100 cut to a whole number: kilometres with two decimals.
    static void UpdateLeaderboardsEndLevel_distance();
    // "bestDestroyedCars" cut to a whole number.
    static void UpdateLeaderboardsEndDemoLevel();
    static void GP_Wheelie_Unlocked();
    static void GP_Handbrake_Unlocked();
    static void GP_Superbike_Unlocked();
    static void GP_Police_Unlocked();

private:
    void buttonSignIn(bool leaderboards);
};

}  // namespace ls
