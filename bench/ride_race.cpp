// A bot Race of 120 s of game time with a fixed seed, headless: simulated seconds per wall
// second, the most objects alive at once, and the process's peak memory. With a display (a
// desktop or Xvfb), also 30 s of the same ride in the window, uncapped: frame times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Manager.h"
#include "world/WorldFigures.h"

using namespace ls;

namespace {

void BM_BotRace120s(benchmark::State& state) {
    log::setQuiet(true);
    double simPerWall = 0, km = 0, objects = 0;
    for (auto _ : state) {
        char tmpl[] = "/tmp/lanesplit-bench-XXXXXX";
        std::string dir = mkdtemp(tmpl);
        app::Config cfg;
        cfg.headless = true;
        cfg.options["bot"] = "";
        cfg.options["mode"] = "race";
        cfg.seed = 11;
        cfg.dataDir = dir;
        cfg.storeFile = "lanesplit.db";
        Manager::run = {};
        WorldFigures::reset();
        {
            World w;
            app::prepare(cfg, w);
            w.loadSceneNow("Desert");
            auto t0 = std::chrono::steady_clock::now();
            double end = w.time().time + 120;
            while (w.time().time < end - 1e-6) w.step(cfg.frameDt);
            double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            simPerWall = 120 / wall;
            km = std::max(Manager::run.furthestKm, Manager::distance);
            objects = double(WorldFigures::live_objects_max);
        }
        SettingsStore::close();
        std::filesystem::remove_all(dir);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["sim_s_per_wall_s"] = simPerWall;
    state.counters["live_objects_max"] = objects;
    state.counters["distance_km"] = km;
    state.counters["peak_rss_mb"] = double(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_BotRace120s)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BotRaceWindowed30s(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    log::setQuiet(true);
    for (auto _ : state) {
        char tmpl[] = "/tmp/lanesplit-bench-XXXXXX";
        std::string dir = mkdtemp(tmpl);
        app::Config cfg;
        cfg.scene = "Desert";  // straight into the ride, past the splash and the garage
        cfg.options["bot"] = "";
        cfg.options["mode"] = "race";
        cfg.seed = 11;
        cfg.seconds = 30;
        cfg.fps = 0;
        cfg.dataDir = dir;
        cfg.storeFile = "lanesplit.db";
        Manager::run = {};
        app::run(cfg);
        SettingsStore::close();
        std::filesystem::remove_all(dir);
    }
    const nlohmann::json& s = app::summary();
    state.counters["frame_ms_median"] = s.value("frame_ms_median", 0.0);
    state.counters["frame_ms_p99"] = s.value("frame_ms_p99", 0.0);
    state.counters["draw_calls"] = s.value("draw_calls", 0.0);
    state.counters["peak_rss_mb"] = s.value("peak_rss_mb", 0.0);
}
BENCHMARK(BM_BotRaceWindowed30s)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
