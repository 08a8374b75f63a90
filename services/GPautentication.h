// Google Play Games: the ride's reports to leaderboards and achievements, sign-in state.
//
// Rules of use:
// - The report operations are class-wide: a ride calls them whether or not the behaviour of
//   the first scene still exists. Each does nothing unless the player is signed in; then it
//   reads its value from the store at that moment and sends it.
// - The behaviour (in the scene at position 0 of the build list) signs in silently at Start
//   when the player once signed in from a button ("GPGS_OK").
#pragma once
#include <string>

#include "platform/scene.h"

namespace ls {

class GPautentication : public Behaviour {
public:
    static inline GPautentication* Instance = nullptr;

    static constexpr const char* kBestScore = "lb_best_score";
    static constexpr const char* kBestDistance = "lb_best_distance";
    static constexpr const char* kBestDestroyedCars = "lb_best_destroyed_cars";
    static constexpr const char* kWheelie = "ach_wheelie_unlocked";
    static constexpr const char* kHandbrake = "ach_handbrake_unlocked";

    bool mWaitingForAuth = false;
    int currentLevelGP = -1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static bool signedIn();

    // "bestScore" cut to a whole number.
    static void UpdateLeaderboardsEndLevel();
    // "bestDistance" x 100 cut to a whole number: kilometres with two decimals.
    static void UpdateLeaderboardsEndLevel_distance();
    // "bestDestroyedCars" cut to a whole number.
    static void UpdateLeaderboardsEndDemoLevel();
    static void GP_Wheelie_Unlocked();
    static void GP_Handbrake_Unlocked();

    // The values the leaderboards get.
    static long long scoreValue();
    static long long distanceValue();
    static long long destroyedCarsValue();
};

}  // namespace ls
