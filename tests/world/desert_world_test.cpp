#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "steady_ride.h"
#include "platform/physics.h"
#include "traffic/MoveObject.h"
#include "world/WorldFigures.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"
#include "world/playerPosition.h"
#include "bike/BikeControl.h"
#include "content/world/ground.h"
#include "platform/render.h"
#include "world/ScrollTexture.h"

using namespace ls;


TEST(DesertWorld, StreamsAndShiftsWithAFlatObjectCount) {
    RideFixture f(3);
    f.w.destroy(f.bike);
    f.w.destroy(&f.road->gameObject());
    physics::attach(f.w);
    f.w.registerScene("Desert", 1, [](World& w) { steady::buildRide(w, 150); });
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

namespace {
// Rides the fixture's bike toward -x at its controller's speed (2.7 speed units per unit/s).
struct SteadyBike : Behaviour {
    void FixedUpdate() override {
        Vec3 p = transform().position();
        p.x -= gameObject().getComponent<BikeControl>()->speed / 2.7f * Time::fixedDeltaTime();
        transform().setPosition(p);
    }
};
}  // namespace

TEST(DesertWorld, TheUntexturedRoadsPaintStaysPutWhileTheRoadFollowsTheRider) {
    QualitySettings::setLevel(1, false);
    RideFixture f;
    f.w.destroy(&f.road->gameObject());
    f.bike->transform().setEulerAngles({0, 270, 0});
    f.bike->addComponent<BikeControl>()->speed = 150;
    f.bike->addComponent<SteadyBike>();
    content::Ground g = content::buildGround(f.w);
    auto* scroll = f.w.create("scroller")->addComponent<ScrollTexture>();
    scroll->materials = g.scrolled;
    scroll->targetObject = scroll->moto1 = f.bike;
    Transform* paintAt = g.road->transform().find("paint");
    GameObject* paint = paintAt ? &paintAt->gameObject() : nullptr;
    ASSERT_NE(paint, nullptr) << "quality 1 draws the paint as geometry";
    ASSERT_EQ(g.scrolled[0]->mainTexture, nullptr);

    const float tile = 1.0f / (2.7f * 0.025f);
    auto dashPhase = [&] {
        float x = paint->transform().position().x;
        return x - std::floor(x / tile) * tile;
    };
    f.w.run(0.5f);
    float roadBefore = g.road->transform().position().x, before = dashPhase();
    f.w.run(1.3f);  // not a whole number of tiles at either the right or twice the speed
    EXPECT_LT(g.road->transform().position().x, roadBefore - 70) << "the road followed the rider";
    float drift = std::abs(dashPhase() - before);
    EXPECT_LT(std::min(drift, tile - drift), 0.3f) << "the dashes slid along the road";
}
