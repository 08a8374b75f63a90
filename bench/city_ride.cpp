// A bot ride of the city map with a fixed seed, headless: 120 s for the simulated seconds per
// wall second and the city's figures, then ten minutes sampled once a minute for the live-object
// count (first and last minute, and the most), with the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "content/city/CityHud.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/store.h"
#include "traffic/CityFigures.h"
#include "world/WorldFigures.h"

using namespace ls;

namespace {

// One bot ride with a data folder of its own. Construction leaves the city scene loaded and ready
// to step; destruction closes the store and deletes the folder.
struct CityRide {
    std::string dir;
    World w;
    app::Config cfg;
    CityRide() {
        log::setQuiet(true);
        char tmpl[] = "/tmp/lanesplit-bench-XXXXXX";
        // mkdtemp fills in the X's in place, so the template must be a writable array.
        dir = mkdtemp(tmpl);
        cfg.headless = true;
        cfg.options["bot"] = "";
        cfg.options["mode"] = "city";
        cfg.seed = 7;
        cfg.dataDir = dir;
        cfg.storeFile = "lanesplit.db";
        // The figures are static and outlive a world, so without the resets a ride would add to
        // the counts of the one before it.
        WorldFigures::reset();
        CityFigures::reset();
        app::prepare(cfg, w);
        w.loadSceneNow("A_MainMap");
    }
    ~CityRide() {
        // Closed first, so the folder isn't deleted under an open store file.
        SettingsStore::close();
        std::filesystem::remove_all(dir);
    }
    void ride(double seconds) {
        // Counts from the current game time, so repeated calls continue the same ride. The 1e-6
        // slack keeps rounding in the summed frame times from adding an extra frame.
        double end = w.time().time + seconds;
        while (w.time().time < end - 1e-6) w.step(cfg.frameDt);
    }
};

double peakMb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in KiB, so this yields MiB. It is the peak of the whole process,
    // including benchmarks run earlier in it.
    return double(ru.ru_maxrss) / 1024.0;
}

void BM_CityBotRide120s(benchmark::State& state) {
    double simPerWall = 0, km = 0;
    for (auto _ : state) {
        CityRide r;
        // The clock starts after the constructor, which keeps scene loading out of the rate: 120 s
        // ridden in 4 s of wall time gives 30.
        auto t0 = std::chrono::steady_clock::now();
        r.ride(120);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simPerWall = 120 / wall;
        km = content::city::CityHud::distanceKm;
    }
    state.counters["sim_s_per_wall_s"] = simPerWall;
    state.counters["distance_km"] = km;
    state.counters["chases_busted"] = double(CityFigures::chases_busted);
    state.counters["trains_passed"] = double(CityFigures::trains_passed);
    state.counters["peak_rss_mb"] = peakMb();
}
BENCHMARK(BM_CityBotRide120s)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CityBotRideTenMinutesLiveObjects(benchmark::State& state) {
    double first = 0, last = 0, most = 0;
    for (auto _ : state) {
        CityRide r;
        for (int minute = 1; minute <= 10; ++minute) {
            // The same world rides on through all ten samples, so objects that pile up show as a
            // rise from minute 1 to minute 10.
            r.ride(60);
            double n = double(r.w.objectCount());
            if (minute == 1) first = n;
            last = n;
            most = std::max(most, n);
        }
    }
    state.counters["live_objects_minute_1"] = first;
    state.counters["live_objects_minute_10"] = last;
    state.counters["live_objects_most"] = most;
    state.counters["peak_rss_mb"] = peakMb();
}
BENCHMARK(BM_CityBotRideTenMinutesLiveObjects)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
