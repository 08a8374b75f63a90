// The ride's physics cost: one headless frame of the BikeLab ride (bike, wheels, road), and the
// tuning figures of the scripted ride as counters.
#include <benchmark/benchmark.h>

#include "bike/BikeControl.h"
#include "content/scenes/bikelab.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

void startLab(ls::World& w) {
    ls::log::setQuiet(true);
    ls::app::Config cfg;
    cfg.headless = true;
    cfg.dataDir = "/tmp/lanesplit-bench";
    ls::app::prepare(cfg, w);
    ls::SettingsStore::openInMemory();
    w.loadSceneNow("BikeLab");
}

// A frame at 60 Hz with the bike at speed: its fixed steps, behaviours and the physics.
void BM_BikeLabFrame(benchmark::State& state) {
    ls::World w;
    startLab(w);
    w.run(8.0f);
    for (auto _ : state) w.step(1.0f / 60.0f);
    state.counters["speed"] = ls::BikeControl::Instance ? ls::BikeControl::Instance->speed : 0;
}
BENCHMARK(BM_BikeLabFrame)->Unit(benchmark::kMicrosecond);

// The whole scripted ride (25 s of throttle, 5 s coasting), with its figures.
void BM_BikeLabRide(benchmark::State& state) {
    for (auto _ : state) {
        ls::World w;
        startLab(w);
        w.run(content::kBikeLabThrottleSeconds + content::kBikeLabCoastSeconds);
    }
    const auto& f = content::bikeLabFigures();
    state.counters["time_to_100_s"] = f.timeTo100;
    state.counters["top_speed"] = f.topSpeed;
    state.counters["gear_changes"] = f.gearChanges;
    state.counters["coast_speed_after_5s"] = f.coastSpeed;
}
BENCHMARK(BM_BikeLabRide)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
