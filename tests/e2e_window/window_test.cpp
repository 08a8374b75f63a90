// A windowed run under Xvfb: the game opens its window on RenderLab, renders with OpenGL ES 3
// on the software rasteriser, writes a screenshot and its run summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bike/BikeControl.h"
#include "platform/app.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "ride/Manager.h"
#include "ride/RideBot.h"
#include "tests/common/arranged_ride.h"
#include "tests/common/screens.h"
#include "traffic/CarSpawner.h"

namespace {

namespace fs = std::filesystem;

struct Image : screens::Image {
    // Mean colour of a band of rows (row 0 at the top).
    std::array<double, 3> mean(int y0, int y1) const {
        std::array<double, 3> m{0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) m[c] += at(x, y)[c];
        for (auto& v : m) v /= double(w) * (y1 - y0);
        return m;
    }
};

// A ride the test arranges runs the game inside this test program, under xvfb-run like the
// game itself: the program is started again with LANESPLIT_ARRANGED_RIDE holding the game's
// arguments, and before any test runs it plays that ride in a window and exits.
//
// The arrangement: no traffic; the bot rides but leaves the game-over offer alone; at
// kWallAt seconds a wall stands across its lane just ahead of it, so the ride ends then,
// whatever the bike's tuning. The summary notes when the game was over and how fast the bike
// was riding when the wall went up.
constexpr float kWallAt = 5;

struct ArrangedCrash : ls::Behaviour {
    bool placed = false, noted = false;
    void FixedUpdate() override {
        ls::BikeControl* bike = ls::BikeControl::Instance.get();
        float now = ls::Time::timeSinceLevelLoad();
        if (!placed && bike && now >= kWallAt) {
            placed = true;
            ls::Vec3 p = bike->transform().position();  // riding towards -x
            ls::GameObject* wall = gameObject().world().create("test wall");
            wall->transform().setPosition({p.x - 5, 1.5f, p.z});
            wall->addComponent<ls::BoxCollider>()->size = {1, 3, 3};
            ls::app::summary()["arranged_wall_speed"] = bike->speed;
        }
        if (placed && !noted && ls::Manager::gameOver) {
            noted = true;
            ls::app::summary()["arranged_game_over_at"] = now;
        }
    }
};

int playArrangedRide(const std::string& args) {
    std::vector<std::string> words{"lanesplit"};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    ls::app::Config cfg;
    std::string message;
    int code = 0;
    if (!ls::app::parseArgs(int(argv.size()), argv.data(), cfg, message, code)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return code;
    }
    arranged::onTheDesert<ArrangedCrash>();
    return ls::app::run(cfg);
}

class ArrangedRide : public testing::Environment {
public:
    void SetUp() override {
        if (const char* args = std::getenv("LANESPLIT_ARRANGED_RIDE"))
            std::exit(playArrangedRide(args));
    }
};
testing::Environment* const kArrangedRide = testing::AddGlobalTestEnvironment(new ArrangedRide);

bool haveXvfb() {
    return screens::have("xvfb-run");
}

// The game with these arguments, or (arranged) the ride above.
std::string run(const std::string& args, int& status, bool arranged = false) {
    std::string xvfb = "xvfb-run -a -s \"-screen 0 1280x720x24\" ";
    std::string cmd =
        arranged ? "LANESPLIT_ARRANGED_RIDE='" + args + "' " + xvfb +
                       fs::read_symlink("/proc/self/exe").string() + " --gtest_filter=" +
                       testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                       "." + testing::UnitTest::GetInstance()->current_test_info()->name()
                 : xvfb + LS_BINARY + " " + args;
    return screens::game(cmd, status);
}

// The run summary the game printed (discarded when there is none).
nlohmann::json summaryIn(const std::string& out) {
    auto start = out.find('{');
    if (start == std::string::npos) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(out.substr(start), nullptr, false);
}

TEST(WindowRun, RenderLabScreenshotShowsSkyAboveRoadAndGround) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("lanesplit_window_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path png = dir / "out.png";
    int status = 0;
    std::string out =
        run("--scene RenderLab --screenshot " + png.string() +
                " --at 1 --seconds 1.5 --summary --data-dir " + (dir / "data").string(),
            status);
    ASSERT_EQ(status, 0) << out;

    // The run summary carries the frame figures.
    auto summary = summaryIn(out);
    ASSERT_FALSE(summary.is_discarded()) << out;
    EXPECT_EQ(summary["scene"], "RenderLab");
    EXPECT_EQ(summary["headless"], false);
    EXPECT_GT(summary["frames"].get<int>(), 10);
    EXPECT_GT(summary["frame_ms_median"].get<double>(), 0);
    EXPECT_GE(summary["frame_ms_p99"].get<double>(), summary["frame_ms_median"].get<double>());
    EXPECT_GT(summary["first_frame_ms"].get<double>(), 0);
    EXPECT_GT(summary["peak_rss_mb"].get<double>(), 1);
    EXPECT_EQ(summary["log_errors"], 0);

    Image img;
    ASSERT_TRUE(img.load(png)) << "no PNG at " << png;
    ASSERT_EQ(img.w, 1280);
    ASSERT_EQ(img.h, 720);

    // Sky at the top: blue above red. Below: the dark road at the bottom centre, sand at the
    // bottom right (warm: red above blue).
    auto sky = img.mean(0, 80);
    EXPECT_GT(sky[2], sky[0] + 20) << "sky " << sky[0] << "," << sky[1] << "," << sky[2];
    EXPECT_GT(sky[2], 120);
    const unsigned char* road = img.at(640, 690);
    EXPECT_LT(road[0], 110);
    EXPECT_LT(std::abs(int(road[0]) - int(road[2])), 30);  // grey, not coloured
    const unsigned char* sand = img.at(1270, 420);
    EXPECT_GT(sand[0], sand[2] + 40);
    EXPECT_GT(sand[0], 150);

    // Not a blank or two-colour frame: many distinct colours across the picture.
    std::set<int> colours;
    for (int y = 0; y < img.h; y += 7)
        for (int x = 0; x < img.w; x += 7) {
            auto* p = img.at(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 200u);
    fs::remove_all(dir);
}

TEST(WindowRun, UnknownSceneFailsCleanly) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    int status = 0;
    run("--scene NoSuchScene --seconds 0.5", status);
    EXPECT_NE(status, 0);
}

// With Mesa's shader cache empty, the shader warm-up's thread is still compiling when a run
// this short closes its window: the window closes without waiting on it for good, and the
// run ends as any other.
TEST(WindowRun, ClosingWhileTheShadersWarmUpEndsCleanly) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("lanesplit_warmup_" + std::to_string(::getpid()));
    fs::create_directories(dir / "cache");
    setenv("MESA_SHADER_CACHE_DIR", (dir / "cache").c_str(), 1);
    int status = 0;
    std::string out = run(
        "--scene Garage --seconds 0.02 --summary --data-dir " + (dir / "data").string(), status);
    unsetenv("MESA_SHADER_CACHE_DIR");
    ASSERT_EQ(status, 0) << out;
    auto summary = summaryIn(out);
    ASSERT_FALSE(summary.is_discarded()) << out;
    EXPECT_EQ(summary["scene"], "Garage");
    EXPECT_GE(summary["frames"].get<int>(), 1);
    EXPECT_EQ(summary["log_errors"], 0);
    fs::remove_all(dir);
}

}  // namespace

namespace {

struct Box {
    int x0, y0, x1, y1;  // pixels, row 0 at the top
};
using Pick = bool (*)(const unsigned char*);
struct Expect {
    const char* what;
    Box box;
    Pick pick;
    int atLeast;           // pixels of the box that must match
    int atMost = 1 << 30;  // and at most (a caption's letters, not solid blocks)
};

int countIn(const Image& img, Box b, Pick pick) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) n += pick(img.at(x, y));
    return n;
}

bool white(const unsigned char* p) {
    return p[0] > 225 && p[1] > 225 && p[2] > 225;
}
bool greyRoad(const unsigned char* p) {
    return p[0] < 130 && std::abs(int(p[0]) - int(p[2])) < 30 &&
           std::abs(int(p[0]) - int(p[1])) < 30;
}
bool skyBlue(const unsigned char* p) {
    return p[2] > p[0] + 15 && p[2] > 120;
}
bool riderRed(const unsigned char* p) {
    return p[0] > 120 && p[1] < 90 && p[2] < 90;
}
bool bikeOrange(const unsigned char* p) {
    return p[0] > 180 && p[1] > 60 && p[1] < 150 && p[2] < 80;
}
bool titleGold(const unsigned char* p) {
    return p[0] > 200 && p[1] > 150 && p[1] < 210 && p[2] < 140;
}
bool buttonGreen(const unsigned char* p) {
    return p[1] > 130 && p[0] < 90 && p[2] < 100;
}
bool buttonRust(const unsigned char* p) {
    return p[0] > 170 && p[1] > 60 && p[1] < 110 && p[2] < 70;
}
bool buttonTeal(const unsigned char* p) {
    return p[0] < 80 && p[1] > 110 && p[2] > 110;
}

struct Screen {
    const char* name;
    std::string args;  // a fresh data folder is added: no bests or unlocks carried over
    std::vector<Expect> expect;
    bool arranged = false;  // the ride with the wall (above)
};

}  // namespace

// What a player sees, frame by frame under Xvfb: the bike on its test road, a Race under way,
// the game-over panel with its continue offer (1.5 s after the arranged crash: the offer
// stands for 4 s), and the Demolition end panel. --warp runs the ride undrawn at the headless
// frame time first, so a seed replays as it does headless.
TEST(WindowRun, RideScreensShowWhatThePlayerExpects) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::vector<Screen> screens = {
        {"bikelab",
         "--scene BikeLab --bot --at 3 --seconds 3.2",
         {{"sky", {0, 0, 1280, 60}, skyBlue, 40000},
          {"road", {560, 640, 720, 720}, greyRoad, 6000},
          {"bike", {590, 300, 690, 560}, bikeOrange, 300}}},
        {"race",
         "--scene Desert --mode race --bot --seed 3 --warp 11 --at 12 --seconds 12.2",
         {{"distance value", {40, 98, 240, 138}, white, 150, 2500},
          {"road", {560, 640, 720, 720}, greyRoad, 6000},
          {"rider", {590, 320, 690, 520}, riderRed, 300}}},
        {"game over",
         "--scene Desert --mode race --bot --seed 4 --warp 5.5 --at 6.5 --seconds 6.7 --summary",
         {{"title", {450, 105, 830, 175}, titleGold, 1500},
          {"continue button", {360, 435, 920, 525}, buttonGreen, 20000}},
         true},
        {"demolition end",
         "--scene Desert --mode demolition --bot --seed 4 --warp 123.6 --at 124 --seconds 124.2",
         {{"title", {480, 125, 800, 195}, titleGold, 1500},
          {"restart button", {320, 480, 620, 580}, buttonRust, 15000},
          {"garage button", {660, 480, 960, 580}, buttonTeal, 15000}}},
    };
    fs::path dir = fs::temp_directory_path() / ("lanesplit_screens_" + std::to_string(::getpid()));
    for (const Screen& s : screens) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path png = dir / "screen.png";
        int status = 0;
        std::string out =
            run(s.args + " --screenshot " + png.string() + " --data-dir " + (dir / "data").string(),
                status, s.arranged);
        ASSERT_EQ(status, 0) << s.name << ": " << out;
        if (s.arranged) {
            auto summary = nlohmann::json::parse(out.substr(std::min(out.find('{'), out.size())),
                                                 nullptr, false);
            ASSERT_TRUE(summary.is_object()) << s.name << ": " << out;
            ASSERT_TRUE(summary.contains("arranged_game_over_at")) << s.name << ": no crash";
            float over = summary["arranged_game_over_at"].get<float>();
            EXPECT_GE(over, kWallAt) << s.name << ": the ride ended before the wall went up";
            EXPECT_LT(over, kWallAt + 0.5f)
                << s.name << ": the wall did not end the ride at once (the bike rode at "
                << summary["arranged_wall_speed"] << ")";
        }
        Image img;
        ASSERT_TRUE(img.load(png)) << s.name << ": no screenshot";
        ASSERT_EQ(img.w, 1280);
        ASSERT_EQ(img.h, 720);
        for (const Expect& e : s.expect) {
            int n = countIn(img, e.box, e.pick);
            EXPECT_GE(n, e.atLeast) << s.name << ": " << e.what;
            EXPECT_LE(n, e.atMost) << s.name << ": " << e.what;
        }
        if (const char* keep = std::getenv("LANESPLIT_KEEP_SCREENS"))
            fs::copy_file(png, fs::path(keep) / (std::string(s.name) + ".png"),
                          fs::copy_options::overwrite_existing);
    }
    fs::remove_all(dir);
}
