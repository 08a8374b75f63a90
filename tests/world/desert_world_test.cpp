#include <gtest/gtest.h>

#include <algorithm>

#include "bike/BikeControl.h"
#include "content/world/ground.h"
#include "fixture.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "steady_ride.h"
#include "traffic/MoveObject.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"
#include "world/playerPosition.h"

using namespace ls;

TEST(DesertWorld, StreamsAndShiftsWithAFlatObjectCount) {
    RideFixture f(3);
    f.w.destroy(f.bike);
    f.w.destroy(&f.road->gameObject());
    physics::attach(f.w);
    // Not the first ride on this computer, whose long gentle start would make the first minute
    // the quietest by far.
    SettingsStore::setInt(keys::firstRideDone, 1);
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

namespace {

// Whether the point (x, z) of a mesh's plane lies on one of its triangles (seen from above).
bool covers(const Mesh& m, float x, float z) {
    for (const auto& idx : m.submeshes)
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vec3 a = m.positions[idx[i]], b = m.positions[idx[i + 1]], c = m.positions[idx[i + 2]];
            auto side = [&](Vec3 p, Vec3 q) {
                return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x);
            };
            float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
        }
    return false;
}

}  // namespace

// At quality 1 the asphalt and the shoulders tile the road's width, in both pieces of the road
// (near the rider and ahead of the cut) and across the cut: no crack where the sand would show
// through. Only the thin lines lie over asphalt (a long thin strip of asphalt costs a software
// rasteriser more than the few pixels drawn twice under a line).
TEST(DesertWorld, TheUntexturedRoadIsCoveredOnceAcrossItsWidth) {
    const int before = QualitySettings::level();
    QualitySettings::setLevel(1, false);
    World w;
    content::Ground g = content::buildGround(w);
    auto meshOf = [&](const char* name) -> const Mesh& {
        Transform* t = name ? g.road->transform().find(name) : &g.road->transform();
        return *t->gameObject().getComponent<MeshRenderer>()->mesh;
    };
    const Mesh* roads[] = {&meshOf(nullptr), &meshOf("road ahead")};
    const Mesh* paints[] = {&meshOf("paint"), &meshOf("paint ahead")};
    auto onAny = [](const Mesh* const(&ms)[2], float x, float z) {
        return covers(*ms[0], x, z) || covers(*ms[1], x, z);
    };
    constexpr float kStep = 0.005f;
    int gaps = 0, twice = 0;
    for (float x : {-300.0f, -90.0f, 0.0f, 211.3f})
        for (float z = -8.9975f; z < 9.0f; z += kStep) {
            bool asphalt = onAny(roads, x, z);
            // The lane dashes scroll over the asphalt; only the solid paint is meant to replace it.
            bool dashLane = std::abs(std::abs(z) - 4.0f) < 0.1f;
            bool painted = !dashLane && onAny(paints, x, z);
            gaps += !asphalt && !painted && !dashLane;
            twice += asphalt && painted;
            if (dashLane) {
                EXPECT_TRUE(asphalt) << "asphalt under the dashes at z = " << z;
            }
        }
    EXPECT_EQ(gaps, 0) << "samples with neither asphalt nor paint";
    // Four cuts at x. Under paint: the two edge lines (0.28 each), the two centre lines (0.16
    // each) and the shoulders' 3 cm tucks, 0.94 m in all; a tyre track or a doubled piece more
    // would show.
    EXPECT_NEAR(float(twice) * kStep / 4, 0.94f, 0.03f)
        << "metres of asphalt under solid paint across the road";
    QualitySettings::setLevel(before, false);
}
