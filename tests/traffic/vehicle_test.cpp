/*
 * Places vehicles by hand on the flat road, steps the world in 1/60 s frames and checks how they
 * drive, change lane, warn, crash, queue and disappear. The fixture's huge start wait keeps the
 * spawner from adding traffic of its own. Contacts come either from the physics or from a direct
 * OnCollisionEnter call with a collision built by touchBy, which gives exact control over the
 * moment. Same-direction traffic drives toward -x and oncoming traffic toward +x, with
 * neighbouring lanes 4 units apart in z.
 */
#include <gtest/gtest.h>

#include "platform/store.h"
#include "ride/Keys.h"
#include "traffic_fixture.h"

using namespace ls;

namespace {
// Fills in only the object touched; the other fields keep their defaults, so a test using this
// covers what depends on who was hit.
Collision touchBy(GameObject& other) {
    Collision c;
    c.gameObject = &other;
    return c;
}
}  // namespace

TEST(MoveObject, RemovedPastFifteenBehindOrThreeHundredTwentyAhead) {
    struct Case {
        float offset;
        // The offset is vehicle x minus rider x, so positive is behind a rider heading toward -x.
        // Both limits are inclusive: with the rider at -500 a vehicle at -485 stays and one at
        // -484.99 goes.
        bool stays;
    } cases[] = {{15, true}, {15.01f, false}, {-320, true}, {-320.01f, false}, {0, true}};
    for (const auto& c : cases) {
        TrafficFixture f;
        f.riderAt(-500);
        f.road->userCrash = true;  // a crashed rider does not pause the traffic clean-up
        // A parked vehicle: it does not move, so the offset is exact.
        auto* v = f.place(TrafficFixture::vehicle(false, false, false), {-500 + c.offset, 0, 2});
        // The vehicle may be destroyed in the next step, after which v must not be used; a Ref
        // turns false instead.
        Ref<GameObject> ref(&v->gameObject());
        f.w.step(1.0f / 60);
        EXPECT_EQ(bool(ref), c.stays) << c.offset;
    }
}

TEST(MoveObject, KnockedOffTheRoadSurfaceIsAWreck) {
    struct Case {
        float y;
        // A height of exactly 0.1 above or below the road already counts as wrecked. The template
        // has no rigid body, so gravity does not alter the height under test.
        bool wrecked;
    } cases[] = {{0.1f, true}, {-0.1f, true}, {0.09f, false}, {-0.09f, false}, {0, false}};
    for (const auto& c : cases) {
        TrafficFixture f;
        auto* v = f.place(TrafficFixture::vehicle(false, false, false), {-50, c.y, 2});
        f.w.step(1.0f / 60);
        EXPECT_EQ(v->stopMultipleCrash, c.wrecked) << c.y;
        EXPECT_EQ(v->fireExplosions->activeSelf(), c.wrecked) << c.y;
    }
}

TEST(MoveObject, DrivesAlongItsLaneInItsDirection) {
    TrafficFixture f;
    auto* with = f.place(TrafficFixture::vehicle(), {-40, 0, -2}, true);
    auto* against = f.place(TrafficFixture::vehicle(), {-80, 0, 6}, false);
    f.w.step(1.0f / 60);  // start: turned along the road
    // Measured after the first step, so the turn along the road is not part of the distance. In
    // one second the first goes from about -40 to -50 and the other from about -80 to -65.
    float x0 = with->transform().position().x, x1 = against->transform().position().x;
    f.run(1.0f);
    EXPECT_NEAR(with->transform().position().x - x0, -10, 0.3f);
    EXPECT_NEAR(against->transform().position().x - x1, 15, 0.3f);
    EXPECT_NEAR(with->transform().forward().x, -1, 1e-4f);
    EXPECT_NEAR(against->transform().forward().x, 1, 1e-4f);
    EXPECT_FALSE(with->stopMultipleCrash);
    EXPECT_FALSE(against->stopMultipleCrash) << "resting on the road is not a wreck";
}

TEST(MoveObject, LaneChangesKeepToTheRoadAndOffTheOncomingHalf) {
    struct Case {
        float lane;
        bool leftSame, rightSame;
        // These are exact expectations and not just permissions: where a side is open, at least
        // one of the 40 vehicles has to have taken it by the end.
        bool mayGoLeft, mayGoRight;
    } cases[] = {
        {2, false, true, false, true},  // two-way road: never across the centre line
        {-2, true, false, true, false}, {2, true, true, true, true},  // one-way road: either side
        {-6, true, true, false, true},  // outer lanes never go further out
        {6, true, true, true, false},
    };
    for (const auto& c : cases) {
        TrafficFixture f(c.leftSame, c.rightSame, 7);
        std::vector<Ref<MoveObject>> vs;
        for (int i = 0; i < 40; ++i)
            vs.push_back(f.place(TrafficFixture::vehicle(), {-30.0f - 7.0f * i, 0, c.lane}));
        // Six seconds of driving. The vehicles start 30 to 303 units ahead, and the rider's
        // matching pace keeps them inside the 320 limit, so the check that each still exists can
        // hold.
        f.rideAlong(360);
        bool left = false, right = false;
        for (auto& v : vs) {
            ASSERT_TRUE(v);
            float z = v->transform().position().z;
            if (z < c.lane - 3.9f) left = true;
            if (z > c.lane + 3.9f) right = true;
            // A vehicle must have settled either in its own lane or exactly one lane away; one
            // caught halfway or two lanes over fails.
            EXPECT_TRUE(std::abs(z - c.lane) < 0.05f || std::abs(std::abs(z - c.lane) - 4) < 0.08f)
                << "between lanes at z " << z;
        }
        EXPECT_EQ(left, c.mayGoLeft) << "lane " << c.lane;
        EXPECT_EQ(right, c.mayGoRight) << "lane " << c.lane;
    }
}

TEST(MoveObject, LaneChangeBlinksAndWaitsForAFreeSide) {
    TrafficFixture f(true, true, 3);
    // Vehicles with a wall of parked cars on both sides never change lane.
    std::vector<MoveObject*> boxed;
    for (int i = 0; i < 16; ++i) {
        float x = -30.0f - 16.0f * i;
        boxed.push_back(f.place(TrafficFixture::vehicle(), {x, 0, 2}));
        for (float side : {-2.0f, 6.0f}) {
            GameObject* wall = f.w.create("wall");
            // At 10 units/s the vehicle covers 60 units in the 360 frames, from x to x - 60. A
            // 60-unit wall centred on x - 30 spans just that stretch, so both sides stay blocked
            // for the whole drive.
            wall->transform().setPosition({x - 30, 1, side});  // where it will be in 3 s
            auto* b = wall->addComponent<BoxCollider>();
            b->setSize({60, 2, 2});
        }
    }
    int blinks = 0;
    for (int frame = 0; frame < 360; ++frame) {
        f.rideAlong(1);
        for (auto* v : boxed) {
            EXPECT_FALSE(v->isMovingLeft || v->isMovingRight);
            blinks += v->lightLeft && v->lightLeft->activeSelf();
        }
    }
    EXPECT_EQ(blinks, 0);

    // An unhindered vehicle that moves shows its turn light blinking while it moves.
    TrafficFixture g(true, true, 5);
    std::vector<MoveObject*> free;
    for (int i = 0; i < 30; ++i)
        free.push_back(g.place(TrafficFixture::vehicle(), {-30.0f - 9.0f * i, 0, -2}));
    int toggles = 0, moving = 0;
    // -1 means no sample yet, so the first frame of a lane change is not counted as a toggle.
    std::vector<int> last(free.size(), -1);
    for (int frame = 0; frame < 360; ++frame) {
        g.rideAlong(1);
        for (std::size_t i = 0; i < free.size(); ++i) {
            MoveObject* v = free[i];
            if (!v->isMovingLeft && !v->isMovingRight) continue;
            ++moving;
            GameObject* light = v->isMovingLeft ? v->lightLeft.get() : v->lightRight.get();
            int on = light->activeSelf();
            if (last[i] >= 0 && on != last[i]) ++toggles;
            last[i] = on;
        }
    }
    EXPECT_GT(moving, 0);
    EXPECT_GT(toggles, 3) << "the light goes on and off every 0.25 s";
    // Vehicles that are not changing lane at the end must have both turn lights off, including
    // those whose change is over.
    for (auto* v : free) {
        if (v->isMovingLeft || v->isMovingRight) continue;
        EXPECT_FALSE(v->lightLeft->activeSelf());
        EXPECT_FALSE(v->lightRight->activeSelf());
    }
}

TEST(MoveObject, OncomingVehiclesHootOnceAndNeverChangeLane) {
    TrafficFixture f(true, true, 11);
    std::vector<MoveObject*> oncoming, same;
    for (int i = 0; i < 10; ++i) {
        float x = -60.0f - 25 * i;
        oncoming.push_back(f.place(TrafficFixture::vehicle(), {x, 0, 6}, false));
        same.push_back(f.place(TrafficFixture::vehicle(), {x, 0, -6}, true));
        // Something standing in each one's path, 25 units ahead, too far to reach in 1 s.
        for (Vec3 at : {Vec3{x + 25 + 15, 1, 6}, Vec3{x - 25 - 10, 1, -6}}) {
            GameObject* post = f.w.create("post");
            post->transform().setPosition(at);
            post->addComponent<BoxCollider>(BoxDef{.size = {1, 2, 1}});
        }
    }
    std::vector<int> flashes(oncoming.size(), 0);
    std::vector<bool> wasOn(oncoming.size(), false);
    for (int frame = 0; frame < 60; ++frame) {
        f.w.step(1.0f / 60);
        for (std::size_t i = 0; i < oncoming.size(); ++i) {
            bool on = oncoming[i]->frontLights && oncoming[i]->frontLights->activeSelf();
            // Counts only the change from off to on, so a light that stays lit for many frames is
            // one flash.
            if (on && !wasOn[i]) ++flashes[i];
            wasOn[i] = on;
        }
    }
    for (std::size_t i = 0; i < oncoming.size(); ++i) {
        EXPECT_EQ(flashes[i], 1) << "flash and hoot once while the post stays in the path";
        EXPECT_TRUE(oncoming[i]->blinkFront);
        EXPECT_EQ(oncoming[i]->audioSource->clip, oncoming[i]->horn);
        EXPECT_FALSE(same[i]->blinkFront) << "a vehicle going our way never flashes";
        EXPECT_NE(same[i]->audioSource->clip, same[i]->horn);
    }
    // Clear the road, then long enough for every lane change to have come and gone.
    for (GameObject* post : f.named("post")) f.w.destroy(post);
    // Over the whole six seconds an oncoming vehicle covers 90 units. The one from -60 would reach
    // 30, more than 15 behind the rider at 0, so it may be removed; the loop below skips such
    // vehicles.
    std::vector<Ref<MoveObject>> refs(oncoming.begin(), oncoming.end());
    f.run(5);
    for (auto& v : refs) {
        if (!v) continue;
        // Both halves of this road allow a lane change, so staying at z 6 comes from the vehicle
        // being oncoming.
        EXPECT_NEAR(v->transform().position().z, 6, 0.05f);
    }
}

TEST(MoveObject, RiderTouchWrecksOnlyLaneChangingTraffic) {
    struct Case {
        bool demolition;
        bool switchLine;
        // A wreck is removed after 3 s in a Race and after 1 s in Demolition.
        float removedAfter;  // 0: not wrecked
        float demolitionPoints;
    } cases[] = {
        {false, true, 3, 0},
        {true, true, 1, 1},
        {false, false, 0, 0},
        {true, false, 0, 0},
    };
    for (const auto& c : cases) {
        TrafficFixture f;
        if (c.demolition) SettingsStore::setString(keys::Demolishion_Gameplay, "dm");
        f.w.step(1.0f / 60);  // the ride controller starts
        auto* v = f.place(TrafficFixture::vehicle(true, c.switchLine), {-40, 0, 2});
        Ref<GameObject> ref(&v->gameObject());
        f.w.step(1.0f / 60);
        // Three contacts must count as one wreck: the Demolition row expects 1 point, not 3. The
        // road contact that follows must not add anything either.
        for (int i = 0; i < 3; ++i) v->OnCollisionEnter(touchBy(*f.bike));  // repeated contacts
        v->OnCollisionEnter(touchBy(*f.roadObj));
        EXPECT_FLOAT_EQ(Manager::scoreDemolishionPoints, c.demolitionPoints);
        if (c.removedAfter == 0) {
            // Longer than either removal delay, so a vehicle still there was not wrecked.
            f.run(4);
            EXPECT_TRUE(ref);
            EXPECT_FALSE(v->collisionStopEverything);
            continue;
        }
        EXPECT_TRUE(v->collisionStopEverything);
        EXPECT_TRUE(v->fireExplosions->activeSelf());
        EXPECT_EQ(v->audioSource->clip, v->explosion);
        // Together with the next run this brackets the removal: still there 0.05 s before the
        // delay ends, gone 0.05 s after it.
        f.run(c.removedAfter - 0.05f);
        EXPECT_TRUE(ref);
        f.run(0.1f);
        EXPECT_FALSE(ref) << "gone " << c.removedAfter << " s after the wreck";
    }
}

TEST(MoveObject, FastBrushScoresAClosePassUnlessTheRideEnded) {
    // The speed has to be above 65, so 65 itself scores nothing. Going faster does not raise the
    // 20 points.
    struct Case {
        float speed;
        bool rideEndsAt005;
        float points;
    } cases[] = {{65, false, 0}, {65.1f, false, 20}, {65.1f, true, 0}, {120, false, 20}};
    for (const auto& c : cases) {
        TrafficFixture f;
        f.w.step(1.0f / 60);
        auto* v = f.place(TrafficFixture::vehicle(), {-40, 0, 2});
        f.w.step(1.0f / 60);
        ScrollTexture::bikeSpeedScroll = c.speed;
        v->OnCollisionEnter(touchBy(*f.bike));
        v->OnCollisionEnter(touchBy(*f.bike));
        f.run(0.05f);
        EXPECT_FLOAT_EQ(Manager::scorePoints, 0) << "not before 0.1 s";
        // Ends the ride between the touch and the payout, which must cancel points that are
        // already pending.
        if (c.rideEndsAt005) Manager::gameOver = true;
        f.run(0.1f);
        EXPECT_FLOAT_EQ(Manager::scorePoints, c.points) << c.speed;
        // Leaves time for a second payout, which the repeated contact above must not cause.
        f.run(0.5f);
        EXPECT_FLOAT_EQ(Manager::scorePoints, c.points) << "once";
    }
}

TEST(MoveObject, YoungVehicleRunningIntoAQueueVanishesAnOlderOneJoinsIt) {
    struct Case {
        // The two ages lie on either side of the limit without fixing its exact value.
        float age;
        bool joins;
    } cases[] = {{0.2f, false}, {0.3f, true}};
    for (const auto& c : cases) {
        TrafficFixture f;
        // Has a tag but no collider, so the only contact is the one delivered by hand once the
        // vehicle has reached its age.
        GameObject* stopped = f.w.create("stopped");
        stopped->tag = "carStop";
        auto* v = f.place(TrafficFixture::vehicle(), {-40, 0, 2});
        Ref<GameObject> ref(&v->gameObject());
        f.run(c.age);
        v->OnCollisionEnter(touchBy(*stopped));
        f.w.step(1.0f / 60);
        EXPECT_EQ(bool(ref), c.joins) << c.age;
        if (!c.joins) continue;
        EXPECT_TRUE(v->collisionStopEverything);
        // Taking over the tag makes this vehicle part of the queue, so the next one to run into it
        // is treated the same way.
        EXPECT_EQ(v->gameObject().tag, "carStop");
        auto* rb = v->gameObject().getComponent<Rigidbody>();
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_FALSE(rb->useGravity());
    }
}

// Uses real physics contacts from start to end. The first vehicle drives 20 units to the trigger
// and stops, and the second, 15 units behind it, runs into its back.
TEST(MoveObject, QueueFormsBehindAVehicleStoppedForATrain) {
    TrafficFixture f;
    GameObject* stopper = f.w.create("CarStopperForTrain");
    stopper->transform().setPosition({-60, 1, 2});
    auto* trig = stopper->addComponent<BoxCollider>();
    // A trigger reports the overlap without blocking, so the stop has to come from the vehicle's
    // own reaction.
    trig->setTrigger(true);
    trig->setSize({1, 2, 4});
    auto* first = f.place(TrafficFixture::vehicle(), {-40, 0, 2});
    auto* second = f.place(TrafficFixture::vehicle(), {-25, 0, 2});
    f.run(5);
    EXPECT_TRUE(first->stopMassColliding) << "stopped at the crossing";
    ASSERT_TRUE(second->gameObject().alive());
    EXPECT_TRUE(second->stopMassColliding) << "stopped behind the first";
    EXPECT_EQ(second->gameObject().tag, "carStop");
    // The bodies are 4.4 units long, so centres 4 to 6 apart mean the vehicles stand nose to tail.
    float gap = second->transform().position().x - first->transform().position().x;
    EXPECT_GT(gap, 4);
    EXPECT_LT(gap, 6);
    // A vehicle placed straight into the queue disappears.
    auto* dropped =
        f.place(TrafficFixture::vehicle(), second->transform().position() + Vec3{3, 0, 0});
    Ref<GameObject> ref(&dropped->gameObject());
    f.run(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(first->gameObject().alive());
}

TEST(MoveObject, FloatingOriginPutsItAtItsOffsetFromTheRider) {
    TrafficFixture f;
    f.riderAt(-3600);
    auto* v = f.place(TrafficFixture::vehicle(), {-3700, 0, 6});
    f.w.step(1.0f / 60);
    // The rider jumps before the vehicle is told. Subtracting the new rider position would give
    // -3700, so the -100 has to come from the offset held before the jump.
    f.riderAt(0);
    v->ResetPos_FloatingPrecision_Cars();
    // The tolerance covers the one frame driven, 10 / 60 or about 0.17 units.
    EXPECT_NEAR(v->transform().position().x, -100, 0.2f);
    EXPECT_FLOAT_EQ(v->transform().position().z, 6);
    // The start position is not moved along with the vehicle; it keeps the old coordinates.
    EXPECT_NEAR(v->startPos.x, -3700, 0.2f);
}
