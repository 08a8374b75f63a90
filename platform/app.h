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
    float seconds = 0;      // game seconds to run; 0: until quit (headless default 10)
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: the user's data directory
    // The store's file name inside the data directory; empty: the store runs in memory.
    std::string storeFile;
    bool summary = false;    // print a JSON summary at exit
    bool bot = false;        // an autopilot rider
    std::string screenshot;  // PNG path
    float screenshotAt = 0;  // game seconds
    std::string lang;        // en | zh
    // grant | refuse | interactive (stand-in advert SDK); empty: interactive in a window, where
    // the player watches the stand-in video, and grant headless.
    std::string sdk;
    int width = 1280, height = 720;
    bool fullscreen = false;
    int fps = 60;                  // frame cap; 0 uncapped
    bool bench = false;            // scene-specific benchmark load
    float warp = 0;                // windowed: simulate this many game seconds undrawn first
    float frameDt = 1.0f / 60.0f;  // headless frame time
    // Windowed: after 60 frames of warm-up, draw this many frames at the fixed frame time, then
    // quit. The work per frame is then the same on every run, and under callgrind only these
    // frames are counted (bench/instructions).
    int countFrames = 0;
    // Values of the options the game added (addOption), by name without the dashes.
    std::map<std::string, std::string> options;
    // An added option's value; "" when not given.
    std::string option(const std::string& name) const;
};

// An option the game adds to the command line: "--<name> VALUE", where VALUE is one of the
// choices. The value lands in Config::options[name] for start hooks to act on.
// With no choices it takes any value that `check` (when set) finds nothing wrong with: check
// returns "" or what is wrong, and parseArgs then refuses the value with exit code 2.
struct Option {
    std::string name;  // without the dashes
    std::vector<std::string> choices;
    std::string help;  // one line for --help
    std::string valueName = "VALUE";
    std::function<std::string(const std::string&)> check = nullptr;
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

void requestQuit();
bool quitRequested();
// Writes what the store still holds back (waiting a bounded time for a lock), then fills the
// summary (scene, frames, game_seconds, wall_seconds, store: "file" or "memory", log_errors...).
nlohmann::json finishSummary(World& world, double wallSeconds);

}  // namespace ls::app
