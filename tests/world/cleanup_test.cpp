/*
 * Checks how scenery is removed around a rider travelling toward -x, how the road and the recorded
 * rider position follow the bike, and how trigger volumes remove objects or reload the scene. Each
 * test, or each table row, builds its own ride fixture, places objects, steps the world and looks
 * at what is left. Crash flags freeze the clean-up, the road and the recorded position. Removal is
 * observed through Ref handles, which turn false once their object is destroyed.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/physics.h"
#include "world/destroyBuildings.h"
#include "world/objectsOverlapDestroy.h"
#include "world/respawner.h"

using namespace ls;

namespace {
// Built on the first call and then shared, so the table's rows instantiate copies of one template
// in their separate worlds.
TemplateRef piece() {
    static TemplateRef t = makeTemplate(
        "Building_Generic", [](GameObject& root) { root.addComponent<destroyBuildings>(); });
    return t;
}
}  // namespace

// Offsets are relative to a rider at -1000, and positive means behind. Both limits are inclusive:
// a piece at -985 stays and one at -984.99 goes. After a crash nothing is removed at either end.
TEST(Cleanup, PiecesLiveFrom15BehindTo360Ahead) {
    struct Case {
        float offset;
        bool crashed;
        bool stays;
    } cases[] = {
        {15, false, true}, {15.01f, false, false}, {-360, false, true}, {-360.01f, false, false},
        {0, false, true},  {15.01f, true, true},   {-400, true, true},
    };
    for (const auto& c : cases) {
        RideFixture f;
        f.riderAt(-1000);
        f.road->userCrash = c.crashed;
        GameObject* p = f.w.instantiate(piece(), {-1000 + c.offset, 0, 19}, kIdentity);
        // Taken before the step, since the raw pointer can't be tested once the piece may have
        // been destroyed.
        Ref<GameObject> ref(p);
        f.w.step(1.0f / 60);
        EXPECT_EQ(bool(ref), c.stays) << "offset " << c.offset << (c.crashed ? " crashed" : "");
    }
}

TEST(Cleanup, CityMapPiecesDropTheirCleanUp) {
    RideFixture f;
    f.w.registerScene("A_MainMap", 2, [](World&) {});
    // Loaded before the piece is made, so that the piece's component starts up with this scene
    // current.
    f.w.loadSceneNow("A_MainMap");
    GameObject* p = f.w.instantiate(piece(), {5000, 0, 19}, kIdentity);
    Ref<GameObject> ref(p);
    f.w.step(1.0f / 60);
    f.w.step(1.0f / 60);
    EXPECT_TRUE(ref) << "the piece stays";
    EXPECT_EQ(p->getComponent<destroyBuildings>(), nullptr) << "without its clean-up";
}

TEST(Cleanup, RoadFollowsTheRiderUnlessCrashed) {
    RideFixture f;
    f.road->transform().setPosition({0, -0.1f, 3});
    f.riderAt(-500);
    f.w.step(1.0f / 60);
    // The road keeps 10 behind the rider in x, -500 + 10 = -490, while its own y and z are left
    // alone.
    EXPECT_TRUE(approx(f.road->transform().position(), {-490, -0.1f, 3}));
    f.road->userCrash = true;
    f.riderAt(-600);
    f.w.step(1.0f / 60);
    // Without the crash flag it would have moved on to -590.
    EXPECT_FLOAT_EQ(f.road->transform().position().x, -490);
}

TEST(Cleanup, RiderPositionFreezesWhileCrashed) {
    RideFixture f;
    f.riderAt(-100);
    f.w.step(1.0f / 60);
    f.pp->userCrashPP = true;
    f.bike->transform().setPosition({-150, 1, 2});
    f.w.step(1.0f / 60);
    EXPECT_FLOAT_EQ(f.pp->playerPosXstatic, -100);
    // Once the flag is cleared, the next step catches up with wherever the bike is now, with no
    // need for it to move again.
    f.pp->userCrashPP = false;
    f.w.step(1.0f / 60);
    EXPECT_FLOAT_EQ(f.pp->playerPosXstatic, -150);
    EXPECT_TRUE(approx(f.pp->playerPosStatic, {-150, 1, 2}));
}

// Sets up three building and mover pairs 100 apart, far enough that only the two in a pair
// overlap. The mover's tag decides the outcome: a bridge costs the building, a tram is itself
// removed, and a bike changes nothing.
TEST(Cleanup, BridgeLandingOnABuildingRemovesTheBuildingAndATramIsRemovedInstead) {
    RideFixture f;
    physics::attach(f.w);
    auto building = [&](Vec3 at) {
        GameObject* b = f.w.create("Building_Generic(Clone)");
        b->transform().setPosition(at);
        auto* trig = b->addComponent<BoxCollider>();
        trig->setTrigger(true);
        trig->setSize({10, 10, 10});
        b->addComponent<objectsOverlapDestroy>();
        return Ref<GameObject>(b);
    };
    auto mover = [&](const char* name, const char* tag, Vec3 at) {
        GameObject* o = f.w.create(name);
        o->tag = tag;
        o->transform().setPosition(at);
        auto* rb = o->addComponent<Rigidbody>();
        // Kinematic, so the mover neither falls nor gets pushed away and stays inside the
        // building's trigger.
        rb->setKinematic(true);
        o->addComponent<BoxCollider>(BoxDef{.size = {4, 4, 4}});
        return Ref<GameObject>(o);
    };
    auto b1 = building({0, 0, 19}), b2 = building({100, 0, 19}), b3 = building({200, 0, 19});
    auto bridge = mover("BridgeObj(Clone)", "bridge", {0, 0, 19});
    auto tram = mover("Tram", "tram", {100, 0, 19});
    auto rider = mover("Motorbike", "bike", {200, 0, 19});
    f.w.step(0.02f);
    f.w.step(0.02f);
    EXPECT_FALSE(b1) << "the bridge removes the building under it";
    EXPECT_TRUE(bridge);
    EXPECT_TRUE(b2);
    EXPECT_FALSE(tram) << "a tram running into a building is removed";
    EXPECT_TRUE(b3) << "the rider never removes scenery";
    EXPECT_TRUE(rider);
}

// The scene builder counts its own runs, so a reload shows as a second load. The body falls from
// -30 to the volume's top at -38 in under 1.3 s, well within the 120 steps (2.4 s).
TEST(Cleanup, CatchVolumeReloadsTheRideOnlyForTheRider) {
    struct Case {
        const char* tag;
        bool reloads;
    } cases[] = {{"bike", true}, {"Untagged", false}};  // the rider's bike; a wreck blown off
    for (const Case& c : cases) {
        RideFixture f;
        physics::attach(f.w);
        int loads = 0;
        f.w.registerScene("Desert", 1, [&](World& w) {
            ++loads;
            GameObject* catcher = w.create("catch");
            catcher->transform().setPosition({0, -40, 0});
            auto* box = catcher->addComponent<BoxCollider>();
            box->setTrigger(true);
            box->setSize({100, 4, 100});
            catcher->addComponent<respawner>();
            GameObject* falling = w.create("falling");
            falling->tag = c.tag;
            falling->transform().setPosition({0, -30, 0});
            falling->addComponent<Rigidbody>();
            falling->addComponent<SphereCollider>();
        });
        f.w.loadSceneNow("Desert");
        ASSERT_EQ(loads, 1);
        // Stops at the first reload, as the rebuilt scene drops a new body that would trigger
        // another. An untagged body runs all the steps and falls right through the volume.
        for (int i = 0; i < 120 && loads == 1; ++i) f.w.step(0.02f);
        EXPECT_EQ(loads, c.reloads ? 2 : 1) << c.tag;
    }
}
