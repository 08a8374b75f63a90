// The executable's frame: command line, start-up hooks, the headless loop, the summary.
// The window backend registers itself as the windowed runner (platform/app/window.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ls::app {

struct Config {
    std::string scene;      // empty: the first scene of the build list
    bool headless = false;  // no window, no audio device, fixed frame time
    // Game seconds to run, then quit. 0: no limit, until the window closes or a SIGINT,
    // SIGTERM or SIGHUP arrives. Below 0 (not given): 10 headless, no limit in a window.
    float seconds = -1;
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: the user's data directory
    // The store's file name inside the data directory; empty: the store runs in memory.
    std::string storeFile;
    bool summary = false;    // print a JSON summary at exit
    std::string screenshot;  // PNG path
    float screenshotAt = 0;  // game seconds
    int width = 1280, height = 720;
    bool fullscreen = false;
    int fps = 60;  // frame cap; 0 uncapped
    // Which of those the command line gave: they win over a display the game restores.
    bool sizeGiven = false, fullscreenGiven = false, fpsGiven = false;
    bool bench = false;            // scene-specific benchmark load
    float warp = 0;                // windowed: simulate this many game seconds undrawn first
    float frameDt = 1.0f / 60.0f;  // headless frame time
    // Windowed: after 60 frames of warm-up, draw this many frames at the fixed frame time, then
    // quit. The work per frame is then the same on every run, and under callgrind only these
    // frames are counted (bench/instructions).
    int countFrames = 0;
    // Values of the options the game added (addOption), by name without the dashes; a flag
    // given is there with an empty value.
    std::map<std::string, std::string> options;
    // An added option's value; "" when not given.
    std::string option(const std::string& name) const;
    // Whether an added option (a flag, say) was given.
    bool has(const std::string& name) const;
};

// An option the game adds to the command line: "--<name> VALUE", where VALUE is one of the
// choices. The value lands in Config::options[name] for start hooks to act on.
// With no choices it takes any value that `check` (when set) finds nothing wrong with: check
// returns "" or what is wrong, and parseArgs then refuses the value with exit code 2.
// A flag takes no value. `apply`, when set, runs in prepare() before the start hooks, given or
// not (value "" then), for what must be in place before anything of the game starts.
struct Option {
    std::string name;  // without the dashes
    std::vector<std::string> choices;
    std::string help;  // one line for --help
    std::string valueName = "VALUE";
    std::function<std::string(const std::string&)> check = nullptr;
    bool flag = false;
    std::function<void(const Config&, const std::string& value)> apply = nullptr;
};
// Before parseArgs. A name the engine already takes is a programmer's mistake.
void addOption(Option option);
// addOption from a static initialiser, for parts that bring their own option.
struct OptionRegistration {
    explicit OptionRegistration(Option option);
};

// Returns false with a message for --help (exitCode 0) or a bad argument (exitCode 2). Numbers
// are plain decimals within each option's range; the message names the option and its range.
bool parseArgs(int argc, char** argv, Config& out, std::string& message, int& exitCode);
std::string usage();

// Scenes register themselves from static initialisers in content/scenes/.
struct SceneRegistration {
    SceneRegistration(const std::string& name, int buildIndex, SceneBuilder builder);
};
void registerAllScenes(World& world);

// Start-up hooks (run after the store opens, before the first scene loads) and summary
// contributors (run at exit, in registration order).
struct StartHook {
    explicit StartHook(std::function<void(const Config&, World&)> fn);
};
struct SummaryHook {
    explicit SummaryHook(std::function<void(nlohmann::json&)> fn);
};
// Run when the run ends, after the runner returns, while the world and the store still exist.
struct ExitHook {
    explicit ExitHook(std::function<void(World&)> fn);
};
// What the runners call for each frame instead of World::step when set (a replay steps its
// recorded frames); empty restores World::step.
using FrameStepper = std::function<void(World&, float realDt)>;
void setFrameStepper(FrameStepper stepper);
void stepFrame(World& world, float realDt);
// Figures a scene adds directly.
nlohmann::json& summary();
const Config& config();

// Everything a run needs before the first scene: seed, data dir, store, language, hooks.
void prepare(const Config& cfg, World& world);
// Loads the configured scene (or the first of the build list); false and a logged line when
// there is none. For runners.
bool startFirstScene(World& world, const Config& cfg);
// What every runner does after each World::step: writes store changes that waited for a lock.
void afterStep();
// Runs until the configured seconds have passed or quit is requested; returns exit code.
int runHeadless(const Config& cfg, World& world);
using Runner = std::function<int(const Config&, World&)>;
void setWindowRunner(Runner runner);
bool hasWindowRunner();
int run(const Config& cfg);

// --- the window's display. The window applies a new one before its next frame; a headless run
// keeps it and does nothing. prepare() starts it from the command line.
enum class WindowMode { Windowed = 0, Fullscreen = 1, Borderless = 2 };
struct Display {
    WindowMode mode = WindowMode::Windowed;
    int width = 1280, height = 720;  // window size, or the fullscreen mode's
    bool vsync = true;
    int fpsCap = 60;  // frames per second at most; 0: none
    bool operator==(const Display&) const = default;
};
void setDisplay(const Display& d);
Display display();
// Counts setDisplay() calls, for the window to see a new request.
int displayRequests();
// The window reports what it became (a resize, a toggle, a move to another screen); the
// listener (the game, to remember it) hears of every change, requested or not.
void displayChanged(const Display& d);
void setDisplayListener(std::function<void(const Display&)> fn);
// Sizes the window's screen offers, largest first; the window fills them, empty without one.
std::vector<std::pair<int, int>> displayModes();
void setDisplayModes(std::vector<std::pair<int, int>> modes);
// The input action that toggles fullscreen in a window ("" none).
void setFullscreenAction(const std::string& id);
const std::string& fullscreenAction();

void requestQuit();
bool quitRequested();
// A PNG of the frame being made, written once the window has drawn it (windowed runs; a
// headless run logs the request and writes nothing). For tests that drive a window.
void requestScreenshot(const std::string& path);
// Writes what the store still holds back (waiting a bounded time for a lock), then fills the
// summary (scene, frames, game_seconds, wall_seconds, store: "file" or "memory", log_errors...).
nlohmann::json finishSummary(World& world, double wallSeconds);

}  // namespace ls::app
