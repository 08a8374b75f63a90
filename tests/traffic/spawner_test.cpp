/*
 * Lets the car spawner run its own loop on the small test ride and judges it by when and where
 * vehicles appear. Each test builds a fresh fixture, replaces its huge start wait through
 * configure, and then calls watch, which steps the frames and returns the placements. Settings,
 * speed and templates have to be in place before watch, because it runs the first frames of the
 * ride.
 */
#include <gtest/gtest.h>

#include "platform/store.h"
#include "ride/Keys.h"
#include "traffic_fixture.h"
#include "world/WorldFigures.h"

using namespace ls;

namespace {
// Spawns with the spawner's own loop and records every vehicle it places, with the time.
struct Placed {
    float time;
    Vec3 at;
    bool sameDirection;
};

// The rider moves toward -x, so the speed is subtracted: at 37 units/s a 20 s watch is 1200 frames
// and 740 units. The default of 0 keeps the rider on the spot.
std::vector<Placed> watch(TrafficFixture& f, float seconds, float riderSpeed = 0) {
    std::vector<Placed> out;
    int frames = int(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        f.riderAt(f.pp->playerPosXstatic - riderSpeed / 60);
        f.w.step(1.0f / 60);
        for (auto* m : f.w.findObjectsOfType<MoveObject>())
            if (m->gameObject().name == "TestCar(Clone)") {  // placed this frame
                out.push_back({Time::time(), m->transform().position(), m->sameDirection});
                // The new name marks the vehicle as counted; under its old name it would be
                // recorded again on the next frame.
                m->gameObject().name = "seen";
            }
    }
    return out;
}

void configure(TrafficFixture& f, float minWait, float maxWait) {
    CarSpawner* s = f.spawner;
    s->startSpawnWait = 0.5f;
    s->minCarSpawnWait = minWait;
    s->maxCarSpawnWait = maxWait;
    s->minCarsPerWave = 1;
    s->maxCarsPerWave = 4;
    // This template has no rigid body or collider, so vehicles placed close together cannot push
    // each other around.
    s->cars = {TrafficFixture::vehicle(false, false, false)};
}
}  // namespace

TEST(CarSpawner, EachHalfOfTheRoadGetsItsDirection) {
    TrafficFixture f(false, true);
    configure(f, 2, 4);
    ScrollTexture::bikeSpeedScroll = 100;
    auto placed = watch(f, 20, 37);
    ASSERT_GT(placed.size(), 20u);
    int left = 0, right = 0;
    for (const auto& p : placed) {
        if (p.at.z < 0) {
            ++left;
            EXPECT_FALSE(p.sameDirection) << "left half oncoming";
        } else {
            ++right;
            EXPECT_TRUE(p.sameDirection) << "right half with the rider";
        }
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(WorldFigures::vehicles_spawned, std::int64_t(placed.size()));
}

TEST(CarSpawner, GapShrinksWithSpeed) {
    struct Case {
        float speed;
        bool demolition;
        // The expected gaps fit wait * 10 / speed, capped at 8 s: 2..4 at speed 100 gives
        // 0.2..0.4, at speed 5 gives 4..8, and 5..10 at speed 50 gives 1..2.
        float minGap, maxGap;
    } cases[] = {
        {0, false, 8, 8},  // standing: the 8 s cap
        {100, false, 0.2f, 0.4f},
        {50, true, 1, 2},  // Demolition ignores the scene's 2..4 and uses 5..10
        {5, false, 4, 8},
    };
    for (const auto& c : cases) {
        TrafficFixture f;
        if (c.demolition) SettingsStore::setString(keys::Demolishion_Gameplay, "dm");
        configure(f, 2, 4);
        ScrollTexture::bikeSpeedScroll = c.speed;
        auto placed = watch(f, 40, 0);
        ASSERT_GE(placed.size(), 4u) << c.speed;
        EXPECT_NEAR(placed[0].time, 0.5f + 1.0f / 60, 0.02f) << "first after the start wait";
        for (std::size_t i = 1; i < placed.size(); ++i) {
            float gap = placed[i].time - placed[i - 1].time;
            // Frames are 1/60 s: a gap ends on the first frame at or after it.
            EXPECT_GE(gap, c.minGap - 1e-3f) << c.speed;
            EXPECT_LE(gap, c.maxGap + 1.0f / 60 + 1e-3f) << c.speed;
        }
        // This is the wait itself and not a difference of frame times, so it gets no 1/60 s
        // allowance.
        EXPECT_GE(f.spawner->carSpawnWait, c.minGap - 1e-4f);
        EXPECT_LE(f.spawner->carSpawnWait, c.maxGap + 1e-4f);
    }
}

TEST(CarSpawner, StandingRiderNeverGetsTwoVehiclesOnOnePoint) {
    TrafficFixture f;
    configure(f, 2, 4);
    f.riderAt(-77);
    auto placed = watch(f, 80, 0);
    ASSERT_GE(placed.size(), 9u);
    for (std::size_t i = 1; i < placed.size(); ++i)
        EXPECT_FALSE(approx(placed[i].at, placed[i - 1].at)) << i;
    // With x fixed at -327, the check above can only pass if neighbouring placements differ in
    // another coordinate.
    for (const auto& p : placed) EXPECT_FLOAT_EQ(p.at.x, -77 - 250) << "offset from the rider";
}

TEST(CarSpawner, NoTemplatesPlacesNothingAndKeepsWaiting) {
    TrafficFixture f;
    configure(f, 2, 4);
    // Has to follow configure, which puts a template in the list.
    f.spawner->cars.clear();
    ScrollTexture::bikeSpeedScroll = 100;
    auto placed = watch(f, 5, 37);
    EXPECT_TRUE(placed.empty());
    // An empty list must not end the spawn loop: its sequence still runs and has chosen a wave
    // size.
    EXPECT_EQ(f.spawner->runningSequences(), 1u);
    EXPECT_GT(f.spawner->carsPerWave, 0);
}

TEST(CarSpawner, AGentleStartSpacesTheFirstSecondsOutLongerOnTheFirstRide) {
    struct Case {
        const char* name;
        bool firstRideDone, demolition;
        float gentleUntil;  // seconds of full-factor gaps (none: 0)
        float fullFrom;     // seconds after which the gaps are the normal ones
        float factor;       // how much longer the gentle gaps are
    } cases[] = {
        {"first ride", false, false, 8, 12, 4},
        {"later ride", true, false, 4, 6, 2.5f},
        {"demolition", false, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        {
            TrafficFixture f;  // a store of its own
            if (c.firstRideDone) SettingsStore::setInt(keys::firstRideDone, 1);
            if (c.demolition) SettingsStore::setString(keys::Demolishion_Gameplay, "dm");
            configure(f, 2, 4);
            f.spawner->gentleSeconds = 6;
            f.spawner->gentleFirstRideSeconds = 12;
            f.spawner->gentleGapFactor = 2.5f;
            f.spawner->gentleFirstRideGapFactor = 4;
            // 2..4 at speed 100: 0.2..0.4 s; Demolition's own 5..10 give 0.5..1 s.
            const float normalMax = c.demolition ? 1.0f : 0.4f;
            ScrollTexture::bikeSpeedScroll = 100;
            auto placed = watch(f, 16, 37);
            ASSERT_GE(placed.size(), 10u) << c.name;
            for (std::size_t i = 1; i < placed.size(); ++i) {
                const float gap = placed[i].time - placed[i - 1].time;
                // The gentle check looks at where a gap ends and the normal check at where it
                // starts, so a gap across the change is not judged. The shortest gentle gap is 4 *
                // 0.2 = 0.8 s on a first ride and 2.5 * 0.2 = 0.5 s later. Demolition's limit of 0
                // sends each gap to the second check.
                if (placed[i].time < c.gentleUntil)
                    EXPECT_GE(gap, c.factor * 0.2f - 1e-3f) << c.name << " at " << placed[i].time;
                else if (placed[i - 1].time >= c.fullFrom)
                    EXPECT_LE(gap, normalMax + 1.0f / 60 + 1e-3f)
                        << c.name << " at " << placed[i].time;
            }
        }
        // The fixture has gone out of scope here, so the ride is over. The key is expected in both
        // Race rows and not after Demolition.
        EXPECT_EQ(SettingsStore::hasKey(keys::firstRideDone), !c.demolition || c.firstRideDone)
            << c.name << ": a Race that ends marks the first ride done";
    }
}
