#include "platform/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ls::app {
namespace {

struct SceneReg {
    std::string name;
    int index;
    SceneBuilder builder;
};
std::vector<SceneReg>& sceneRegs() {
    static std::vector<SceneReg> r;
    return r;
}
std::vector<std::function<void(const Config&, World&)>>& startHooks() {
    static std::vector<std::function<void(const Config&, World&)>> h;
    return h;
}
std::vector<std::function<void(nlohmann::json&)>>& summaryHooks() {
    static std::vector<std::function<void(nlohmann::json&)>> h;
    return h;
}
Runner& windowRunner() {
    static Runner r;
    return r;
}
struct ExtraOption {
    std::string flag, valueName, help;
    std::function<std::string(const std::string&)> check;
};
std::vector<ExtraOption>& extraOptions() {
    static std::vector<ExtraOption> o;
    return o;
}
const ExtraOption* findExtraOption(const std::string& flag) {
    for (const auto& o : extraOptions())
        if (o.flag == flag) return &o;
    return nullptr;
}

Config gConfig;
bool gQuit = false;

bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && !s.empty();
}
bool parseInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0' && !s.empty();
}

}  // namespace

SceneRegistration::SceneRegistration(const std::string& name, int index, SceneBuilder b) {
    sceneRegs().push_back({name, index, std::move(b)});
}

void registerAllScenes(World& world) {
    for (auto& r : sceneRegs()) world.registerScene(r.name, r.index, r.builder);
}

OptionRegistration::OptionRegistration(std::string flag, std::string valueName, std::string help,
                                       std::function<std::string(const std::string&)> check) {
    extraOptions().push_back(
        {std::move(flag), std::move(valueName), std::move(help), std::move(check)});
}

StartHook::StartHook(std::function<void(const Config&, World&)> fn) {
    startHooks().push_back(std::move(fn));
}
SummaryHook::SummaryHook(std::function<void(nlohmann::json&)> fn) {
    summaryHooks().push_back(std::move(fn));
}

nlohmann::json& summary() {
    static nlohmann::json j = nlohmann::json::object();
    return j;
}
const Config& config() {
    return gConfig;
}

std::string usage() {
    std::string extra;
    for (const auto& o : extraOptions()) {
        std::string head = "  " + o.flag + " " + o.valueName;
        head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
        extra += head + o.help + "\n";
    }
    return "Usage: lanesplit [options]\n"
           "Ride a motorbike through traffic on an endless desert highway.\n\n"
           "Options:\n"
           "  --scene NAME        start in scene NAME (default: the first scene)\n"
           "  --headless          no window and no audio device, fixed frame time\n"
           "  --seconds N         run N seconds of game time, then quit\n"
           "  --seed N            seed of the random draws (default 1)\n"
           "  --data-dir DIR      keep the saved game in DIR\n"
           "  --summary           print a JSON summary at exit\n"
           "  --bot               let an autopilot ride\n"
           "  --mode MODE         race, demolition or city for the next ride\n"
           "  --screenshot FILE   write a PNG of the frame at --at seconds\n"
           "  --at SECONDS        when to take the screenshot (default 1)\n"
           "  --warp SECONDS      in a window, run this much game time undrawn first\n"
           "  --lang en|zh        display language (default: the system's)\n"
           "  --sdk grant|refuse|interactive  how the stand-in advert SDK answers videos\n"
           "                      (default: interactive in a window, grant headless)\n"
           "  --width N --height N --fullscreen  window size\n"
           "  --fps N             frame cap (default 60; 0 uncapped)\n"
           "  --bench             add the scene's benchmark load\n"
           "  --count-frames N    in a window, draw N frames at a fixed 1/60 s after 60 of\n"
           "                      warm-up, then quit (under callgrind only those are counted)\n" +
           extra +
           "  --version           print the version\n"
           "  --help              print this text\n";
}

bool parseArgs(int argc, char** argv, Config& c, std::string& message, int& exitCode) {
    auto bad = [&](const std::string& m) {
        message = "lanesplit: " + m + "\nTry 'lanesplit --help'.";
        exitCode = 2;
        return false;
    };
    bool sawScreenshotAt = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            message = usage();
            exitCode = 0;
            return false;
        } else if (a == "--version") {
            message = "lanesplit " + device::appVersion();
            exitCode = 0;
            return false;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--summary") {
            c.summary = true;
        } else if (a == "--bot") {
            c.bot = true;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--bench") {
            c.bench = true;
        } else if (a == "--scene" || a == "--data-dir" || a == "--screenshot" || a == "--lang" ||
                   a == "--sdk" || a == "--mode") {
            if (!value(v)) return bad(a + " needs a value");
            if (a == "--scene") c.scene = v;
            if (a == "--data-dir") c.dataDir = v;
            if (a == "--screenshot") c.screenshot = v;
            if (a == "--lang") {
                if (v != "en" && v != "zh") return bad("--lang takes en or zh");
                c.lang = v;
            }
            if (a == "--sdk") {
                if (v != "grant" && v != "refuse" && v != "interactive")
                    return bad("--sdk takes grant, refuse or interactive");
                c.sdk = v;
            }
            if (a == "--mode") {
                if (v != "race" && v != "demolition" && v != "city")
                    return bad("--mode takes race, demolition or city");
                c.mode = v;
            }
        } else if (a == "--seconds" || a == "--at" || a == "--warp") {
            float f;
            if (!value(v) || !parseFloat(v, f) || f < 0) return bad(a + " needs a number >= 0");
            if (a == "--seconds")
                c.seconds = f;
            else if (a == "--warp")
                c.warp = f;
            else {
                c.screenshotAt = f;
                sawScreenshotAt = true;
            }
        } else if (a == "--seed" || a == "--width" || a == "--height" || a == "--fps" ||
                   a == "--count-frames") {
            long long n;
            if (!value(v) || !parseInt(v, n) || n < 0) return bad(a + " needs a whole number >= 0");
            if (a == "--seed") c.seed = static_cast<std::uint64_t>(n);
            if (a == "--width") c.width = static_cast<int>(std::max(160ll, std::min(n, 16384ll)));
            if (a == "--height") c.height = static_cast<int>(std::max(120ll, std::min(n, 16384ll)));
            if (a == "--fps") c.fps = static_cast<int>(std::min(n, 1000ll));
            if (a == "--count-frames") c.countFrames = static_cast<int>(std::min(n, 1000000ll));
        } else if (const ExtraOption* o = findExtraOption(a)) {
            if (!value(v)) return bad(a + " needs a value");
            if (o->check)
                if (std::string why = o->check(v); !why.empty()) return bad(a + ": " + why);
            c.extra[a] = v;
        } else {
            return bad("unknown option " + a);
        }
    }
    if (!c.screenshot.empty() && !sawScreenshotAt) c.screenshotAt = 1.0f;
    return true;
}

void prepare(const Config& cfg, World& world) {
    gConfig = cfg;
    gQuit = false;
    device::setHeadless(cfg.headless);
    device::setScreen(cfg.width, cfg.height, 96);
    if (!cfg.dataDir.empty()) device::setDataDir(cfg.dataDir);
    if (!cfg.lang.empty()) device::overrideLanguage(cfg.lang);
    Random::seed(cfg.seed);
    SettingsStore::open(device::dataDir() + "/lanesplit.db");
    registerAllScenes(world);
    for (auto& h : startHooks()) h(cfg, world);
}

static std::string firstScene(World& world, const Config& cfg) {
    if (!cfg.scene.empty()) return cfg.scene;
    for (int i = 0; i < 64; ++i) {
        std::string n = world.sceneNameAt(i);
        if (!n.empty()) return n;
    }
    return "";
}

bool startFirstScene(World& world, const Config& cfg) {
    std::string s = firstScene(world, cfg);
    if (s.empty() || !world.hasScene(s)) {
        log::error("no scene named '" + s + "'");
        return false;
    }
    world.loadSceneNow(s);
    return true;
}

int runHeadless(const Config& cfg, World& world) {
    auto t0 = std::chrono::steady_clock::now();
    if (!startFirstScene(world, cfg)) {
        std::fprintf(stderr, "lanesplit: no scene named '%s'\n", cfg.scene.c_str());
        return 2;
    }
    float seconds = cfg.seconds > 0 ? cfg.seconds : 10.0f;
    double endGame = world.time().time + seconds;
    // Paused time still ends the run after as much real (simulated) time.
    double endReal = world.time().realtime + seconds * 4 + 60;
    while (!gQuit && world.time().time < endGame - 1e-6 && world.time().realtime < endReal)
        world.step(cfg.frameDt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    nlohmann::json s = finishSummary(world, wall);
    if (cfg.summary) std::cout << s.dump(2) << std::endl;
    return 0;
}

void setWindowRunner(Runner r) {
    windowRunner() = std::move(r);
}
bool hasWindowRunner() {
    return bool(windowRunner());
}

int run(const Config& cfg) {
    World world;
    prepare(cfg, world);
    if (!cfg.headless) {
        if (hasWindowRunner()) return windowRunner()(cfg, world);
        log::warn("this build has no window yet: running headless");
        Config c = cfg;
        c.headless = true;
        device::setHeadless(true);
        gConfig = c;
        return runHeadless(c, world);
    }
    return runHeadless(cfg, world);
}

void requestQuit() {
    gQuit = true;
}
bool quitRequested() {
    return gQuit;
}

nlohmann::json finishSummary(World& world, double wallSeconds) {
    nlohmann::json& s = summary();
    s["scene"] = world.activeScene().name;
    s["frames"] = world.time().frameCount;
    s["game_seconds"] = world.time().time;
    s["wall_seconds"] = wallSeconds;
    s["headless"] = gConfig.headless;
    s["seed"] = gConfig.seed;
    for (auto& h : summaryHooks()) h(s);
    s["log_errors"] = log::errorCount();
    return s;
}

}  // namespace ls::app
