/*
 * Checks the floating-origin reset, which moves the rider and the world forward by 3600 units once
 * the rider reaches x = -3600, and the fade-in of distant buildings. ShiftingRider moves the bike
 * in the physics step and triggers the reset from its frame update, in the order rider, scenery
 * and cars, spawner. The tests then compare distances to the rider, since absolute positions jump.
 * Objects that could be removed on the way are held by Ref, which tests false once its object is
 * gone.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/render.h"
#include "ride/Manager.h"
#include "tests/traffic/traffic_fixture.h"
#include "world/EnvironmentSpawner.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"
#include "world/instantFinder.h"

using namespace ls;

namespace {

// Rides toward -x at a steady speed in the physics step and runs the floating-origin reset the
// way the bike controller's frame step does, inside its own update.
struct ShiftingRider : Behaviour {
    float speed = 40;
    bool demolition = false;
    void FixedUpdate() override {
        Vec3 p = transform().position();
        p.x -= speed * Time::fixedDeltaTime();
        transform().setPosition(p);
    }
    void Update() override {
        Vec3 p = transform().position();
        // Reaching the line is enough to trigger the reset, and Demolition rides skip it
        // altogether.
        if (p.x <= -3600 && !demolition) {
            // Adding 3600 instead of setting x to 0 keeps the overshoot: -3600.4 becomes -0.4.
            transform().setPosition({p.x + 3600, p.y, p.z});
            instantFinder::Instance->StartFind();
            instantFinder::Instance->StartFind_Cars();
            instantFinder::Instance->StartFind_Buildings_Alpha();
            // The spawner remembers points in old coordinates. Left alone, they would lie some
            // 3600 units away from the moved rider.
            EnvironmentSpawner::Instance->CleanSpawnerFor_FloatPrecision();
            // A world without a Manager is allowed, so the call is guarded.
            if (Manager::Instance) Manager::Instance->CoolDriverFake();
        }
    }
};

// Registers RecalculatePath under its name and counts the calls, which shows whether the reset
// reaches a child object of a moved piece.
struct PathListener : Behaviour {
    int recalculated = 0;
    void Awake() override {
        defineMethod("RecalculatePath", [this] { ++recalculated; });
    }
};

TemplateRef buildingAlpha() {
    // Built once and shared by the tests. The material starts with a transparent shader, so a
    // later change to the opaque one can be observed.
    static TemplateRef t = makeTemplate("Building_Generic", [](GameObject& root) {
        MeshBuilder mb;
        mb.box({8, 10, 8}, {0.8f, 0.6f, 0.4f, 1}, {{0, 5, 0}});
        addMeshRenderer(root, mb.build("b"), Material::make({1, 1, 1, 1}, "Transparent/Diffuse"));
        root.addComponent<destroyBuildingsAlpha>();
    });
    return t;
}

}  // namespace

TEST(FloatingOrigin, EverythingKeepsItsPlaceAroundTheRider) {
    TrafficFixture f;
    f.road->userCrash = false;
    f.w.create("instantFinder")->addComponent<instantFinder>();
    auto* spawner = f.w.create("EnvironmentSpawner")->addComponent<EnvironmentSpawner>();
    spawner->minObjectsPerWave = spawner->maxObjectsPerWave = 0;  // no streaming here
    spawner->minWaveWait = spawner->maxWaveWait = 1000;
    auto* rider = f.bike->addComponent<ShiftingRider>();
    // Ten units before the line at 40 units/s, the reset comes after about 0.25 s, halfway through
    // the ride below.
    f.riderAt(-3590);

    TemplateRef plain =
        makeTemplate("Building_Plain", [](GameObject& r) { r.addComponent<destroyBuildings>(); });
    TemplateRef tram = makeTemplate("TramObject", [](GameObject& r) {
        r.addComponent<destroyBuildings>();
        GameObject* car = r.world().create("tram", &r.transform());
        car->addComponent<PathListener>();
    });
    struct Item {
        Ref<GameObject> obj;
        float offset;
    };
    std::vector<Item> items;
    for (float off : {-300.0f, -100.0f, -20.0f})
        items.push_back({f.w.instantiate(plain, {-3590 + off, 0, 19}, kIdentity), off});
    items.push_back({f.w.instantiate(buildingAlpha(), {-3590 - 200, 0.02f, -19}, kIdentity), -200});
    GameObject* tramPiece = f.w.instantiate(tram, {-3590 - 250, 0, 0}, kIdentity);
    items.push_back({tramPiece, -250});
    auto* car = f.place(TrafficFixture::vehicle(), {-3590 - 50, 0, -2});
    items.push_back({&car->gameObject(), -50});
    // Nonzero values, so the zeros expected at the end can come only from a reset.
    spawner->lastSpawnPos1 = spawner->spawnPos1New = {-3800, 0, 19};

    // Ride across the line; everything moves with the world, nothing is cleaned away.
    for (int i = 0; i < 30; ++i) f.w.step(1.0f / 60);
    EXPECT_EQ(WorldFigures::origin_shifts, 1);
    float riderX = f.bike->transform().position().x;
    EXPECT_GT(riderX, -20);
    EXPECT_NEAR(f.pp->playerPosXstatic, riderX, 1e-4f);
    for (auto& it : items) {
        ASSERT_TRUE(it.obj) << "offset " << it.offset << " was removed by the shift";
        float off = it.obj->transform().position().x - riderX;
        // Scenery stands still while the rider moves on; the car drives at 10 units/s. The shift
        // uses offsets measured a frame earlier: within one frame's travel.
        float moved = 0.5f * rider->speed;
        // The rider gains 20 units on the scenery, so an offset of -100 becomes -80. The car
        // drives 5 units the same way, so its -50 becomes -50 + 20 - 5 = -35.
        float expect = it.obj == &car->gameObject() ? it.offset + moved - 5 : it.offset + moved;
        EXPECT_NEAR(off, expect, 1.0f) << it.obj->name;
    }
    // Exactly one call: none would leave the tram on a path in old coordinates, and two would mean
    // the piece was handled twice.
    EXPECT_EQ(tramPiece->transform()
                  .find("tram")
                  ->gameObject()
                  .getComponent<PathListener>()
                  ->recalculated,
              1);
    EXPECT_TRUE(approx(spawner->lastSpawnPos1, kZero));
    EXPECT_TRUE(approx(spawner->spawnPos1New, kZero));
}

// A piece placed in the frame of the reset has not measured its offset yet; it must not land
// on the rider's spot in the middle of the road.
TEST(FloatingOrigin, APiecePlacedInTheFrameOfTheResetMovesBackWithTheWorld) {
    TrafficFixture f;
    TemplateRef plain =
        makeTemplate("Building_Plain", [](GameObject& r) { r.addComponent<destroyBuildings>(); });
    GameObject* piece = f.w.instantiate(plain, {-3900, 0, 19}, kIdentity);
    // Called directly after instantiate with no step between, so no frame has measured an offset.
    // The piece has to move by the full 3600, from -3900 to -300, and keep its z.
    piece->getComponent<destroyBuildings>()->ResetPos_FloatingPrecision();
    Vec3 at = piece->transform().position();
    EXPECT_NEAR(at.x, -300, 1e-3f);
    EXPECT_NEAR(at.z, 19, 1e-3f);
}

TEST(FloatingOrigin, DemolitionNeverShifts) {
    TrafficFixture f;
    f.w.create("instantFinder")->addComponent<instantFinder>();
    f.w.create("EnvironmentSpawner")->addComponent<EnvironmentSpawner>();
    auto* rider = f.bike->addComponent<ShiftingRider>();
    rider->demolition = true;
    f.riderAt(-3599);
    // One second at 40 units/s takes the rider from -3599 to about -3639, well past the line, so a
    // reset would have had its chance.
    f.w.run(1);
    EXPECT_EQ(WorldFigures::origin_shifts, 0);
    EXPECT_LT(f.bike->transform().position().x, -3600);
}

TEST(FadeIn, FarBuildingsFadeInNearOnesAreOpaqueAtOnce) {
    RideFixture f;
    f.riderAt(0);
    // The three distances bracket the limit: buildings 200 and 295 units ahead are opaque from the
    // first frame, while one at 300 has to fade in.
    auto* nearB = f.w.instantiate(buildingAlpha(), {-200, 0, 19}, kIdentity)
                      ->getComponent<destroyBuildingsAlpha>();
    auto* farB = f.w.instantiate(buildingAlpha(), {-300, 0, 19}, kIdentity)
                     ->getComponent<destroyBuildingsAlpha>();
    auto* edge = f.w.instantiate(buildingAlpha(), {-295, 0, -19}, kIdentity)
                     ->getComponent<destroyBuildingsAlpha>();
    const Shader* opaque = render::findShader("Mobile/Diffuse");
    auto shaderOf = [](destroyBuildingsAlpha* b) {
        return b->gameObject().getComponent<MeshRenderer>()->sharedMaterial()->shader;
    };
    auto alphaOf = [](destroyBuildingsAlpha* b) {
        return b->gameObject().getComponent<MeshRenderer>()->sharedMaterial()->color.a;
    };
    f.w.step(0.1f);
    EXPECT_TRUE(nearB->isAlphaBuildingOnStart);
    EXPECT_TRUE(edge->isAlphaBuildingOnStart);
    EXPECT_EQ(shaderOf(nearB), opaque);
    EXPECT_FALSE(farB->isAlphaBuildingOnStart);
    EXPECT_NE(shaderOf(farB), opaque);
    // Alpha grows by one per second, so a 0.1 s step gives 0.1, and the 0.4 s run below brings it
    // to 0.5.
    EXPECT_NEAR(alphaOf(farB), 0.1f, 1e-4f);
    f.w.run(0.4f, 0.1f);
    EXPECT_NEAR(alphaOf(farB), 0.5f, 1e-4f);
    f.w.run(0.5f, 0.1f);
    EXPECT_FLOAT_EQ(farB->alpha, 1);
    EXPECT_NE(shaderOf(farB), opaque) << "the opaque shader comes the frame after";
    f.w.step(0.1f);
    EXPECT_EQ(shaderOf(farB), opaque);
    // Each building fades its own copy of the material.
    EXPECT_NE(nearB->gameObject().getComponent<MeshRenderer>()->sharedMaterial(),
              farB->gameObject().getComponent<MeshRenderer>()->sharedMaterial());
}
