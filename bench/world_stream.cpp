// The desert world alone: a kinematic rider at 150 km/h on lane 2 for 240 s of game time with
// streaming scenery, traffic and three floating-origin shifts, headless. Reports simulated
// seconds per wall second and the figures of the ride.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "tests/world/steady_ride.h"
#include "world/WorldFigures.h"

using namespace ls;

namespace {

constexpr float kSpeed = 150;

void BM_WorldStream240s(benchmark::State& state) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    double simPerWall = 0;
    for (auto _ : state) {
        World w;
        Random::seed(5);
        WorldFigures::reset();
        physics::attach(w);
        w.registerScene("Desert", 1, [](World& sw) { steady::buildRide(sw, kSpeed); });
        w.loadSceneNow("Desert");
        auto t0 = std::chrono::steady_clock::now();
        w.run(240);
        simPerWall =
            240 / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
