// Whole rides of "Desert", headless: a bot Race, a crash with a continue, restarts, Demolition.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/bikes/bikes.h"
#include "content/skins/skins.h"
#include "frontend/MenuFocus.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "ride_run.h"
#include "traffic/MoveObject.h"
#include "world/StreamedPiece.h"

using namespace e2e;

namespace {

// A wall across the start lane, x units along the road.
GameObject* wallAt(World& w, float x) {
    GameObject* o = w.create("test wall");
    o->transform().setPosition({x, 1.5f, 2});
    o->addComponent<BoxCollider>(BoxDef{.size = {1, 3, 3}});
    return o;
}

// Steps the ride at 60 frames a second until done holds; 40 seconds is at most 2400 frames. done
// is asked before each frame, so a condition that already holds costs no frame, and once more
// after the last one. A timeout only returns false, so the caller has to assert the result.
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
    // Tests call this before each frame, including frames in which no bike exists.
    BikeControl* b = BikeControl::Instance.get();
    if (!b) return;
    b->accelFwd = 1;
    float vz = b->myRigidbody ? b->myRigidbody->velocity().z : 0;
    // The pull towards z 2 grows with the distance, and the sideways speed damps it so the bike
    // doesn't weave across the lane. At z 1 and no drift the steering is 0.4; drifting back at 1
    // unit a second it drops to 0.1. From 2.5 units away, without drift, it is at full lock.
    b->steerAmount = std::clamp((2 - b->transform().position().z) * 0.4f - vz * 0.3f, -1.0f, 1.0f);
}

}  // namespace

class Race : public RideRun {};

TEST_F(Race, BotRidesTenMinutesPastTheOriginShiftToTheTenKilometreSkin) {
    prepare("race", true, 9);
    start();
    // Near the shift, remember where traffic and scenery stand relative to the rider; on the
    // frame of the shift, they must stand there still (to within a frame's travel).
    struct Seen {
        Ref<GameObject> obj;
        float offset;
    };
    std::vector<Seen> before;
    int shifts = 0, compared = 0;
    // Ten minutes at least; then on until one ride has got past 12 km, for half an hour at most.
    // How far one ride goes swings with every change to the traffic or the physics (a crash
    // earlier or later), so the bot is given as many rides as a patient player would take.
    const double t0 = w().time().time;
    auto reached = [] { return std::max(Manager::run.furthestKm, Manager::distance) >= 12.0f; };
    while (w().time().time < t0 + 600 || (!reached() && w().time().time < t0 + 1800)) {
        BikeControl* b = bike();
        float x = b ? b->transform().position().x : 0;
        before.clear();
        if (b && x < -3590) {
            for (auto* m : w().findObjectsOfType<MoveObject>())
                before.push_back({&m->gameObject(), m->transform().position().x - x});
            for (auto* d : w().findObjectsOfType<StreamedPiece>())
                before.push_back({&d->gameObject(), d->transform().position().x - x});
        }
        frame();
        BikeControl* a = bike();
        if (!b || a != b || a->transform().position().x < x + 3000) continue;
        ++shifts;
        float nx = a->transform().position().x;
        for (auto& s : before) {
            if (!s.obj) continue;
            ++compared;
            EXPECT_NEAR(s.obj->transform().position().x - nx, s.offset, 2.0f) << s.obj->name;
        }
    }
    EXPECT_GE(shifts, 1);
    EXPECT_GT(compared, 0) << "traffic and scenery were around at the shift";
    const auto& f = Manager::run;
    EXPECT_GE(f.coolDrivers, 1) << "the floating-origin shift pays the cool-driver bonus";
    // The bot rides as a good player does, so one of its rides gets past 10 km.
    EXPECT_GE(std::max(f.furthestKm, Manager::distance), 12.0f);
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedWheelie));
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedHandbrake));
    EXPECT_TRUE(SettingsStore::hasKey("Skin_Trucker_Unlocked"));
    EXPECT_TRUE(SettingsStore::hasKey("Skin_Robber_Unlocked")) << "the 10 km skin";
    ASSERT_NE(bike(), nullptr);
    EXPECT_GT(bike()->transform().position().x, -3600) << "shifted back near the origin";
}

TEST_F(Race, ContinueResumesAtTheCrashDistanceAndTheSecondCrashHasNoOffer) {
    prepare("race", false);
    start();
    GameObject* wall = wallAt(w(), -220);
    ASSERT_TRUE(runUntil(
        *this, [] { return Manager::gameOver; }, 40, fullThrottle));
    // Distance and position are taken at the crash, before the continue, as the values the resumed
    // ride has to match.
    float km = Manager::distance;
    float crashX = bike()->myPositionBikeX;
    EXPECT_GT(km, 0.05f);
    frame();
    EXPECT_TRUE(shown(Manager::kVideoRetryName));
    EXPECT_FALSE(shown("buttons"));

    Manager::Instance->StartWatchingVideoAd();
    ASSERT_TRUE(runUntil(
        *this, [] { return !Manager::gameOver; }, 2));
    EXPECT_EQ(Manager::run.continues, 1);
    EXPECT_NEAR(Manager::distance, km, 1e-3);
    // The bike comes back at the spot where it crashed, so the wall has to be gone before it is
    // seated again.
    w().destroy(wall);
    // The rider is seated again once the probe has been quiet for its rest time, and the bike
    // is put back where it crashed, on its start lane.
    ASSERT_TRUE(runUntil(
        *this, [] { return !BikeControl::Instance->crash; }, 8));
    run(0.2f);
    Vec3 at = bike()->transform().position();
    EXPECT_NEAR(at.x, crashX, 1.5f);
    EXPECT_NEAR(at.z, 2, 0.5f);
    EXPECT_NEAR(Manager::distance, km, 0.01f);

    // Smaller x is further ahead, so this wall stands 150 units beyond the first crash and the
    // distance must have grown by the time it is hit.
    wallAt(w(), crashX - 150);
    ASSERT_TRUE(runUntil(
        *this, [] { return Manager::gameOver; }, 40, fullThrottle));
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
        // The reference turns null when the old scene's manager is destroyed. Waiting for that and
        // for a new instance shows that the reload is complete; checking the instance alone could
        // be satisfied by the old one.
        Ref<Manager> before(Manager::Instance);
        before->restart();
        ASSERT_TRUE(runUntil(
            *this, [before] { return !before && Manager::Instance; }, 3));
        run(0.1f);
        counts.push_back(SettingsStore::getInt(keys::RESTART_COUNT));
    }
    // With a spacing of 2 the counter climbs to 2 and the next restart takes it back to 0, a cycle
    // of three restarts. Six restarts go round twice, which shows that the count survives each
    // reload.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Manager::run.restarts, 6);
}

TEST_F(Race, DemolitionBotWrecksTrafficAndTheClockEndsAtOneTwentyThreeAndAHalfSeconds) {
    struct Case {
        float storedBest;  // 0: none stored
        bool beaten;
    };
    for (Case c : {Case{0, true}, Case{1000, false}}) {
        // Both cases share one test body, so the fixture is torn down and prepared again by hand
        // for each.
        TearDown();
        prepare("demolition", true);
        if (c.storedBest > 0) SettingsStore::setFloat(keys::bestDestroyedCars, c.storedBest);
        start();
        ASSERT_TRUE(runUntil(
            *this, [this] { return shown("gameOverDemolishion panel"); }, 130));
        // The tolerance is one and a half frames, 0.025 seconds, because the end can only be
        // noticed on a frame boundary.
        EXPECT_NEAR(Time::timeSinceLevelLoad(), 123.5f, 1.5f / 60);
        EXPECT_EQ(Manager::run.rides, 1) << "the ride was never reloaded";
        float wrecks = Manager::scoreDemolishionPoints;
        EXPECT_GE(wrecks, 3) << "the bot aims at traffic";
        // With nothing stored, the wreck count becomes the best; a stored 1000 is out of reach and
        // must stay as it was. The new-best label follows the same split.
        EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::bestDestroyedCars),
                        c.beaten ? wrecks : c.storedBest);
        EXPECT_EQ(shown("best_distance_l_dem"), c.beaten);
        EXPECT_EQ(Manager::run.crashes, 0) << "Demolition rides never crash";
    }
}

TEST_F(Race, TheChosenBikeRidesAndItsRiderWearsTheChosenSkin) {
    prepare("race", false);
    // Bike and skin are stored before start, because the ride picks them up as it is built.
    SettingsStore::setInt(keys::selectedCar, 2);
    keys::chooseSkin(9);
    start();
    frame();
    // Inactive objects are searched too, so the other bikes must be absent, not merely hidden.
    EXPECT_EQ(w().findIncludingInactive(content::bikeObjectName(0)), nullptr);
    EXPECT_EQ(w().findIncludingInactive(content::bikeObjectName(1)), nullptr);
    GameObject* police = w().find(content::bikeObjectName(2));
    ASSERT_NE(police, nullptr);
    EXPECT_EQ(bike(), police->getComponent<BikeControl>());
    Transform* rider = police->transform().findDeep("Rider");
    ASSERT_NE(rider, nullptr);
    auto renderers = rider->gameObject().getComponentsInChildren<MeshRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) {
        // Stops the test here if a slot is missing, since the next two lines index both.
        ASSERT_GE(r->sharedMaterials.size(), 2u);
        EXPECT_EQ(r->sharedMaterials[0], content::skinMaterial(9));
        EXPECT_EQ(r->sharedMaterials[1], content::skinMaterial(9));
    }
    EXPECT_TRUE(shown("ButtonPolice")) << "the police bike keeps its siren button";
}

// The speedometer reads the speed however the ride starts: in Demolition (its panel waits
// behind the count-down) and in a Race that opens in a mounted view, then back in the chase.
TEST_F(Race, TheSpeedometerReadsTheSpeedWhateverTheRideStartsWith) {
    struct Case {
        const char* mode;
        const char* view;
    };
    for (Case c : {Case{"demolition", keys::Switch_0}, Case{"race", keys::Switch_1}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.view);
        TearDown();
        prepare(c.mode, true);
        keys::chooseCameraView(c.view);
        start();
        run(8);
        ASSERT_NE(bike(), nullptr);
        ASSERT_GT(bike()->speed, 20);
        GameObject* speed = w().findIncludingInactive("BikeSpeedometer");
        GameObject* gear = w().findIncludingInactive("BikeSpeedometer_Shift");
        ASSERT_TRUE(speed && gear);
        const std::string reads = speed->getComponent<ui::Text>()->text;
        EXPECT_EQ(reads, std::to_string(int(bike()->speed)) + "\nKM/H");
        EXPECT_NE(gear->getComponent<ui::Text>()->text, "N");
    }
}

// The development reload (R) starts a clean ride: no score carried over to be stored as a best.
TEST_F(Race, TheReloadKeyStartsACleanRide) {
    prepare("race", true);
    start();
    run(2);
    Manager::scorePoints = 500;  // what a long ride would have earned
    Ref<Manager> before(Manager::Instance);
    input::simulateKey(input::Key::R, true);
    frame();
    input::simulateKey(input::Key::R, false);
    ASSERT_TRUE(runUntil(
        *this, [before] { return !before && Manager::Instance; }, 2));
    frame();
    EXPECT_LT(Manager::scorePoints, 1);
    EXPECT_LT(Manager::distance, 0.001f);
}

// A stored bike choice out of range gives the ride bike 0, stored so, with one log line.
TEST_F(Race, AnOutOfRangeBikeChoiceRidesBikeZero) {
    for (int stored : {7, -1, 5}) {
        SCOPED_TRACE(stored);
        TearDown();
        prepare("race", true);
        SettingsStore::setInt(keys::selectedCar, stored);
        log::clear();
        start();
        run(5);
        ASSERT_NE(bike(), nullptr);
        EXPECT_EQ(bike()->gameObject().name, content::bikeObjectName(0));
        EXPECT_EQ(SettingsStore::getInt(keys::selectedCar), 0);
        EXPECT_GT(Manager::distance, 0.02f);
        int lines = 0;
        for (const std::string& l : log::recent()) lines += l.find("selectedCar") != l.npos;
        EXPECT_EQ(lines, 1);
    }
}

// Up held through a pause, and through a crash and a granted continue, drives again at once.
TEST_F(Race, AThrottleKeyHeldThroughAPauseOrAContinueDrivesOnResume) {
    prepare("race", false);
    start();
    input::simulateKey(input::Key::UpArrow, true);
    run(2);
    ASSERT_EQ(bike()->accelFwd, 1);
    Manager::Instance->openOptionsPanel();
    for (int i = 0; i < 30; ++i) frame();  // game time stands still
    EXPECT_EQ(bike()->accelFwd, 0) << "the pause releases the controls";
    Manager::Instance->closeOptionsPanel();
    frame();
    EXPECT_EQ(bike()->accelFwd, 1) << "resumed";

    Manager::Instance->Crash();
    run(0.5f);
    EXPECT_EQ(bike()->accelFwd, 0);
    Manager::Instance->ContinueAfterWatchVideo();
    frame();
    EXPECT_EQ(bike()->accelFwd, 1) << "continued";
    input::simulateKey(input::Key::UpArrow, false);
}

// The ride's panels take the keyboard as the garage's menus do: the frame shows at once on the
// top-most button, arrows move it, Enter presses it; riding, the arrows are left to the bike.
TEST_F(Race, TheRidesPanelsTakeTheKeyboard) {
    prepare("race", false);
    start();
    auto* focus = w().findObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    auto tap = [&](input::Key k) {
        input::simulateKey(k, true);
        frame();
        input::simulateKey(k, false);
        frame();
    };
    auto focused = [&]() -> std::string {
        return focus->focused() ? focus->focused()->gameObject().name : "nothing";
    };
    run(0.5f);
    EXPECT_EQ(focused(), "nothing") << "riding: no focus";

    tap(input::Key::Escape);
    ASSERT_TRUE(shown("options panel"));
    EXPECT_EQ(focused(), "ButtonResume");
    EXPECT_TRUE(shown("frame")) << "the focus frame shows without a first arrow";
    tap(input::Key::DownArrow);
    EXPECT_NE(focused(), "ButtonResume");
    tap(input::Key::UpArrow);
    tap(input::Key::Return);
    EXPECT_FALSE(shown("options panel"));
    EXPECT_EQ(Time::timeScale(), 1);

    Manager::Instance->Crash();
    frame();
    frame();
    EXPECT_EQ(focused(), "ButtonContinue") << "the continue offer first";
    tap(input::Key::DownArrow);
    EXPECT_EQ(focused(), "ButtonSkip");
    tap(input::Key::Return);
    run(0.2f);
    ASSERT_TRUE(shown("buttons"));
    EXPECT_EQ(focused(), "ButtonRestart") << "then the way out, RESTART first";
    tap(input::Key::RightArrow);
    EXPECT_EQ(focused(), "ButtonGarage");
    tap(input::Key::LeftArrow);
    Ref<Manager> before(Manager::Instance);
    tap(input::Key::Return);
    EXPECT_TRUE(runUntil(
        *this, [before] { return !before && Manager::Instance; }, 3))
        << "Enter on the game-over panel restarts";
}

TEST_F(Race, TheDemolitionEndPanelTakesTheKeyboard) {
    prepare("demolition", false);
    start();
    run(4);
    auto* focus = w().findObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    Manager::Instance->DemolishionEndScreen();
    frame();
    ASSERT_TRUE(shown("gameOverDemolishion panel"));
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject().name, "ButtonRestartDem");
}

// Demolition never ends at an obstacle: held against a wall at a walk for 3 s, the bike is put
// back on the road behind it, at rest and still riding.
TEST_F(Race, ABikeStuckAgainstAWallInDemolitionIsPutBackOnTheRoad) {
    prepare("demolition", false);
    start();
    ASSERT_TRUE(runUntil(
        *this, [this] { return bike() && bike()->speed > 50; }, 15, fullThrottle));
    const float wallX = bike()->transform().position().x - 40;
    wallAt(w(), wallX);
    log::clear();
    float slowFor = 0;
    ASSERT_TRUE(runUntil(
        *this,
        [&] {
            slowFor = bike()->speed < 5 ? slowFor + 1.0f / 60 : 0;
            return log::contains("stuck");
        },
        20, fullThrottle));
    EXPECT_GE(slowFor, 2.9f) << "only after three seconds stuck";
    EXPECT_GT(bike()->transform().position().x, wallX + 6) << "behind the wall";
    EXPECT_LT(std::fabs(bike()->transform().position().z - 2), 3) << "on the road";
    EXPECT_FALSE(bike()->crash);
}
