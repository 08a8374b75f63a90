// The front end in a window under Xvfb, driven by the mouse only: consent, intro, splash,
// garage, a locked bike unlocked with the stand-in video, a skin unlocked and selected, units
// and quality changed, the level choice with the steering panel, a Race ride to its game over
// and back to the garage, then Demolition behind its video (left through its pause panel), and
// quit. The test program starts itself again under xvfb-run as the game, with a tour that
// clicks the buttons where the window shows them and waits for what the game does (a scene
// loaded, a panel shown, a key stored) before the next click; every step has a deadline of
// its own. Every screen is saved as a PNG (in $LANESPLIT_E2E_SHOTS, or the test's temp
// folder). A second launch on the same data skips the consent and opens the garage on the
// same choices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bike/BikeControl.h"
#include "content/ui/garage_rosters.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "tests/common/arranged_ride.h"
#include "tests/common/screens.h"

namespace {

namespace fs = std::filesystem;
using ls::GameObject;
using ls::SettingsStore;
namespace keys = ls::keys;

// The longest any one step may wait for the game (an advert plays 5 s, a ride loads in 2).
constexpr double kStepDeadline = 60;

// The Race ride has no traffic; once the rider, on the throttle pedal, rides at kCrashSpeed
// (km/h) a fence stands across the road ahead, so the ride ends whatever the bike's tuning.
// Only the first ride: the Demolition ride after it rides on. The fence is thin boards half a
// metre apart over 80 m, on a layer nothing collides with: wherever a frame, however long,
// leaves the bike in it, the crash probe (a metre long) sees a board at full speed, where a
// solid wall could stop the bike between two looks and a wall hit slowly is no crash.
constexpr float kCrashSpeed = 60;
constexpr int kWallLayer = 29;
int gDesertLoads = 0;
bool gWallPlaced = false;

// The bike's state, for a step that waited in vain.
std::string bikeState() {
    ls::BikeControl* b = ls::BikeControl::Instance.get();
    if (!b) return "no bike";
    ls::Vec3 p = b->transform().position();
    char line[200];
    std::snprintf(line, sizeof line, "bike at (%.1f, %.1f, %.1f), %.0f km/h, crash %d, fence %d",
                  p.x, p.y, p.z, b->speed, int(b->crash), int(gWallPlaced));
    return line;
}

struct WallAhead : ls::Behaviour {
    bool placed = false;
    void Start() override { ++gDesertLoads; }
    void FixedUpdate() override {
        ls::BikeControl* bike = ls::BikeControl::Instance.get();
        if (placed || gDesertLoads != 1 || !bike || bike->speed < kCrashSpeed) return;
        placed = gWallPlaced = true;
        for (int layer = 0; layer < 32; ++layer)
            ls::physics::ignoreLayerCollision(kWallLayer, layer);
        ls::Vec3 p = bike->transform().position();  // riding towards -x
        for (float ahead = 15; ahead < 95; ahead += 0.5f) {
            GameObject* board = gameObject().world().create("test fence");
            board->layer = kWallLayer;
            board->transform().setPosition({p.x - ahead, 1.5f, p.z});
            board->addComponent<ls::BoxCollider>()->size = {0.1f, 3, 40};
        }
    }
};

GameObject* findPath(ls::World& w, const std::string& path) {
    auto slash = path.find('/');
    GameObject* o = w.findIncludingInactive(path.substr(0, slash));
    if (!o || slash == std::string::npos) return o;
    ls::Transform* child = o->transform().find(path.substr(slash + 1));
    return child ? &child->gameObject() : nullptr;
}

bool shown(ls::World& w, const std::string& path) {
    GameObject* o = findPath(w, path);
    return o && o->activeInHierarchy();
}

// Where the control shows, pixels from the bottom left; false when it is not on screen.
bool centreOf(ls::World& w, const std::string& path, ls::Vec2& out) {
    GameObject* o = findPath(w, path);
    auto* r = o && o->activeInHierarchy() ? o->getComponent<ls::ui::RectTransform>() : nullptr;
    if (!r) return false;
    ls::Rect box = r->screenRect();
    out = {box.x + box.w / 2, box.y + box.h / 2};
    return true;
}

// On screen and on top: a pointer at its centre would reach it, not a loading screen or a
// panel over it.
bool clickable(ls::World& w, const std::string& path) {
    ls::Vec2 at;
    ls::ui::UISystem* ui = ls::ui::system(w);
    if (!ui || !centreOf(w, path, at)) return false;
    ls::ui::Graphic* hit = ui->raycast(at);
    GameObject* target = findPath(w, path);
    for (ls::Transform* t = hit ? &hit->gameObject().transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == target) return true;
    return false;
}

// One step of the tour: wait for `ready`, take the screenshot, then act.
struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
    std::string shot;
};

// Plays the steps from the end of each frame: a click is the left button down over the
// control's centre in one frame and up in the next, as the window would feed it.
class Tour : public ls::EngineSystem {
public:
    Tour(ls::World& w, fs::path shots, fs::path log) : w_(w), shots_(std::move(shots)), log_(log) {}
    std::vector<Step> steps;

    void endFrame() override {
        if (release_) {
            ls::input::simulateMouse(at_, false);
            release_ = false;
            return;
        }
        if (next_ >= steps.size()) return;
        auto now = std::chrono::steady_clock::now();
        if (!waiting_) waitFrom_ = now, waiting_ = true;
        Step& s = steps[next_];
        double waited = std::chrono::duration<double>(now - waitFrom_).count();
        if (!s.ready()) {
            if (waited > kStepDeadline) {
                log_ << "tour: gave up waiting for " << s.what << "; " << bikeState() << std::endl;
                ls::app::requestScreenshot((shots_ / "gave_up.png").string());
                next_ = steps.size();
                ls::app::requestQuit();
            }
            return;
        }
        log_ << "tour: " << s.what << " after " << waited << " s" << std::endl;
        if (!s.shot.empty()) ls::app::requestScreenshot((shots_ / (s.shot + ".png")).string());
        if (s.act) s.act();
        waiting_ = false;
        if (++next_ == steps.size()) log_ << "tour: done" << std::endl;
    }

    void press(const std::string& path, bool letGo) {
        if (!centreOf(w_, path, at_)) {
            log_ << "tour: " << path << " is not on screen" << std::endl;
            return;
        }
        log_ << "tour: press " << path << " at " << at_.x << ", " << at_.y << std::endl;
        ls::input::simulateMouse(at_, true);
        release_ = letGo;
    }
    void letGo() { ls::input::simulateMouse(at_, false); }

private:
    ls::World& w_;
    fs::path shots_;
    std::ofstream log_;
    std::size_t next_ = 0;
    bool waiting_ = false, release_ = false;
    std::chrono::steady_clock::time_point waitFrom_;
    ls::Vec2 at_{0, 0};
};

// The tour's steps: each waits for what the previous click led to.
void plan(Tour& t, ls::World& w, const std::string& lastScene) {
    auto on = [&w](std::string path) { return [&w, path] { return clickable(w, path); }; };
    auto seen = [&w](std::string path) { return [&w, path] { return shown(w, path); }; };
    auto off = [&w](std::string path) { return [&w, path] { return !shown(w, path); }; };
    auto click = [&t](std::string path) { return [&t, path] { t.press(path, true); }; };
    auto stored = [](std::string key) { return [key] { return SettingsStore::hasKey(key); }; };
    auto both = [](std::function<bool()> a, std::function<bool()> b) {
        return [a, b] { return a() && b(); };
    };
    const std::string* scene = &lastScene;
    auto loaded = [scene](std::string name) { return [scene, name] { return *scene == name; }; };
    const std::string bike = content::kGarageBikes[1].name;
    t.steps = {
        {"the consent", on("AgreeButton"), click("AgreeButton"), "01_consent"},
        {"the intro", off("AgreeButton"), nullptr, "02_intro"},
        {"the splash", seen("Splash"), nullptr, "03_splash"},
        {"the main menu", both(loaded("Garage"), on("PlayButton")), click("PlayButton"),
         "04_main_menu"},
        {"the bike garage", on("right"), click("right"), "05_bike_garage"},
        {"the locked bike", on("UnlockButton"), click("UnlockButton"), "06_locked_bike"},
        {"the video", seen("StandInSdkCanvas/Video"), nullptr, "07_video"},
        {"the bike unlocked",
         both(off("StandInSdkCanvas/Video"), [bike] { return SettingsStore::getInt(bike) == 1; }),
         click("BackButton"), "08_bike_unlocked"},
        {"the main menu again", on("SkinsButton"), click("SkinsButton"), ""},
        {"the skins", on("skin down"), click("skin down"), "09_skins"},
        {"a locked skin", on("SkinVideo"), click("SkinVideo"), "10_skin_locked"},
        {"the skin unlocked",
         both(off("StandInSdkCanvas/Video"), stored("Skin_Policeman_Unlocked")),
         click("SelectSkin"), "11_skin_unlocked"},
        {"the skin selected, back at the bike", both(stored("2_choosed"), on("BackButton")),
         click("BackButton"), "12_skin_selected"},
        {"the main menu for the settings", on("SettingsButton"), click("SettingsButton"), ""},
        {"the settings", on("Speed unit A"), click("Speed unit A"), "13_settings"},
        {"the unit changed", stored(keys::MPH), click("Graphics quality A"), ""},
        {"the quality changed", stored(keys::Hi_Quality), click("SettingsBack"),
         "14_settings_changed"},
        {"the main menu for a ride", on("PlayButton"), click("PlayButton"), ""},
        {"the bike garage for a ride", on("RideButton"), click("RideButton"), ""},
        {"the level choice", on("RaceLevel"), click("RaceLevel"), "15_level_choice"},
        {"the steering panel", on("SteerArrows"), click("SteerArrows"), "16_steering_panel"},
        {"the loading screen", seen("loading title"), nullptr, "17_loading"},
        {"the Race ride",
         both(both(loaded("Desert"), off("loading title")),
              [&w] { return clickable(w, "ButtonGas") && ls::BikeControl::Instance; }),
         [&t] { t.press("ButtonGas", false); }, ""},
        {"the bike on the throttle", [] { return ls::BikeControl::Instance->speed > 50; }, nullptr,
         "18_race_ride"},
        {"the best stored", stored(keys::bestDistance), [&t] { t.letGo(); }, ""},
        {"the continue offer", on("ButtonSkip"), click("ButtonSkip"), "19_game_over"},
        {"the game-over buttons", on("ButtonGarage"), click("ButtonGarage"),
         "19b_game_over_buttons"},
        {"back in the garage", both(loaded("Garage"), on("PlayButton")), click("PlayButton"),
         "20_back_in_garage"},
        {"the bike garage for Demolition", on("RideButton"), click("RideButton"), ""},
        {"the level choice for Demolition", on("DemolitionLevel"), click("DemolitionLevel"), ""},
        {"the Demolition video panel", on("WatchVideo"), click("WatchVideo"),
         "21_demolition_video_panel"},
        {"the Demolition video", seen("StandInSdkCanvas/Video"), nullptr, "22_demolition_video"},
        {"the Demolition ride under way",
         both(both(loaded("Desert"), off("loading title")), on("ButtonPause")),
         click("ButtonPause"), "23_demolition_ride"},
        {"the pause panel", on("ButtonGarageOpt"), click("ButtonGarageOpt"),
         "24_demolition_paused"},
        {"the garage again", both(loaded("Garage"), on("QuitButton")), click("QuitButton"),
         "25_garage_again"},
        {"the quit panel", on("quit panel/Yes"), click("quit panel/Yes"), "26_quit_panel"},
    };
}

// The game with the tour, in this program under xvfb-run: LANESPLIT_FRONT_TOUR names the folder
// of the data, the shots and the tour's log.
int playTour(const fs::path& dir) {
    ls::device::setApplication({.name = "Lanesplit", .id = "lanesplit"});
    ls::app::Config cfg;
    cfg.storeFile = "lanesplit.db";
    cfg.dataDir = (dir / "data").string();
    cfg.options["sdk"] = "interactive";
    cfg.seconds = 400;
    const char* keep = std::getenv("LANESPLIT_E2E_SHOTS");
    fs::path shots = keep && *keep ? fs::path(keep) : dir / "shots";
    static std::string lastScene;
    static std::unique_ptr<Tour> tour;
    static const ls::app::StartHook start([dir, shots](const ls::app::Config&, ls::World& w) {
        tour = std::make_unique<Tour>(w, shots, dir / "tour.log");
        plan(*tour, w, lastScene);
        w.addSystem(tour.get());
        w.onSceneLoaded([](const ls::SceneInfo& s) { lastScene = s.name; });
    });
    arranged::onTheDesert<WallAhead>();
    return ls::app::run(cfg);
}

class TourRun : public testing::Environment {
public:
    void SetUp() override {
        if (const char* dir = std::getenv("LANESPLIT_FRONT_TOUR")) std::exit(playTour(dir));
    }
};
testing::Environment* const kTourRun = testing::AddGlobalTestEnvironment(new TourRun);

}  // namespace

TEST(FrontClickThrough, LaunchToRidesAndBackWithTheMouseOnly) {
    if (!screens::have("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("lanesplit_front_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* keep = std::getenv("LANESPLIT_E2E_SHOTS");
    fs::path shots = keep && *keep ? fs::path(keep) : dir / "shots";
    fs::create_directories(shots);
    fs::path data = dir / "data";

    int status = 0;
    std::string cmd = "LANESPLIT_FRONT_TOUR='" + dir.string() +
                      "' xvfb-run -a -s \"-screen 0 1280x720x24\" " +
                      fs::read_symlink("/proc/self/exe").string() +
                      " --gtest_filter=FrontClickThrough.LaunchToRidesAndBackWithTheMouseOnly > '" +
                      (dir / "game.log").string() + "' 2>&1";
    screens::capture(cmd, status);
    {
        std::ifstream gamef(dir / "game.log");
        status = leakcheck::status(status, std::string(std::istreambuf_iterator<char>(gamef), {}));
    }
    std::ifstream logf(dir / "tour.log");
    std::string tour((std::istreambuf_iterator<char>(logf)), {});
    // QUIT and its YES ended the game by itself, after the last step.
    EXPECT_EQ(status, 0) << tour;
    EXPECT_NE(tour.find("tour: done"), std::string::npos) << tour;
    EXPECT_EQ(tour.find("not on screen"), std::string::npos) << tour;

    int pictures = 0;
    for (auto& e : fs::directory_iterator(shots)) pictures += e.path().extension() == ".png";
    EXPECT_EQ(pictures, 27);

    // What the clicks chose, as the store holds it.
    ls::log::setQuiet(true);
    ASSERT_TRUE(SettingsStore::open((data / "lanesplit.db").string()));
    EXPECT_TRUE(SettingsStore::hasKey(keys::Agree_to_the_privacy_policy));
    EXPECT_TRUE(SettingsStore::hasKey(keys::bestDistance)) << "the Race ride never crashed";
    EXPECT_EQ(SettingsStore::getInt(keys::selectedCar), 1);
    EXPECT_EQ(SettingsStore::getInt(content::kGarageBikes[1].name), 1);
    EXPECT_TRUE(SettingsStore::hasKey(keys::SuperbikeUnlocked));
    EXPECT_TRUE(SettingsStore::hasKey("Skin_Policeman_Unlocked"));
    EXPECT_TRUE(SettingsStore::hasKey("2_choosed"));
    EXPECT_TRUE(SettingsStore::hasKey(keys::MPH));
    EXPECT_TRUE(SettingsStore::hasKey(keys::Hi_Quality));
    EXPECT_TRUE(SettingsStore::hasKey(keys::Steer_Arrows));
    EXPECT_TRUE(SettingsStore::hasKey(keys::Demolishion_Gameplay));
    SettingsStore::close();
    SettingsStore::openInMemory();

    // A second launch on the same data skips the consent: intro, splash, then the garage with
    // the same bike, skin and settings.
    fs::path second = shots / "27_second_launch_garage.png";
    fs::path out = dir / "second.json";
    std::string again = "xvfb-run -a -s \"-screen 0 1280x720x24\" " + std::string(LS_BINARY) +
                        " --data-dir '" + data.string() + "' --screenshot '" + second.string() +
                        "' --at 11.5 --seconds 12 --summary > '" + out.string() + "'";
    screens::game(again, status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(second));
    std::ifstream jf(out);
    nlohmann::json j = nlohmann::json::parse(jf, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], "Garage") << j.dump();
    const nlohmann::json& g = j["garage"];
    EXPECT_EQ(g["bike"], 1) << j.dump();
    EXPECT_EQ(g["bike_owned"], true);
    EXPECT_EQ(g["skin_worn"], 2);
    EXPECT_EQ(g["unit"], "mph");
    EXPECT_EQ(g["steering"], "arrows");
    EXPECT_EQ(j["quality_level"], 2);
}
