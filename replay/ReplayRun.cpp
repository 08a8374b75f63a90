// The recorder rides along every run (installed at start, its last ride written at quit);
// --replay, --ghost, --list-rides and --export-ride.
#include "replay/ReplayRun.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/rides.h"
#include "platform/store.h"
#include "replay/Ghost.h"
#include "replay/Recorder.h"
#include "replay/Replay.h"

namespace ls::replay {
namespace {

// Has no check of its own, unlike ghost below: the value may be an id, which loadRide can only
// look up once replayRide has opened the store.
const app::OptionRegistration replayOption({.name = "replay",
                                            .help = "replay a recorded ride (an id of "
                                                    "--list-rides or a ride file)",
                                            .valueName = "ID|FILE"});

// The check returns an empty string to accept the value and the message for the player to refuse
// it.
const app::OptionRegistration ghostOption(
    {.name = "ghost",
     .help = "race against the ride in FILE (an exported ride)",
     .valueName = "FILE",
     .check = [](const std::string& v) -> std::string {
         std::error_code ec;
         // With the error_code overload a path that cannot be examined counts as no file instead
         // of throwing.
         return std::filesystem::is_regular_file(v, ec) ? "" : "no ride file '" + v + "'";
     }});

// The early return also skips friendFile, so during a replay --ghost has no effect through this
// hook.
const app::StartHook installRecorder([](const app::Config& cfg, World& w) {
    if (Recorder::suppressed) return;  // a replay installs its own
    Recorder::instance().install(w);
    Ghost::friendFile = cfg.option("ghost");
});

const app::ExitHook finishRide([](World&) { Recorder::instance().finish(); });

// The store of the data folder, for the commands that only read it.
struct StoreOpen {
    // The folder must be set first, because the path of the store is built from device::dataDir()
    // on the next line. An empty cfg.dataDir leaves the folder as it is.
    explicit StoreOpen(const app::Config& cfg) {
        if (!cfg.dataDir.empty()) device::setDataDir(cfg.dataDir);
        SettingsStore::open(device::dataDir() + "/" + cfg.storeFile);
    }
    ~StoreOpen() { SettingsStore::close(); }
};

// Formats seconds since the epoch in UTC, whatever the local time zone: 0 gives
// 1970-01-01T00:00:00Z. A four-digit year takes 20 characters and the terminator, well inside the
// buffer.
std::string isoDate(std::int64_t t) {
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

int listRides(const app::Config& cfg) {
    StoreOpen store(cfg);
    for (const RideStore::Info& r : RideStore::list()) {
        nlohmann::json j = {{"id", r.id},     {"date", isoDate(r.date)},     {"mode", r.mode},
                            {"bike", r.bike}, {"distance_km", r.distanceKm}, {"score", r.score},
                            {"best", r.best}};
        std::cout << j.dump() << "\n";
    }
    std::cout.flush();
    return 0;
}

int exportRide(const app::Config& cfg, const std::string& id, const std::string& file) {
    StoreOpen store(cfg);
    // Digits only, and at most 18 of them: the largest such id, 999999999999999999, still fits a
    // long long, so std::stoll below cannot throw. It also keeps out "12abc", which std::stoll
    // would read as 12, and signs or spaces.
    const bool whole =
        !id.empty() && id.size() < 19 && id.find_first_not_of("0123456789") == std::string::npos;
    auto data = whole ? RideStore::recording(std::stoll(id)) : std::nullopt;
    if (!data) {
        std::fprintf(stderr, "lanesplit: no ride '%s' in %s\n", id.c_str(),
                     device::dataDir().c_str());
        return 2;
    }
    // Written beside and renamed over, so a failed write never leaves half a ride.
    const std::string tmp = file + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data->data(), std::streamsize(data->size()));
        if (!out.good()) {
            std::fprintf(stderr, "lanesplit: cannot write %s\n", file.c_str());
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return 2;
        }
    }
    // The stream went out of scope with the block above, so the file is closed before it is
    // renamed.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::fprintf(stderr, "lanesplit: cannot write %s: %s\n", file.c_str(),
                     ec.message().c_str());
        // Reuses ec, so it has to come after the message that prints the rename's error.
        std::filesystem::remove(tmp, ec);
        return 2;
    }
    return 0;
}

int replayRide(const app::Config& cfg) {
    std::optional<Recording> ride;
    std::string why;
    {
        // The store is open only inside this block: loadRide may need it to find an id, and it is
        // closed again before runReplay starts. The ride and the message live outside the block to
        // outlast it.
        StoreOpen store(cfg);
        ride = loadRide(cfg.option("replay"), why);
    }
    if (!ride) {
        std::fprintf(stderr, "lanesplit: %s\n", why.c_str());
        return 2;
    }
    return runReplay(cfg, *ride);
}

}  // namespace ls::replay
