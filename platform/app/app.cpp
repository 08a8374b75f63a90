/*
 * Carries a run from the command line to its exit code. Registration objects fill the lists of
 * scenes, options and hooks; parseArgs turns argv into a Config, and run builds the World, calls
 * prepare and hands over to the window runner or to runHeadless. The headless loop advances
 * through stepFrame and afterStep until its time is up or quitRequested says so, then
 * finishSummary collects the figures. The lists, the active Config, the quit flags and the summary
 * are process-wide and outlive the World.
 */
#include "platform/app.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ls::app {
namespace {

// One scene waiting for a World: it is kept here until registerAllScenes hands it over.
struct SceneReg {
    std::string name;
    int index;
    SceneBuilder builder;
};
// A static inside a function is built on first use, so a registration object in another source
// file can push into it whatever order the static initialisers run in. The hook, option and runner
// accessors below rely on the same.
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
std::vector<std::function<void(World&)>>& exitHooks() {
    static std::vector<std::function<void(World&)>> h;
    return h;
}
// Empty means that stepFrame falls back to World::step.
FrameStepper& frameStepper() {
    static FrameStepper f;
    return f;
}
Runner& windowRunner() {
    static Runner r;
    return r;
}

// What config() returns: the defaults until prepare copies the run's configuration in. run
// replaces it once more when it falls back to headless.
Config gConfig;
// Cleared by prepare, unlike gSignal, so a signal that arrives during start-up still ends the run.
bool gQuit = false;
// A SIGINT, SIGTERM or SIGHUP (a closed terminal, a logout, a service stop): the game quits as
// when its window closes, ending the scene (its play time is counted) and saving.
volatile std::sig_atomic_t gSignal = 0;

// Only stores the number: a handler can interrupt any code, so logging or allocating here could
// deadlock. quitRequested picks the value up later.
extern "C" void onQuitSignal(int sig) {
    gSignal = sig;
}

// Before the window exists: SDL then keeps these handlers instead of installing its own. A
// second signal during the quit ends the process as it would have.
void catchQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // The default action comes back as the handler is entered, for that signal alone: a second
    // SIGINT ends the process, while a first SIGTERM after a SIGINT is still caught.
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// Registration order is also the order of the help lines and of the apply calls in prepare.
// parseArgs holds a pointer into this vector while it runs an option's check, so a check must not
// add options.
std::vector<Option>& addedOptions() {
    static std::vector<Option> o;
    return o;
}

// One week of game time: the longest run, warp or screenshot moment the command line takes.
constexpr double kMaxGameSeconds = 7 * 24 * 3600;

// A plain decimal: digits with at most one point, no sign, exponent, hex, inf or nan.
bool isDecimal(const std::string& s) {
    bool digits = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // At least one digit is needed: "5.", ".5" and "1.25" pass, while "" and "." do not.
    return digits;
}
// Sets no limit on the length, so callers must handle overflow themselves.
bool isWhole(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// %.15g drops trailing zeros: 604800.0 becomes "604800", where std::to_string would give
// "604800.000000".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

SceneRegistration::SceneRegistration(const std::string& name, int index, SceneBuilder b) {
    sceneRegs().push_back({name, index, std::move(b)});
}

void registerAllScenes(World& world) {
    for (auto& r : sceneRegs()) world.registerScene(r.name, r.index, r.builder);
}

OptionRegistration::OptionRegistration(Option option) {
    addOption(std::move(option));
}

StartHook::StartHook(std::function<void(const Config&, World&)> fn) {
    startHooks().push_back(std::move(fn));
}
SummaryHook::SummaryHook(std::function<void(nlohmann::json&)> fn) {
    summaryHooks().push_back(std::move(fn));
}

ExitHook::ExitHook(std::function<void(World&)> fn) {
    exitHooks().push_back(std::move(fn));
}

void setFrameStepper(FrameStepper stepper) {
    frameStepper() = std::move(stepper);
}
// A stepper replaces World::step altogether, so it has to advance the world itself.
void stepFrame(World& world, float realDt) {
    if (frameStepper())
        frameStepper()(world, realDt);
    else
        world.step(realDt);
}

// Nothing here empties it, so a key stays until it is overwritten. finishSummary adds its own keys
// and returns a copy.
nlohmann::json& summary() {
    static nlohmann::json j = nlohmann::json::object();
    return j;
}
const Config& config() {
    return gConfig;
}

// A flag that was given also yields "", so only has() tells it from an absent one.
std::string Config::option(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? "" : it->second;
}
bool Config::has(const std::string& name) const {
    return options.count(name) != 0;
}

// A repeated name keeps the first registration and silently drops the later one.
void addOption(Option option) {
    for (const Option& o : addedOptions())
        if (o.name == option.name) return;
    addedOptions().push_back(std::move(option));
}

std::string usage() {
    std::string added;
    for (const Option& o : addedOptions()) {
        std::string line = "  --" + o.name;
        if (!o.flag) line += " " + (o.valueName.empty() ? "VALUE" : o.valueName);
        // The help in a column from 22, wrapped before 80; a long option name gets a line
        // of its own.
        if (line.size() + 2 > 22) {
            // Reached from 21 characters on; a shorter line shares its row with the help and keeps
            // at least two spaces before it.
            added += line + "\n";
            line.clear();
        }
        std::size_t at = 0;
        while (at < o.help.size()) {
            // Pads the option text on the first row and, as line is cleared after each row, makes
            // a blank margin on the following ones.
            line.resize(22, ' ');
            std::size_t end = o.help.size();
            if (end - at > 80 - 22) {
                // Breaks at the last space within 58 characters, since 22 + 58 = 80. When a single
                // word is longer than that, the break moves to the next space after it, so the row
                // overruns instead of cutting the word.
                end = o.help.rfind(' ', at + 80 - 22);
                if (end == std::string::npos || end <= at) end = o.help.find(' ', at + 1);
                if (end == std::string::npos) end = o.help.size();
            }
            added += line + o.help.substr(at, end - at) + "\n";
            line.clear();
            // Steps over the space the row was broken at.
            at = end < o.help.size() ? end + 1 : end;
        }
        // Only a short option without help text still has its line here.
        if (!line.empty()) added += line + "\n";
    }
    const device::Application& a = device::application();
    return "Usage: " + a.id + " [options]\n" + (a.description.empty() ? "" : a.description + "\n") +
           "\n"
           "Options:\n"
           "  --scene NAME        start in scene NAME (default: the first scene)\n"
           "  --headless          no window and no audio device, fixed frame time\n"
           "  --seconds N         run N seconds of game time, then quit (up to 604800;\n"
           "                      0: no limit; default 10 headless, no limit in a window)\n"
           "  --seed N            seed of the random draws, 0 to 18446744073709551615\n"
           "                      (default 1 headless, a new one each run in a window)\n"
           "  --data-dir DIR      keep the saved game in DIR\n"
           "  --summary           print a JSON summary at exit\n" +
           added +
           "  --screenshot FILE   write a PNG of the frame at --at seconds\n"
           "  --at SECONDS        when to take the screenshot (default 1; up to 604800)\n"
           "  --warp SECONDS      in a window, run this much game time undrawn first\n"
           "                      (up to 604800)\n"
           "  --width N --height N --fullscreen  window size (320 to 7680 each)\n"
           "  --fps N             frame cap, 0 to 1000 (default 60; 0 uncapped)\n"
           "  --bench             add the scene's benchmark load\n"
           "  --count-frames N    in a window, draw N frames at a fixed 1/60 s after 60 of\n"
           "                      warm-up, then quit (under callgrind only those are counted)\n"
           "  --version           print the version\n"
           "  --help              print this text\n";
}

// Compares the whole argument, so "--name=value" does not match: the value has to be the next
// argument.
static const Option* findAdded(const std::string& flag) {
    for (const Option& o : addedOptions())
        if ("--" + o.name == flag) return &o;
    return nullptr;
}

// Walks argv once and writes straight into c, so the last of a repeated option wins and c may be
// partly filled when this returns false. The engine's own options are compared before the added
// ones.
bool parseArgs(int argc, char** argv, Config& c, std::string& message, int& exitCode) {
    auto bad = [&](const std::string& m) {
        const std::string& id = device::application().id;
        message = id + ": " + m + "\nTry '" + id + " --help'.";
        exitCode = 2;
        return false;
    };
    // These tell a given value from a default, so an explicit "--at 0" or "--seed 1" is kept after
    // the loop.
    bool sawScreenshotAt = false;
    bool sawSeed = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Stops at once: a bad argument further along goes unseen, while one before it has
            // already been refused.
            message = usage();
            exitCode = 0;
            return false;
        } else if (a == "--version") {
            message = device::application().id + " " + device::appVersion();
            exitCode = 0;
            return false;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--summary") {
            c.summary = true;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
            c.fullscreenGiven = true;
        } else if (a == "--bench") {
            c.bench = true;
        } else if (a == "--scene" || a == "--data-dir" || a == "--screenshot") {
            if (!value(v)) return bad(a + " needs a value");
            // An empty string in these fields means "not given", so accepting one would quietly
            // select the default.
            if (v.empty()) return bad(a + " needs a value, not an empty one");
            if (a == "--scene") c.scene = v;
            if (a == "--data-dir") c.dataDir = v;
            if (a == "--screenshot") c.screenshot = v;
        } else if (a == "--seconds" || a == "--at" || a == "--warp") {
            const std::string range = a +
                                      " takes seconds of game time, a decimal number from 0 to " +
                                      numberText(kMaxGameSeconds);
            if (!value(v)) return bad(range);
            // strtod reports a range error through errno but does not reset it on success, so an
            // old value would look like a failure.
            errno = 0;
            // The -1 would pass the upper limit in the next test, which is why that test asks
            // isDecimal again.
            const double f = isDecimal(v) ? std::strtod(v.c_str(), nullptr) : -1;
            if (!isDecimal(v) || errno == ERANGE || !std::isfinite(f) || f > kMaxGameSeconds)
                return bad(range + " (got '" + v + "')");
            if (a == "--seconds")
                c.seconds = float(f);
            else if (a == "--warp")
                c.warp = float(f);
            else {
                c.screenshotAt = float(f);
                sawScreenshotAt = true;
            }
        } else if (a == "--seed") {
            const std::string range = "--seed takes a whole number from 0 to 18446744073709551615";
            if (!value(v)) return bad(range);
            errno = 0;
            // 0 is a valid seed, so the check below goes by isWhole and ERANGE, not by n. isWhole
            // also keeps out "-1", which strtoull would wrap to a huge number;
            // 18446744073709551616 is one too many and sets ERANGE.
            const unsigned long long n = isWhole(v) ? std::strtoull(v.c_str(), nullptr, 10) : 0;
            if (!isWhole(v) || errno == ERANGE) return bad(range + " (got '" + v + "')");
            c.seed = n;
            sawSeed = true;
        } else if (a == "--width" || a == "--height" || a == "--fps" || a == "--count-frames") {
            const long long lo = a == "--width" || a == "--height" ? 320 : 0;
            const long long hi = a == "--width" || a == "--height" ? 7680
                                 : a == "--fps"                    ? 1000
                                                                   : 1000000;
            const std::string range = a + " takes a whole number from " + std::to_string(lo) +
                                      " to " + std::to_string(hi);
            if (!value(v)) return bad(range);
            // Longer than any number in range: refused before it could overflow.
            const long long n = isWhole(v) && v.size() <= 9 ? std::stoll(v) : -1;
            // The -1 for malformed or overlong text lies below both lower bounds, so this one test
            // refuses it too.
            if (n < lo || n > hi) return bad(range + " (got '" + v + "')");
            if (a == "--width") c.width = int(n);
            if (a == "--height") c.height = int(n);
            if (a == "--fps") c.fps = int(n), c.fpsGiven = true;
            if (a == "--width" || a == "--height") c.sizeGiven = true;
            if (a == "--count-frames") c.countFrames = int(n);
        } else if (const Option* o = findAdded(a); o && o->flag) {
            c.options[o->name] = "";
        } else if (o) {
            // Builds the list for the message: "a", "a or b", "a, b or c".
            std::string choices;
            for (std::size_t k = 0; k < o->choices.size(); ++k)
                choices += (k == 0                       ? ""
                            : k + 1 == o->choices.size() ? " or "
                                                         : ", ") +
                           o->choices[k];
            // value(v) moves i, so it must run once per option: here when there are choices, in
            // the next test when there are none.
            if (!o->choices.empty() && (!value(v) || std::find(o->choices.begin(), o->choices.end(),
                                                               v) == o->choices.end()))
                return bad(a + " takes " + choices);
            if (o->choices.empty() && !value(v)) return bad(a + " needs a value");
            // Also runs on a value that is one of the choices.
            if (o->check)
                if (std::string why = o->check(v); !why.empty()) return bad(a + ": " + why);
            c.options[o->name] = v;
        } else {
            return bad("unknown option " + a);
        }
    }
    if (!c.screenshot.empty() && !sawScreenshotAt) c.screenshotAt = 1.0f;
    // A player's rides differ from launch to launch; a headless run repeats unless told otherwise.
    // The seed in use is in the summary and in every recorded ride.
    if (!sawSeed && !c.headless)
        c.seed = std::random_device{}() ^
                 std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return true;
}

void prepare(const Config& cfg, World& world) {
    // Set first, so that apply functions and start hooks can already call config().
    gConfig = cfg;
    gQuit = false;
    device::setHeadless(cfg.headless);
    device::setScreen(cfg.width, cfg.height, 96);
    Display d;
    d.mode = cfg.fullscreen ? WindowMode::Borderless : WindowMode::Windowed;
    d.width = cfg.width, d.height = cfg.height;
    d.fpsCap = cfg.fps;
    // An uncapped run drops vsync too, since waiting for the screen's refresh would cap the frames
    // again.
    d.vsync = cfg.fps > 0;
    setDisplay(d);
    // Must come before the store is opened, whose path is built from device::dataDir().
    if (!cfg.dataDir.empty()) device::setDataDir(cfg.dataDir);
    for (const Option& o : addedOptions())
        if (o.apply) o.apply(cfg, cfg.option(o.name));
    // Seeded after the apply functions, so random draws made there do not shift the sequence the
    // run starts with.
    Random::seed(cfg.seed);
    if (cfg.storeFile.empty())
        SettingsStore::openInMemory();
    else
        SettingsStore::open(device::dataDir() + "/" + cfg.storeFile);
    // Registered before the start hooks, which can then rely on the scenes being known; loading
    // one is left to the runner.
    registerAllScenes(world);
    for (auto& h : startHooks()) h(cfg, world);
}

// A configured name is returned unchecked, as startFirstScene asks the world about it. Otherwise
// the first index from 0 to 63 with a name wins, and a gap in the numbering does not end the
// search.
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

// Simulates as fast as the machine allows: each pass advances by cfg.frameDt without sleeping, so
// game time and wall time are unrelated.
int runHeadless(const Config& cfg, World& world) {
    auto t0 = std::chrono::steady_clock::now();
    if (!startFirstScene(world, cfg)) {
        std::fprintf(stderr, "%s: no scene named '%s'\n", device::application().id.c_str(),
                     cfg.scene.c_str());
        return 2;
    }
    // Only an exact 0 lifts the limit; a negative value, the default, becomes 10 seconds on the
    // next line.
    const bool limited = cfg.seconds != 0;
    float seconds = cfg.seconds > 0 ? cfg.seconds : 10.0f;
    // Counted from the world's time after the first scene has loaded, not from zero.
    double endGame = world.time().time + seconds;
    // Paused time still ends the run after as much real (simulated) time.
    double endReal = world.time().realtime + seconds * 4 + 60;
    double longestStepMs = 0;
    // With 10 seconds asked for, the run ends after 10 of game time or after 10 * 4 + 60 = 100 of
    // realtime, whichever comes first. The 1e-6 absorbs rounding: steps of 1/60 may add up to just
    // under the limit and would otherwise cost an extra frame.
    while (!quitRequested() &&
           (!limited || (world.time().time < endGame - 1e-6 && world.time().realtime < endReal))) {
        // Times the step and the store write together, in wall time.
        auto s0 = std::chrono::steady_clock::now();
        stepFrame(world, cfg.frameDt);
        afterStep();
        longestStepMs = std::max(longestStepMs, std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - s0)
                                                    .count());
    }
    // Stored before finishSummary so that the summary hooks and the returned copy include it.
    summary()["frame_ms_max"] = longestStepMs;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Called even when no summary is printed, because it also writes out what the store holds
    // back.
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

void afterStep() {
    SettingsStore::flush();
}

int run(const Config& cfg) {
    int code = 0;
    catchQuitSignals();
    {
        // The enclosing block destroys the World before SettingsStore::close(), so anything that
        // writes settings while being torn down still finds the store open.
        World world;
        prepare(cfg, world);
        if (!cfg.headless && hasWindowRunner()) {
            code = windowRunner()(cfg, world);
        } else {
            if (!cfg.headless) log::warn("this build has no window yet: running headless");
            Config c = cfg;
            // prepare has already run with headless off, so the copy, the device and gConfig are
            // all switched here. The start hooks saw the windowed setting.
            c.headless = true;
            device::setHeadless(true);
            gConfig = c;
            code = runHeadless(c, world);
        }
        // Runs after a failed start as well, when the code is 2 because no scene was found.
        for (auto& h : exitHooks()) h(world);
    }
    // The exit code remains the runner's: a signal that stops the headless loop still gives 0.
    if (gSignal)
        log::info(std::string("stopped by signal ") + strsignal(gSignal) +
                  ", as when the window closes");
    SettingsStore::close();
    return code;
}

void requestQuit() {
    gQuit = true;
}
bool quitRequested() {
    return gQuit || gSignal != 0;
}

nlohmann::json finishSummary(World& world, double wallSeconds) {
    // Comes before status() is read, so that changes written during the wait no longer count as
    // pending.
    SettingsStore::flushWaiting(10);
    nlohmann::json& s = summary();
    const SettingsStore::Status store = SettingsStore::status();
    // "file" requires that nothing is left pending. A store that is saving but still has, say, 3
    // changes queued reports "memory", with the 3 under store_unsaved_changes.
    s["store"] = store.saving && store.pending == 0 ? "file" : "memory";
    if (store.pending > 0) s["store_unsaved_changes"] = store.pending;
    s["scene"] = world.activeScene().name;
    s["frames"] = world.time().frameCount;
    s["game_seconds"] = world.time().time;
    s["wall_seconds"] = wallSeconds;
    s["headless"] = gConfig.headless;
    s["seed"] = gConfig.seed;
    // Hooks come after the built-in figures and can read or replace them. The error count is taken
    // last, so it includes errors the hooks log.
    for (auto& h : summaryHooks()) h(s);
    s["log_errors"] = log::errorCount();
    return s;
}

}  // namespace ls::app
