// The city in a window under Xvfb: a bot ride (seed 3) photographed at five moments of its tour:
// riding the avenue, waiting at the level crossing while the train goes by, the train camera,
// the map view and the pause panel. Each picture is checked for what must be on it and what
// must not; they are kept in $LANESPLIT_E2E_SHOTS when that is set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/common/screens.h"

namespace {

namespace fs = std::filesystem;

using screens::Image;

struct Box {
    int x0, y0, x1, y1;  // pixels, row 0 at the top
};
using Pick = bool (*)(const unsigned char*);

// The share of a box's pixels that pick matches.
double share(const Image& img, Box b, Pick pick) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) n += pick(img.at(x, y));
    return double(n) / ((b.x1 - b.x0) * (b.y1 - b.y0));
}

int r(const unsigned char* p) {
    return p[0];
}
int g(const unsigned char* p) {
    return p[1];
}
int b(const unsigned char* p) {
    return p[2];
}
bool asphalt(const unsigned char* p) {
    return r(p) > 55 && r(p) < 110 && std::abs(r(p) - b(p)) < 15 && std::abs(r(p) - g(p)) < 15;
}
bool pedalGreen(const unsigned char* p) {  // the throttle pedal, pale green
    return g(p) > 180 && g(p) > r(p) + 40 && g(p) > b(p) + 40;
}
bool wagonBlue(const unsigned char* p) {
    return r(p) < 110 && b(p) > r(p) + 25 && b(p) > g(p) + 15;
}
bool red(const unsigned char* p) {
    return r(p) > 150 && g(p) < 90 && b(p) < 90;
}
bool buttonGreen(const unsigned char* p) {
    return g(p) > r(p) + 50 && g(p) > b(p) + 40;
}
bool buttonBlue(const unsigned char* p) {
    return b(p) > r(p) + 60 && b(p) > 130;
}
bool markerRed(const unsigned char* p) {
    return r(p) > 230 && g(p) < 60 && b(p) < 60;
}
bool panelDark(const unsigned char* p) {
    return r(p) < 45 && g(p) < 45 && b(p) < 55;
}

struct Check {
    const char* what;
    Box box;
    Pick pick;
    double atLeast = 0, atMost = 1;
};

struct Moment {
    const char* name;
    float at;
    std::vector<Check> checks;
    const char* figure;  // a city figure of the run that must be at least 1, or null
};

constexpr Box kPedal{1110, 510, 1230, 670};

bool haveXvfb() {
    return screens::have("xvfb-run");
}

std::string run(const std::string& args, int& status) {
    return screens::game(
        std::string("xvfb-run -a -s \"-screen 0 1280x720x24\" ") + LS_BINARY + " " + args, status);
}

}  // namespace

TEST(CityWindow, TheTourPhotographedRidingCrossingTrainCameraMapViewAndPause) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("lanesplit_city_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* keep = std::getenv("LANESPLIT_E2E_SHOTS");
    fs::path shots = keep && *keep ? fs::path(keep) : dir / "shots";
    fs::create_directories(shots);

    // The bot's tour with seed 3: the train view takes over at 12.7 s, the train is through the
    // crossing at 16 s while the bot waits at the rails, the map view is open from 40 to 43 s,
    // the pause starts at 52 s.
    const std::vector<Moment> moments = {
        {"city_riding",
         5,
         {{"the throttle pedal", kPedal, pedalGreen, 0.4},
          {"the avenue ahead of the bike", {700, 420, 900, 560}, asphalt, 0.6}},
         nullptr},
        {"city_crossing",
         17,
         {{"the wagons across the avenue", {350, 130, 1000, 190}, wagonBlue, 0.3},
          {"the riding display", kPedal, pedalGreen, 0.4}},
         "trains_passed"},
        {"city_train_camera",
         14,
         {{"the horn button", {60, 595, 220, 665}, red, 0.5},
          {"the go button", {1090, 595, 1230, 665}, buttonGreen, 0.5},
          {"back to the bike", {470, 595, 810, 665}, buttonBlue, 0.5},
          {"the locomotive", {530, 380, 680, 470}, red, 0.4},
          {"no steering controls", {1110, 500, 1230, 570}, pedalGreen, 0, 0.02}},
         "train_views"},
        {"city_map_view",
         41,
         {{"the rider's marker", {0, 0, 1280, 720}, markerRed, 0.0003},
          {"back to the ride", {470, 595, 810, 665}, buttonBlue, 0.5},
          {"no steering controls", kPedal, pedalGreen, 0, 0.02}},
         nullptr},
        {"city_pause",
         52,
         {{"the pause panel", {340, 110, 440, 600}, panelDark, 0.8},
          {"the resume button", {460, 285, 820, 355}, buttonBlue, 0.5},
          {"no riding display", kPedal, pedalGreen, 0, 0.02}},
         nullptr},
    };

    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        fs::path png = shots / (std::string(m.name) + ".png");
        fs::remove(png);
        char args[512];
        std::snprintf(args, sizeof args,
                      "--scene A_MainMap --bot --seed 3 --warp %.1f --screenshot %s --at %.1f "
                      "--seconds %.1f --summary --data-dir %s",
                      m.at - 2, png.c_str(), m.at, m.at + 0.5, (dir / m.name).c_str());
        int status = 0;
        std::string out = run(args, status);
        ASSERT_EQ(status, 0) << out;
        auto start = out.find('{');
        ASSERT_NE(start, std::string::npos) << out;
        auto summary = nlohmann::json::parse(out.substr(start), nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << out;
        EXPECT_EQ(summary["scene"], "A_MainMap");
        EXPECT_EQ(summary["log_errors"], 0);
        if (m.figure) {
            EXPECT_GE(summary["city"][m.figure].get<int>(), 1) << m.figure;
        }

        Image img;
        ASSERT_TRUE(img.load(png)) << "no PNG at " << png;
        ASSERT_EQ(img.w, 1280);
        ASSERT_EQ(img.h, 720);
        for (const Check& c : m.checks) {
            double s = share(img, c.box, c.pick);
            EXPECT_GE(s, c.atLeast) << c.what;
            EXPECT_LE(s, c.atMost) << c.what;
        }
    }
    if (!keep || !*keep) fs::remove_all(dir);
}
