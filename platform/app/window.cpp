// The windowed runner: an SDL2 window with an OpenGL ES 3.0 context, the frame loop (events,
// World::step, present, swap, frame cap), screenshots, and the frame-time figures of the run.
#include <SDL.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(what)
#endif
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/input/sdl_feed.h"
#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls::app {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since this process started (the kernel's start time, so dynamic loading and
// static initialisation count too).
double msSinceProcessStart() {
    std::ifstream f("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - double(start) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // KiB on Linux
}

double percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i =
        std::size_t(std::clamp(q * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)));
    return v[i];
}

// Where a frame's time went: the world's update (behaviours, physics, animation), the
// renderer's planning and scene submission, the rest of the step, the overlay and resolve,
// and the swap (where a software rasteriser finishes the frame).
struct FramePhases {
    float gameTime = 0, total = 0;
    float events = 0, update = 0, plan = 0, scene = 0, stepRest = 0, present = 0, swap = 0;
};
constexpr const char* kPhaseNames[] = {"events",    "update",  "plan", "scene",
                                       "step_rest", "present", "swap"};
float* phaseValues(FramePhases& f) {
    return &f.events;
}

FramePhases phasesOf(Clock::time_point start, Clock::time_point events, Clock::time_point stepped,
                     Clock::time_point presented, Clock::time_point swapped) {
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::max(0.0f, std::chrono::duration<float, std::milli>(b - a).count());
    };
    const auto& t = render::detail::phaseTimes();
    FramePhases f;
    f.events = ms(start, events);
    if (t.planStart >= events && t.planStart <= stepped) {
        f.update = ms(events, t.planStart);
        f.plan = ms(t.planStart, t.planEnd);
        f.scene = ms(t.drawStart, t.drawEnd);
        f.stepRest = ms(std::max(t.planEnd, t.drawEnd), stepped);
    } else {
        f.update = ms(events, stepped);  // nothing planned this frame
    }
    f.present = ms(stepped, presented);
    f.swap = ms(presented, swapped);
    f.total = ms(start, swapped);
    return f;
}

// Per phase its median over the run and its mean over the slowest hundredth of the frames,
// and the slowest frames themselves with their phases and when they came.
nlohmann::json phaseSummary(std::vector<FramePhases> frames) {
    nlohmann::json out;
    if (frames.empty()) return out;
    constexpr int kPhases = int(std::size(kPhaseNames));
    std::vector<float> v(frames.size());
    nlohmann::json median;
    for (int k = 0; k < kPhases; ++k) {
        for (std::size_t i = 0; i < frames.size(); ++i) v[i] = phaseValues(frames[i])[k];
        median[kPhaseNames[k]] = percentile(v, 0.5);
    }
    out["median"] = median;
    std::sort(frames.begin(), frames.end(),
              [](const FramePhases& a, const FramePhases& b) { return a.total > b.total; });
    std::size_t slow = std::max<std::size_t>(1, frames.size() / 100);
    nlohmann::json mean;
    for (int k = 0; k < kPhases; ++k) {
        double sum = 0;
        for (std::size_t i = 0; i < slow; ++i) sum += phaseValues(frames[i])[k];
        mean[kPhaseNames[k]] = sum / double(slow);
    }
    out["slowest_hundredth_mean"] = mean;
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < std::min<std::size_t>(12, frames.size()); ++i) {
        nlohmann::json f;
        f["at_s"] = frames[i].gameTime;
        f["ms"] = frames[i].total;
        for (int k = 0; k < kPhases; ++k) f[kPhaseNames[k]] = phaseValues(frames[i])[k];
        list.push_back(f);
    }
    out["slowest"] = list;
    return out;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    render::detail::Gpu* gpu = nullptr;

    bool open(const Config& cfg) {
        // Mesa's software rasteriser starts a thread per core of the machine, not per core this
        // process may use; on a pinned run the extra threads only contend. GPU drivers ignore it.
        cpu_set_t cpus;
        if (!std::getenv("LP_NUM_THREADS") && sched_getaffinity(0, sizeof cpus, &cpus) == 0)
            setenv("LP_NUM_THREADS", std::to_string(std::max(1, CPU_COUNT(&cpus))).c_str(), 0);
        // SDL first, while this process has one thread: without a session bus its D-Bus start
        // forks a child that allocates before it execs, and a fork taken while another thread
        // holds the allocator's lock leaves that child (and this process, waiting on it) hung.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log::error(std::string("window: SDL cannot start video: ") + SDL_GetError());
            return false;
        }
        audio::warmUp();  // the clips are made while the window and the driver load
        // After the variable above: the warm-up's driver reads it too. It compiles what the
        // game's plan for this start lists (a second driver instance costs some 7 MB while it
        // runs, so only the starts the game names have one).
        if (render::shaderWarmUpFor(cfg.scene)) render::detail::startShaderWarmUp(cfg.scene);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        const Display d = display();
        window = SDL_CreateWindow(device::application().name.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, d.width, d.height, flags);
        if (!window) {
            log::error(std::string("window: cannot open: ") + SDL_GetError());
            return false;
        }
        gl = SDL_GL_CreateContext(window);
        if (!gl) {
            log::error(std::string("window: no OpenGL ES 3.0 context: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window, gl);
        applied = -1;
        applyDisplay();
        gpu = render::detail::createGles3();
        if (!gpu) return false;
        render::detail::setGpu(gpu);
        render::detail::applySuggestedQuality();
        input::openDevices();
        updateScreen();
        return true;
    }

    int applied = -1;  // the display request last applied

    // The modes of the screen the window is on, largest first, each size once.
    void listModes() {
        std::vector<std::pair<int, int>> modes;
        int screen = SDL_GetWindowDisplayIndex(window);
        for (int i = 0; screen >= 0 && i < SDL_GetNumDisplayModes(screen); ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(screen, i, &m) != 0) continue;
            std::pair<int, int> size{m.w, m.h};
            if (std::find(modes.begin(), modes.end(), size) == modes.end()) modes.push_back(size);
        }
        std::sort(modes.begin(), modes.end(), std::greater<>());
        setDisplayModes(std::move(modes));
    }

    // Brings the window to the requested display, once per request.
    void applyDisplay() {
        if (applied == displayRequests()) return;
        applied = displayRequests();
        const Display d = display();
        listModes();
        if (d.mode == WindowMode::Fullscreen) {
            SDL_DisplayMode want{0, d.width, d.height, 0, nullptr}, got{};
            int screen = std::max(0, SDL_GetWindowDisplayIndex(window));
            if (SDL_GetClosestDisplayMode(screen, &want, &got))
                SDL_SetWindowDisplayMode(window, &got);
            if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
                log::warn(std::string("window: no fullscreen mode: ") + SDL_GetError());
        } else if (d.mode == WindowMode::Borderless) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w != d.width || h != d.height) SDL_SetWindowSize(window, d.width, d.height);
        }
        // Vsync paces frames where the display does; the frame cap paces them everywhere else
        // (Xvfb returns from a swap at once). Benchmarks run uncapped, without vsync.
        if (SDL_GL_SetSwapInterval(d.vsync ? 1 : 0) != 0 && d.vsync)
            log::info(std::string("window: no vsync: ") + SDL_GetError());
        updateScreen();
    }

    // What the window is now, told to the listener when it is not what was asked.
    void reportDisplay() {
        Display d = display();
        Uint32 f = SDL_GetWindowFlags(window);
        d.mode = (f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP
                     ? WindowMode::Borderless
                 : (f & SDL_WINDOW_FULLSCREEN) ? WindowMode::Fullscreen
                                               : WindowMode::Windowed;
        if (d.mode == WindowMode::Windowed) SDL_GetWindowSize(window, &d.width, &d.height);
        displayChanged(d);
    }

    void toggleFullscreen() {
        Display d = display();
        d.mode = d.mode == WindowMode::Windowed ? WindowMode::Borderless : WindowMode::Windowed;
        setDisplay(d);
        applyDisplay();
        displayChanged(d);
    }

    void updateScreen() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        float dpi = 96;
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 &&
            ddpi > 0)
            dpi = ddpi;
        device::setScreen(std::max(w, 1), std::max(h, 1), dpi);
    }

    void close() {
        render::detail::finishShaderWarmUp();
        if (gpu) {
            render::detail::setGpu(nullptr);
            render::detail::destroyGles3(gpu);
            gpu = nullptr;
        }
        input::closeDevices();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        gl = nullptr;
        window = nullptr;
        SDL_Quit();
    }
};

struct Pause {
    bool minimised = false;
    float savedScale = 1;
    void minimise(World& world) {
        if (minimised) return;
        minimised = true;
        render::detail::setSuspended(true);
        savedScale = world.time().timeScale;
        world.time().timeScale = 0;
        audio::setPaused(true);
    }
    void restore(World& world) {
        if (!minimised) return;
        minimised = false;
        render::detail::setSuspended(false);
        // Game code may have set its own scale meanwhile; only undo ours.
        if (world.time().timeScale == 0) world.time().timeScale = savedScale;
        audio::setPaused(false);
    }
};

void handle(const SDL_Event& e, Window& win, World& world, Pause& pause) {
    switch (e.type) {
        case SDL_QUIT:
            requestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    win.updateScreen();
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                    win.updateScreen();
                    win.reportDisplay();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    win.listModes();
                    win.updateScreen();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    pause.minimise(world);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    pause.restore(world);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    input::feedSdlEvent(&e);
}

struct ScreenshotRequests : Engine::Context {
    std::vector<std::string> paths;
};
std::vector<std::string>& screenshotRequests() {
    return Engine::current().context<ScreenshotRequests>().paths;
}

void takeScreenshot(const std::string& path) {
    int w = device::screenWidth(), h = device::screenHeight();
    std::vector<std::uint8_t> rgba;
    if (!render::detail::gpu() || !render::detail::gpu()->readPixels(w, h, rgba)) {
        log::error("screenshot: cannot read the frame");
        return;
    }
    render::detail::writePng(path, w, h, rgba);
}

int runWindow(const Config& cfg, World& world) {
    auto wallStart = Clock::now();
    Window win;
    if (!win.open(cfg)) {
        win.close();
        log::warn("window: running headless instead");
        Config c = cfg;
        c.headless = true;
        device::setHeadless(true);
        return runHeadless(c, world);
    }
    if (!startFirstScene(world, cfg)) {
        std::fprintf(stderr, "%s: no scene named '%s'\n", device::application().id.c_str(),
                     cfg.scene.c_str());
        win.close();
        return 2;
    }

    std::vector<float> frameMs;
    frameMs.reserve(1 << 16);
    std::vector<FramePhases> phases;
    phases.reserve(1 << 16);
    double firstFrameMs = -1;
    bool shot = cfg.screenshot.empty();
    Pause pause;
    double endGame = cfg.seconds > 0 ? world.time().time + cfg.seconds : -1;
    double endReal = cfg.seconds > 0 ? cfg.seconds * 4.0 + 60 : -1;
    // A counted run is ended by its frame count alone: under a profiler it runs far slower.
    constexpr int kWarmUpFrames = 60;
    const bool counting = cfg.countFrames > 0;
    if (counting) endGame = endReal = -1;
    int drawn = 0;
    auto periodOf = [](int fps) {
        return fps > 0 ? std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(1.0 / fps))
                       : Clock::duration::zero();
    };
    auto period = periodOf(display().fpsCap);
    if (cfg.warp > 0) {
        // Straight to the moment a screenshot or a test wants, at the headless frame time (so a
        // seed replays as it does headless), drawing nothing on the way.
        render::detail::setSuspended(true);
        double until = world.time().time + cfg.warp;
        // Window events still count, so the window closes mid-warp.
        while (!quitRequested() && world.time().time < until - 1e-6) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e, win, world, pause);
            if (quitRequested()) break;
            world.step(cfg.frameDt);
            afterStep();
            render::detail::present();
        }
        render::detail::setSuspended(false);
    }
    auto last = Clock::now();
    auto deadline = last;
    float dt = counting               ? cfg.frameDt
               : display().fpsCap > 0 ? 1.0f / float(display().fpsCap)
                                      : 1.0f / 60.0f;

    while (!quitRequested()) {
        auto frameStart = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, win, world, pause);
        if (quitRequested()) break;
        if (!fullscreenAction().empty() && input::actionDown(fullscreenAction()))
            win.toggleFullscreen();
        if (win.applied != displayRequests()) {
            win.applyDisplay();
            period = periodOf(display().fpsCap);
        }
        auto eventsDone = Clock::now();

        stepFrame(world, dt);
        afterStep();
        auto stepDone = Clock::now();
        if (pause.minimised) {
            // Nothing to show: keep the world's real-time waits going, idle instead of drawing.
            render::detail::present();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = deadline = now;
            if (endReal >= 0 && std::chrono::duration<double>(now - wallStart).count() >= endReal)
                break;
            continue;
        }
        render::detail::present();
        for (const std::string& path : screenshotRequests()) takeScreenshot(path);
        screenshotRequests().clear();
        if (!shot && world.time().time + 1e-6 >= cfg.screenshotAt) {
            takeScreenshot(cfg.screenshot);
            shot = true;
        }
        auto presentDone = Clock::now();
        SDL_GL_SwapWindow(win.window);
        ++drawn;
        if (counting) {
            // The client requests are no-ops outside valgrind.
            if (drawn == kWarmUpFrames) CALLGRIND_ZERO_STATS;
            if (drawn == kWarmUpFrames + cfg.countFrames) {
                CALLGRIND_DUMP_STATS_AT("counted frames");
                break;
            }
        }

        auto done = Clock::now();
        float ms = std::chrono::duration<float, std::milli>(done - frameStart).count();
        if (firstFrameMs < 0) {
            firstFrameMs = msSinceProcessStart();
        } else {
            frameMs.push_back(ms);
            phases.push_back(phasesOf(frameStart, eventsDone, stepDone, presentDone, done));
            phases.back().gameTime = float(world.time().time);
        }

        if (endGame >= 0 && world.time().time >= endGame - 1e-6) break;
        double wall = std::chrono::duration<double>(done - wallStart).count();
        if (endReal >= 0 && wall >= endReal) break;

        if (period > Clock::duration::zero()) {
            deadline += period;
            // After a stall, start pacing afresh instead of rushing to catch up.
            if (deadline < done - period) deadline = done;
            std::this_thread::sleep_until(deadline);
        }
        auto now = Clock::now();
        dt = counting ? cfg.frameDt : std::chrono::duration<float>(now - last).count();
        last = now;
    }
    if (!shot)
        log::warn("screenshot: the run ended before " + std::to_string(cfg.screenshotAt) + " s");

    nlohmann::json& s = summary();
    s["frame_ms_median"] = percentile(frameMs, 0.5);
    s["frame_ms_p99"] = percentile(frameMs, 0.99);
    s["frame_ms_max"] = percentile(frameMs, 1.0);
    s["first_frame_ms"] = firstFrameMs;
    s["frame_phases_ms"] = phaseSummary(std::move(phases));
    if (counting) s["counted_frames"] = std::max(0, drawn - kWarmUpFrames);
    s["peak_rss_mb"] = peakRssMb();
    s["quality_level"] = QualitySettings::level();
    s["draw_calls"] = render::lastFrameStats().drawCalls;
    s["renderers_visible"] = render::lastFrameStats().renderersVisible;
    s["triangles"] = render::lastFrameStats().triangles;
    double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    nlohmann::json out = finishSummary(world, wall);
    win.close();
    if (cfg.summary) std::cout << out.dump(2) << std::endl;
    return 0;
}

struct Register {
    Register() { setWindowRunner(runWindow); }
} gRegister;

}  // namespace

void requestScreenshot(const std::string& path) {
    if (device::headless()) {
        log::info("screenshot: a headless run draws nothing; '" + path + "' not written");
        return;
    }
    screenshotRequests().push_back(path);
}

}  // namespace ls::app
