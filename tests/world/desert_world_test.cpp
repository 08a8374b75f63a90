#include <gtest/gtest.h>

#include <algorithm>

#include "content/desert_world.h"
#include "fixture.h"
#include "platform/physics.h"
#include "traffic/MoveObject.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"
#include "world/instantFinder.h"
#include "world/playerPosition.h"

using namespace ls;

namespace {

// A rider without a bike model: a kinematic box tagged "bike" riding lane 2 at a steady speed,
// publishing its speed after the road scroller and shifting the world back as the bike does.
struct SteadyRider : Behaviour {
    float speed = 150;  // game speed units (km/h)
    void FixedUpdate() override {
        Vec3 p = transform().position();
        p.x -= speed / 2.7f * Time::fixedDeltaTime();
        transform().setPosition(p);
    }
    void Update() override {
        Vec3 p = transform().position();
        if (p.x > -3600) return;
        transform().setPosition({p.x + 3600, p.y, p.z});
        instantFinder::Instance->StartFind();
        instantFinder::Instance->StartFind_Cars();
        instantFinder::Instance->StartFind_Buildings_Alpha();
        EnvironmentSpawner::Instance->CleanSpawnerFor_FloatPrecision();
    }
};

// Publishes the rider's speed after the road scroller (which finds no bike controller here).
struct SpeedPublisher : Behaviour {
    float speed = 150;
    void Update() override { ScrollTexture::bikeSpeedScroll = speed; }
};

void buildScene(World& w) {
    GameObject* bike = w.create("Motorbike1");
    bike->tag = "bike";
    bike->transform().setPosition({0, 0.6f, 2});
    bike->addComponent<Rigidbody>()->isKinematic = true;
    bike->addComponent<BoxCollider>()->size = {2, 1.2f, 0.8f};
    content::DesertWorldRefs refs;
    refs.moto1 = bike;
    content::buildDesertWorld(w, refs);
    w.create("speed")->addComponent<SpeedPublisher>();
    bike->addComponent<SteadyRider>();
}

}  // namespace

TEST(DesertWorld, StreamsAndShiftsWithAFlatObjectCount) {
    RideFixture f(3);
    f.w.destroy(f.bike);
    f.w.destroy(&f.road->gameObject());
    physics::attach(f.w);
    f.w.registerScene("Desert", 1, buildScene);
    f.w.loadSceneNow("Desert");
    ASSERT_NE(playerPosition::Instance, nullptr);

    std::vector<std::size_t> perMinute;
    std::size_t peak = 0;
    for (int second = 1; second <= 240; ++second) {
        f.w.run(1.0f);
        peak = std::max(peak, f.w.objectCount());
        if (second % 60 == 0) {
            perMinute.push_back(peak);
            peak = 0;
        }
    }
    // 240 s at 150 km/h is 13,300 units: three shifts back by 3600.
    EXPECT_EQ(WorldFigures::origin_shifts, 3);
    EXPECT_GT(WorldFigures::vehicles_spawned, 150);
    EXPECT_GT(WorldFigures::pieces_spawned, 300);
    EXPECT_GE(WorldFigures::live_objects_max, std::int64_t(perMinute[0]) / 2);
    // Flat: the busiest later minute is no busier than the first by more than a quarter.
    for (std::size_t m = 1; m < perMinute.size(); ++m)
        EXPECT_LT(double(perMinute[m]), double(perMinute[0]) * 1.25) << "minute " << m + 1;

    float riderX = playerPosition::Instance->playerPosXstatic;
    EXPECT_GT(riderX, -3600);
    for (auto* p : f.w.findObjectsOfType<destroyBuildings>()) {
        float off = p->transform().position().x - riderX;
        EXPECT_TRUE(off <= 16 && off >= -361) << p->gameObject().name << " at " << off;
    }
    for (auto* p : f.w.findObjectsOfType<destroyBuildingsAlpha>()) {
        float off = p->transform().position().x - riderX;
        EXPECT_TRUE(off <= 16 && off >= -361) << p->gameObject().name << " at " << off;
    }
    int traffic = 0;
    for (auto* v : f.w.findObjectsOfType<MoveObject>()) {
        float off = v->transform().position().x - riderX;
        EXPECT_TRUE(off <= 16 && off >= -321) << v->gameObject().name << " at " << off;
        ++traffic;
    }
    EXPECT_GT(traffic, 5) << "traffic about";
}
