// What recording a ride and racing its ghost cost: a 10-minute bot Race, headless, on frame
// times that wander like a window's (1/60 s +-25 %), with the recorder's hooks and the ghost's
// update timed on their own against the whole frame. Also the size of the recording it makes.
// Targets: recording <= 1 % of a ride frame and <= 300 KB for 10 minutes; the ghost <= 2 %.
// The frames here are headless, without drawing, so the shares are upper bounds of the shares
// of a drawn frame (the ghost's drawing is one small transparent batch: see ghost_triangles).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/rides.h"
#include "platform/store.h"
#include "replay/Ghost.h"
#include "replay/Recorder.h"
#include "ride/Manager.h"
#include "world/WorldFigures.h"

using namespace ls;
using Clock = std::chrono::steady_clock;

namespace {

// Forwards the world's calls to the recorder and times them.
struct TimedRecorder : EngineSystem {
    replay::Recorder& r = replay::Recorder::instance();
    double seconds = 0;
    template <class Fn>
    void timed(Fn fn) {
        const auto t0 = Clock::now();
        fn();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    void sceneLoading(const std::string& n) override { r.sceneLoading(n); }
    void sceneLoaded() override { r.sceneLoaded(); }
    void beginFrame(float dt) override {
        timed([&] { r.beginFrame(dt); });
    }
    void lateFrame(float dt) override {
        timed([&] { r.lateFrame(dt); });
    }
};

struct Run {
    std::string dir;
    app::Config cfg;
    Run() {
        log::setQuiet(true);
        char tmpl[] = "/tmp/lanesplit-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        cfg.headless = true;
        cfg.options["bot"] = "";
        cfg.options["mode"] = "race";
        cfg.dataDir = dir;
        cfg.storeFile = "lanesplit.db";
    }
    ~Run() {
        SettingsStore::close();
        std::filesystem::remove_all(dir);
    }
};

void BM_RecordTenMinuteRace(benchmark::State& state) {
    double share = 0, usPerFrame = 0, frameUs = 0, kb = 0, ghostShare = 0, ghostUs = 0;
    for (auto _ : state) {
        Run run;
        // The first ride: a best to race against, so the measured ride has its ghost. to race
        // against first, so the measured ride has its ghost.
        {
            run.cfg.seed = 4;
            Manager::run = {};
            WorldFigures::reset();
            World w;
            app::prepare(run.cfg, w);
            w.loadSceneNow("Desert");
            w.run(60);
            replay::Recorder::instance().finish();
        }
        const std::int64_t bestId = replay::Recorder::instance().lastId();
        run.cfg.seed = 11;
        Manager::run = {};
        WorldFigures::reset();
        World w;
        app::prepare(run.cfg, w);
        TimedRecorder timer;
        w.removeSystem(&timer.r);
        w.addSystem(&timer);
        w.loadSceneNow("Desert");
        replay::Ghost* ghost = replay::Ghost::Instance.get();
        if (ghost) ghost->setEnabled(false);  // updated below, under its own clock
        std::mt19937 jitter(3);
        std::uniform_real_distribution<float> dt(0.75f / 60, 1.25f / 60);
        double frames = 0, ghostSeconds = 0;
        const auto t0 = Clock::now();
        for (double end = w.time().time + 600; w.time().time < end;) {
            w.step(dt(jitter));
            if ((ghost = replay::Ghost::Instance.get())) {
                const auto g0 = Clock::now();
                ghost->setEnabled(false);
                ghost->Update();
                ghostSeconds += std::chrono::duration<double>(Clock::now() - g0).count();
            }
            ++frames;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        frameUs = wall / frames * 1e6;
        usPerFrame = timer.seconds / frames * 1e6;
        share = timer.seconds / wall * 100;
        ghostUs = ghostSeconds / frames * 1e6;
        ghostShare = ghostSeconds / wall * 100;
        // The bot's rides end and start again within the ten minutes: every recording of the
        // measured run (the written ones and the one still going), laid end to end.
        const replay::Recording* rec = timer.r.current();
        double bytes = rec ? double(replay::encode(*rec).size()) : 0;
        for (const RideStore::Info& i : RideStore::list())
            if (i.id != bestId) bytes += double(i.bytes);
        kb = bytes / 1024;
        state.counters["ride_frames"] = frames;
        state.counters["rides"] = double(RideStore::list().size());
        w.removeSystem(&timer);
    }
    state.counters["frame_us"] = frameUs;
    state.counters["recording_us_per_frame"] = usPerFrame;
    state.counters["recording_share_pct"] = share;
    state.counters["recording_kb_10min"] = kb;
    state.counters["ghost_us_per_frame"] = ghostUs;
    state.counters["ghost_share_pct"] = ghostShare;
}
BENCHMARK(BM_RecordTenMinuteRace)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
