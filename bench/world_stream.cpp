// The desert world alone: a kinematic rider at 150 km/h on lane 2 for 240 s of game time with
// streaming scenery, traffic and three floating-origin shifts, headless. Reports simulated
// seconds per wall second and the figures of the ride.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/desert_world.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/instantFinder.h"

using namespace ls;

namespace {

constexpr float kSpeed = 150;

struct SteadyRider : Behaviour {
    void FixedUpdate() override {
        Vec3 p = transform().position();
        transform().setPosition({p.x - kSpeed / 2.7f * Time::fixedDeltaTime(), p.y, p.z});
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

// After the road scroller, which finds no bike controller on this rider.
struct SpeedPublisher : Behaviour {
    void Update() override { ScrollTexture::bikeSpeedScroll = kSpeed; }
};

void BM_WorldStream240s(benchmark::State& state) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    double simPerWall = 0;
    for (auto _ : state) {
        World w;
        Random::seed(5);
        physics::attach(w);
        w.registerScene("Desert", 1, [](World& sw) {
            GameObject* bike = sw.create("Motorbike1");
            bike->tag = "bike";
            bike->transform().setPosition({0, 0.6f, 2});
            bike->addComponent<Rigidbody>()->isKinematic = true;
            bike->addComponent<BoxCollider>()->size = {2, 1.2f, 0.8f};
            content::DesertWorldRefs refs;
            refs.moto1 = bike;
            content::buildDesertWorld(sw, refs);
            bike->addComponent<SteadyRider>();
            sw.create("speed")->addComponent<SpeedPublisher>();
        });
        w.loadSceneNow("Desert");
        auto t0 = std::chrono::steady_clock::now();
        w.run(240);
        simPerWall = 240 / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["sim_s_per_wall_s"] = simPerWall;
    state.counters["vehicles_spawned"] = double(WorldFigures::vehicles_spawned);
    state.counters["pieces_spawned"] = double(WorldFigures::pieces_spawned);
    state.counters["origin_shifts"] = double(WorldFigures::origin_shifts);
    state.counters["live_objects_max"] = double(WorldFigures::live_objects_max);
}
BENCHMARK(BM_WorldStream240s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
