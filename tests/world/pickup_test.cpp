/*
 * Sends bodies through coins and dialog zones and checks that the pickups react to the bike alone
 * and pay once. The fixture adds physics, a bike controller and a Manager to the small ride; a
 * test then places a trigger with the behaviour in question and slides a tagged body through it at
 * 10 units per second. Results are read from the static score and the zone's own flag. The speed a
 * zone judges is set on the controller, separately from how fast the body slides.
 */
#include <gtest/gtest.h>

#include "bike/BikeControl.h"
#include "fixture.h"
#include "platform/physics.h"
#include "ride/Manager.h"
#include "world/ScrollTexture.h"
#include "world/coinScript.h"
#include "world/deleteParticles.h"
#include "world/showDialog_JumpBonus.h"
#include "world/showDialog_SlowDown.h"

using namespace ls;

namespace {
struct PickupFixture : RideFixture {
    BikeControl* control = nullptr;
    PickupFixture() {
        physics::attach(w);
        // The score, the game-over flag and the scroll speed are static, so they would carry over
        // from the test before.
        Manager::scorePoints = 0;
        Manager::gameOver = false;
        ScrollTexture::bikeSpeedScrollScore = 0;
        control = bike->addComponent<BikeControl>();
        w.create("Manager")->addComponent<Manager>();
        w.step(1.0f / 60);
    }
    // A trigger box at `at` with behaviour T.
    template <class T>
    T* zone(Vec3 at, Vec3 size = {4, 4, 4}) {
        GameObject* z = w.create("zone");
        z->transform().setPosition(at);
        auto* box = z->addComponent<BoxCollider>();
        box->setTrigger(true);
        box->setSize(size);
        return z->addComponent<T>();
    }
    // A body with colliders at the given local offsets, tagged `tag`, sliding along +x.
    GameObject* mover(const char* tag, std::vector<Vec3> parts, Vec3 at) {
        GameObject* m = w.create(tag);
        m->tag = tag;
        m->transform().setPosition(at);
        auto* rb = m->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        for (Vec3 p : parts) {
            GameObject* c = w.create("part", &m->transform());
            // Trigger handlers are handed a collider, whose object is this part and not the body
            // above it, so each part needs the tag as well.
            c->tag = tag;
            c->transform().setLocalPosition(p);
            c->addComponent<SphereCollider>(SphereDef{.radius = 0.4f});
        }
        rb->setVelocity({10, 0, 0});
        return m;
    }
};
}  // namespace

TEST(Pickups, TwoCollidersOfTheBikeCollectACoinOnce) {
    PickupFixture f;
    auto* coin = f.zone<coinScript>({5, 1, 0}, {1, 3, 1});
    // The coin is expected to be destroyed, so its raw pointer can't be used afterwards; the Ref
    // turns false instead.
    Ref<GameObject> ref(&coin->gameObject());
    // Two colliders side by side enter the coin in the same physics step.
    f.mover("bike", {{0, 0.5f, 0}, {0, 1.5f, 0}}, {0, 0, 0});
    // One second at 10 units per second takes the body from x 0 to 10, right through the coin,
    // which spans 4.5 to 5.5.
    for (int i = 0; i < 60; ++i) f.w.step(1.0f / 60);
    EXPECT_FLOAT_EQ(Manager::scorePoints, 10);
    EXPECT_FALSE(ref);
}

TEST(Pickups, TrafficPassingThroughChangesNothing) {
    PickupFixture f;
    auto* coin = f.zone<coinScript>({5, 1, 0});
    auto* jump = f.zone<showDialog_JumpBonus>({5, 1, 10});
    auto* slow = f.zone<showDialog_SlowDown>({5, 1, 20});
    // Fast enough for the slow-down zone to fire, so only the missing bike tag can keep it quiet.
    f.control->speed = 100;
    // The zones are 4 wide and 10 apart in z, so each body crosses just one of them.
    for (float z : {0.0f, 10.0f, 20.0f}) f.mover("Untagged", {{0, 0, 0}}, {0, 1, z});
    for (int i = 0; i < 60; ++i) f.w.step(1.0f / 60);
    EXPECT_FALSE(coin->doOnce);
    EXPECT_TRUE(coin->gameObject().alive());
    EXPECT_FALSE(jump->showOnce);
    EXPECT_FALSE(slow->showOnce);
    EXPECT_FLOAT_EQ(Manager::scorePoints, 0);
}

// The handler is called directly, which makes the entry speed exact. The cases pin the limit as
// inclusive (64.9 misses, 65 fires) and show that entries below it don't use the zone up.
TEST(Pickups, SlowDownZoneFiresOnceAtSixtyFiveOrMore) {
    struct Case {
        std::vector<float> entrySpeeds;
        bool fired;
    } cases[] = {{{64.9f}, false}, {{65}, true}, {{40, 64.9f, 70}, true}, {{100, 100}, true}};
    for (const auto& c : cases) {
        PickupFixture f;
        auto* slow = f.zone<showDialog_SlowDown>({0, 0, 0});
        GameObject* bikePart = f.w.create("bike part");
        bikePart->tag = "bike";
        auto* col = bikePart->addComponent<SphereCollider>();
        int shown = 0;
        for (float s : c.entrySpeeds) {
            f.control->speed = s;
            bool before = slow->showOnce;
            slow->OnTriggerEnter(*col);
            // Counts the changes of showOnce from false to true, so a second showing would need
            // the flag to have been lowered in between.
            shown += !before && slow->showOnce;
        }
        EXPECT_EQ(slow->showOnce, c.fired);
        EXPECT_LE(shown, 1);
    }
}

// The rider crossing the zone twice at jump speed lands two clean jumps, but the zone pays its
// bonus only for the first.
TEST(Pickups, JumpZonePaysItsBonusOnceHoweverOftenTheRiderCrossesIt) {
    PickupFixture f;
    f.control->speed = 100;
    f.zone<showDialog_JumpBonus>({5, 1, 0});
    GameObject* m = f.mover("bike", {{0, 0, 0}}, {0, 1, 0});
    for (int pass = 0; pass < 2; ++pass) {
        m->transform().setPosition({0, 1, 0});
        for (int i = 0; i < 90; ++i) f.w.step(1.0f / 60);  // through the zone and 4 m past it
    }
    f.w.run(1.5f);
    EXPECT_FLOAT_EQ(Manager::scorePoints, 25);
}

TEST(Pickups, OneShotEffectsRemoveThemselvesAfterASecond) {
    RideFixture f;
    GameObject* fx = f.w.create("sparks");
    fx->addComponent<deleteParticles>();
    Ref<GameObject> ref(fx);
    // The two runs bracket the one-second life: still there at 0.95 s, gone by 1.05 s.
    f.w.run(0.95f);
    EXPECT_TRUE(ref);
    f.w.run(0.1f);
    EXPECT_FALSE(ref);
}
