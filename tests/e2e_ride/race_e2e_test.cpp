// Whole rides of "Desert", headless: a bot Race, a crash with a continue, restarts, Demolition.
#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "ride_run.h"

using namespace e2e;

namespace {

// A wall across the start lane, x units along the road.
GameObject* wallAt(World& w, float x) {
    GameObject* o = w.create("test wall");
    o->transform().setPosition({x, 1.5f, 2});
    o->addComponent<BoxCollider>()->size = {1, 3, 3};
    return o;
}

template <class F>
bool runUntil(RideRun& r, F done, float maxSeconds, void (*each)() = nullptr) {
    for (int i = 0; i < int(maxSeconds * 60); ++i) {
        if (done()) return true;
        if (each) each();
        r.frame();
    }
    return done();
}

// Full throttle, holding the start lane (z = 2) as a rider's thumb on the arrows would.
void fullThrottle() {
    BikeControl* b = BikeControl::Instance.get();
    if (!b) return;
    b->accelFwd = 1;
    float vz = b->myRigidbody ? b->myRigidbody->velocity().z : 0;
    b->steerAmount = std::clamp((2 - b->transform().position().z) * 0.4f - vz * 0.3f, -1.0f, 1.0f);
}

}  // namespace

class Race : public RideRun {};

TEST_F(Race, BotRidesTenMinutesPastTheOriginShiftAndUnlocksTheButtons) {
    prepare("race", true);
    start();
    run(600);
    const auto& f = Manager::run;
    EXPECT_GE(f.coolDrivers, 1) << "the floating-origin shift pays the cool-driver bonus";
    EXPECT_GE(std::max(f.furthestKm, Manager::distance), 2.0f);
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedWheelie));
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedHandbrake));
    ASSERT_NE(bike(), nullptr);
    EXPECT_GT(bike()->transform().position().x, -3600) << "shifted back near the origin";
}

TEST_F(Race, ContinueResumesAtTheCrashDistanceAndTheSecondCrashHasNoOffer) {
    prepare("race", false);
    start();
    GameObject* wall = wallAt(w(), -220);
    ASSERT_TRUE(runUntil(*this, [] { return Manager::gameOver; }, 40, fullThrottle));
    float km = Manager::distance;
    float crashX = bike()->myPositionBikeX;
    EXPECT_GT(km, 0.05f);
    frame();
    EXPECT_TRUE(shown(Manager::kVideoRetryName));
    EXPECT_FALSE(shown("buttons"));

    Manager::Instance->StartWatchingVideoAd();
    ASSERT_TRUE(runUntil(*this, [] { return !Manager::gameOver; }, 2));
    EXPECT_EQ(Manager::run.continues, 1);
    EXPECT_NEAR(Manager::distance, km, 1e-3);
    w().destroy(wall);
    // The rider is seated again once the probe has been quiet for its rest time, and the bike
    // is put back where it crashed, on its start lane.
    ASSERT_TRUE(runUntil(*this, [] { return !BikeControl::Instance->crash; }, 8));
    run(0.2f);
    Vec3 at = bike()->transform().position();
    EXPECT_NEAR(at.x, crashX, 1.5f);
    EXPECT_NEAR(at.z, 2, 0.5f);
    EXPECT_NEAR(Manager::distance, km, 0.01f);

    wallAt(w(), crashX - 150);
    ASSERT_TRUE(runUntil(*this, [] { return Manager::gameOver; }, 40, fullThrottle));
    EXPECT_GT(Manager::distance, km);
    frame();
    EXPECT_TRUE(shown("buttons")) << "no second offer: the way out is back at once";
    EXPECT_FALSE(shown(Manager::kVideoRetryName));
    EXPECT_EQ(Manager::run.crashes, 2);
}

TEST_F(Race, RestartCounterFollowsTheSpacingAcrossReloads) {
    prepare("race", false);
    SettingsStore::setInt(keys::SHOWS_COUNT, 2);
    start();
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        Ref<Manager> before(Manager::Instance);
        before->restart();
        ASSERT_TRUE(runUntil(*this, [before] { return !before && Manager::Instance; }, 3));
        run(0.1f);
        counts.push_back(SettingsStore::getInt(keys::RESTART_COUNT));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Manager::run.restarts, 6);
}

TEST_F(Race, DemolitionEndsOnItsPanelAtOneTwentyThreeAndAHalfSeconds) {
    prepare("demolition", true);
    SettingsStore::setFloat(keys::bestDestroyedCars, 1000);
    start();
    ASSERT_TRUE(runUntil(*this, [this] { return shown("gameOverDemolishion panel"); }, 130));
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 123.5f, 1.5f / 60);
    EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::bestDestroyedCars), 1000) << "not beaten";
    EXPECT_FALSE(shown("best_distance_l_dem"));
    EXPECT_EQ(Manager::run.crashes, 0) << "Demolition rides never crash";
}
