#include "replay/Replay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bike/BikeCamera.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "replay/Recorder.h"
#include "ride/Manager.h"

namespace ls::replay {
namespace {

bool isWhole(const std::string& s) {
    return !s.empty() && s.size() < 19 && s.find_first_not_of("0123456789") == std::string::npos;
}

nlohmann::json toJson(const Summary& s) {
    return {{"distance_km", s.distanceKm},
            {"score", s.score},
            {"crashes", s.crashes},
            {"wrecks", s.wrecks},
            {"close_passes", s.closePasses}};
}

bool sameRide(const Summary& a, const Summary& b) {
    return a.distanceKm == b.distanceKm && a.score == b.score && a.crashes == b.crashes &&
           a.wrecks == b.wrecks && a.closePasses == b.closePasses;
}

constexpr float kSpeeds[] = {0.5f, 1, 2, 4};
constexpr int kMaxStepsPerFrame = 12;  // a slow window falls behind rather than stalling
constexpr float kHoldAtEnd = 3;        // real seconds

// The replay in progress.
class Player : public EngineSystem {
public:
    Player(const Recording& r, std::string lang) : ride_(r), lang_(std::move(lang)) {}

    void sceneLoading(const std::string&) override {
        if (started_) return;
        started_ = true;
        // The keys the ride started with, in this run's memory store.
        SettingsStore::deleteAll();
        for (const RideStore::KeyRow& k : ride_.keys) {
            if (k.kind == 1) SettingsStore::setInt(k.key, int(k.i));
            if (k.kind == 2) SettingsStore::setFloat(k.key, float(k.f));
            if (k.kind == 3) SettingsStore::setString(k.key, k.s);
        }
        if (!Random::setState(ride_.randomState)) log::error("replay: the random state is damaged");
        World& w = World::current();
        w.time() = ride_.clock;
        if (!input::loadState(ride_.inputState)) log::error("replay: the input state is damaged");
        Manager::scorePoints = ride_.scoreAtStart;
        Manager::scoreDemolishionPoints = ride_.demolitionScoreAtStart;
    }

    void sceneLoaded() override {
        if (!device::headless() && !hud_) makeHud();
    }

    // Headless: one recorded frame per call.
    void stepHeadless(World& w) {
        if (next_ >= ride_.dt.size()) {
            app::requestQuit();
            return;
        }
        stepRecorded(w);
    }

    // In a window: as many recorded frames as the real time passed calls for at this speed.
    void stepWindow(World& w, float realDt) {
        readControls();
        if (ended() || paused_) {
            acc_ = 0;
            // The end stays on the screen a moment, then the replay closes.
            if (ended() && (heldAtEnd_ += realDt) > kHoldAtEnd) app::requestQuit();
            w.redraw();
            showHud();
            return;
        }
        acc_ += double(realDt) * kSpeeds[speed_];
        int steps = 0;
        while (!ended() && acc_ >= ride_.dt[next_] && steps < kMaxStepsPerFrame) {
            acc_ -= ride_.dt[next_];
            stepRecorded(w);
            ++steps;
        }
        if (steps == kMaxStepsPerFrame) acc_ = 0;
        if (steps == 0) w.redraw();
        showHud();
    }

    bool ended() const {
        // In a window the frame that loaded the next scene is left out: it would show that scene.
        const std::size_t frames = ride_.dt.size() - (ride_.summary.endedByLoad && hud_ ? 1 : 0);
        return next_ >= frames;
    }
    std::size_t played() const { return next_; }
    const std::optional<Summary>& result() const { return result_; }

private:
    void stepRecorded(World& w) {
        // The live input (the window's keys) is put aside while the recorded frame runs.
        const bool windowed = hud_ != nullptr;
        std::string live = windowed ? input::saveState() : "";
        input::loadState(ride_.inputStates[ride_.input[next_]]);
        w.step(ride_.dt[next_]);
        ++next_;
        if (ended()) {
            // The ride as this run rode it: ended with the load its last frame made, or still on.
            const Recorder& r = Recorder::instance();
            const bool loaded = ride_.summary.endedByLoad && next_ == ride_.dt.size();
            if (const Recording* got = loaded ? r.lastEnded() : r.current()) result_ = got->summary;
        }
        if (windowed) {
            input::loadState(live);
            input::newFrame(w.time().time, w.time().realtime);
        }
    }

    void readControls() {
        using input::Key;
        if (input::getKeyDown(Key::Escape)) app::requestQuit();
        if (input::getKeyDown(Key::Space) || input::getKeyDown(Key::P)) paused_ = !paused_;
        const Key digits[] = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4};
        for (int i = 0; i < 4; ++i)
            if (input::getKeyDown(digits[i])) speed_ = i;
        if (input::getKeyDown(Key::C))
            if (auto* cam = World::current().findObjectOfType<BikeCamera>()) cam->CameraSwitch();
        input::newFrame(World::current().time().time, World::current().time().realtime);
    }

    void makeHud() {
        World& w = World::current();
        // A replay saves nothing by design: the banner saying so would only worry the viewer.
        if (GameObject* notice = w.find("SaveNoticeCanvas")) notice->setActive(false);
        // The ride screen's canvas (1280 x 720, matched by height): between its score plate at
        // the top left and its buttons at the top right on any screen from 4:3 on.
        GameObject* canvas = ui::createCanvas(w, "ReplayHud", {1280, 720}, 1, 900);
        hud_ = canvas;
        GameObject* panel = ui::createElement(*canvas, "ReplayPanel", {0.5f, 1}, {0.5f, 1}, {0, -8},
                                              {600, 56}, {0.5f, 1});
        auto* back = panel->addComponent<ui::Image>();
        back->color = {0.05f, 0.06f, 0.1f, 0.6f};
        back->raycastTarget = false;
        GameObject* label =
            ui::createElement(*panel, "ReplayLabel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = label->addComponent<ui::Text>();
        t->alignment = ui::Align::MiddleCenter;
        t->wrap = false;
        t->fontSize = 17;
        t->fontStyle = ui::FontStyle::Bold;
        t->raycastTarget = false;
        t->color = {1, 0.85f, 0.2f, 1};
        text_ = t;
        showHud();
    }

    void showHud() {
        auto* t = text_.get();
        if (!t) return;
        const bool zh = lang_ == "zh";
        static const char* en[] = {"0.5x", "1x", "2x", "4x"};
        std::string s = zh ? "回放 " : "REPLAY ";
        s += paused_ ? (zh ? "暂停" : "PAUSED") : ended() ? (zh ? "结束" : "END") : en[speed_];
        s += zh ? "\n空格 暂停   1-4 速度   C 视角   ESC 退出"
                : "\nSPACE pause   1-4 speed   C view   ESC quit";
        t->setText(s);
    }

    const Recording& ride_;
    std::string lang_;  // the viewer's
    bool started_ = false;
    std::size_t next_ = 0;
    double acc_ = 0;
    bool paused_ = false;
    float heldAtEnd_ = 0;
    int speed_ = 1;
    GameObject* hud_ = nullptr;
    Ref<ui::Text> text_;
    std::optional<Summary> result_;
};

Player* gPlayer = nullptr;

const app::StartHook installPlayer([](const app::Config&, World& w) {
    if (!gPlayer) return;
    // Before the recorder, so the recorder sees the restored state as the ride's start.
    w.addSystem(gPlayer);
    Recorder::instance().install(w);
});

}  // namespace

std::optional<Recording> loadRide(const std::string& source, std::string& why) {
    std::string bytes;
    std::error_code ec;
    if (std::filesystem::is_regular_file(source, ec)) {
        std::ifstream in(source, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.good() && !in.eof()) {
            why = "cannot read " + source;
            return std::nullopt;
        }
    } else if (isWhole(source)) {
        auto data = RideStore::recording(std::stoll(source));
        if (!data) {
            why = "no ride " + source + " in " + device::dataDir();
            return std::nullopt;
        }
        bytes = std::move(*data);
    } else {
        why = "no ride file or ride id '" + source + "'";
        return std::nullopt;
    }
    std::string damage;
    auto ride = decode(bytes, damage);
    if (!ride) {
        why = "ride " + source + " is " + damage;
        return std::nullopt;
    }
    if (ride->version != device::appVersion() || ride->dataId != kDataId) {
        why = "ride " + source + " was recorded by lanesplit " + ride->version + " (data " +
              ride->dataId + "); this is lanesplit " + device::appVersion() + " (data " + kDataId +
              "), which would not ride it the same";
        return std::nullopt;
    }
    if (ride->dt.empty() || !isRideScene(ride->scene)) {
        why = "ride " + source + " is damaged (it holds no frames of a ride)";
        return std::nullopt;
    }
    return ride;
}

int runReplay(const app::Config& cfg, const Recording& ride) {
    app::Config c = cfg;
    c.storeFile.clear();  // a replay changes nothing in the data folder
    c.scene = ride.scene;
    c.seed = ride.seed;
    // The game's own options, as the recorded ride had them.
    c.options.erase("bot");
    if (ride.bot) c.options["bot"] = "";
    c.options["sdk"] = ride.sdk;
    // Texts change nothing the ride does: the viewer's language when given, else the rider's.
    if (c.option("lang").empty()) c.options["lang"] = ride.lang;
    c.width = ride.width > 0 ? ride.width : c.width;
    c.height = ride.height > 0 ? ride.height : c.height;
    c.warp = 0;
    c.options.erase("mode");
    c.seconds = float(ride.summary.gameSeconds + 60);
    if (c.headless) c.summary = false;  // the replay prints its own line

    Player player(ride, c.option("lang"));
    gPlayer = &player;
    Recorder::suppressed = true;
    app::setFrameStepper([&](World& w, float realDt) {
        if (device::headless())
            player.stepHeadless(w);
        else
            player.stepWindow(w, realDt);
    });
    int code = app::run(c);
    app::setFrameStepper(nullptr);
    gPlayer = nullptr;
    Recorder::suppressed = false;
    if (code != 0) return code;

    const Summary got = player.result().value_or(Summary{});
    const bool complete = player.result().has_value() && player.ended();
    const bool equal = sameRide(got, ride.summary);
    nlohmann::json line = {{"replay", "done"},
                           {"frames", ride.dt.size()},
                           {"frames_played", player.played()},
                           {"recorded", toJson(ride.summary)},
                           {"replayed", toJson(got)},
                           {"equal", equal}};
    std::cout << line.dump() << std::endl;
    if (!device::headless()) return 0;
    if (!complete || !equal) {
        std::fprintf(stderr, "lanesplit: the replay did not ride as recorded\n");
        return 1;
    }
    return 0;
}

}  // namespace ls::replay
