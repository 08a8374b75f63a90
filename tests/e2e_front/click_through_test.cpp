// The front end in a window under Xvfb, driven by mouse clicks only (xdotool): consent, intro,
// splash, garage, a locked bike unlocked with the stand-in video, a skin unlocked and selected,
// units and quality changed, the level choice with the steering panel, a Race ride to its game
// over and back to the garage, then Demolition behind its video (left through its pause panel,
// its own end comes after two minutes), and quit. Every screen is saved as a PNG (in
// $LANESPLIT_E2E_SHOTS, or the test's temp folder). A second launch on the same data skips the
// consent and opens the garage on the same choices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/ui/garage_layout.h"
#include "content/ui/garage_rosters.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using content::Place;
namespace L = content::layout;

constexpr int kW = 1280, kH = 720;

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Where a control's centre is on the 1280 x 720 window (canvas scale 1), X's y down. `in` is
// the centre of a centred parent panel, if any.
std::string at(const Place& p, float scale = 1, float inX = 0, float inY = 0) {
    bool inPanel = inX != 0 || inY != 0;
    float x = inPanel ? inX + p.position.x * scale : p.anchor.x * kW + p.position.x * scale;
    float yUp = inPanel ? inY + p.position.y * scale : p.anchor.y * kH + p.position.y * scale;
    std::ostringstream s;
    s << int(std::lround(x)) << " " << int(std::lround(kH - yUp));
    return s.str();
}

// One XWD dump of the screen as a PNG (24-bit TrueColor, 32 bits a pixel).
bool xwdToPng(const fs::path& xwd, const fs::path& png) {
    std::ifstream f(xwd, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), {});
    auto u32 = [&](std::size_t i) {
        return std::uint32_t(d[i * 4]) << 24 | std::uint32_t(d[i * 4 + 1]) << 16 |
               std::uint32_t(d[i * 4 + 2]) << 8 | d[i * 4 + 3];
    };
    if (d.size() < 100) return false;
    std::uint32_t headerSize = u32(0), width = u32(4), height = u32(5), byteOrder = u32(7);
    std::uint32_t bpp = u32(11), stride = u32(12), ncolors = u32(19);
    std::size_t start = headerSize + std::size_t(ncolors) * 12;
    if (bpp != 32 || d.size() < start + std::size_t(stride) * height) return false;
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &d[start + std::size_t(y) * stride + x * 4];
            unsigned char* o = &rgb[(std::size_t(y) * width + x) * 3];
            if (byteOrder == 0)
                o[0] = p[2], o[1] = p[1], o[2] = p[0];
            else
                o[0] = p[1], o[1] = p[2], o[2] = p[3];
        }
    return stbi_write_png(png.c_str(), int(width), int(height), 3, rgb.data(), int(width) * 3) != 0;
}

TEST(FrontClickThrough, LaunchToRidesAndBackWithTheMouseOnly) {
    if (!have("xvfb-run") || !have("xdotool") || !have("xwd"))
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd (scripts/setup installs them)";
    fs::path dir = fs::temp_directory_path() / ("lanesplit_front_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* keep = std::getenv("LANESPLIT_E2E_SHOTS");
    fs::path shots = keep && *keep ? fs::path(keep) : dir / "shots";
    fs::create_directories(shots);
    fs::path data = dir / "data";

    // The steps, as a shell script run inside one Xvfb display.
    std::ostringstream s;
    s << "set -u\n"
      << "shot() { xwd -root -silent -out '" << shots.string() << "/'$1.xwd; }\n"
      << "click() { xdotool mousemove $1 $2; sleep 0.15; xdotool click 1; sleep ${3:-1.2}; }\n"
      << LS_BINARY << " --data-dir '" << data.string() << "' --sdk interactive --seconds 400 > '"
      << dir.string() << "/game.log' 2>&1 &\n"
      << "GAME=$!\n"
      << "sleep 5; shot 01_consent\n"
      << "click " << at(L::kConsentAgree, 1.25f, 640, 360) << " 2.5; shot 02_intro\n"
      << "sleep 5.5; shot 03_splash\n"
      << "sleep 5; shot 04_main_menu\n"
      << "click " << at(L::kMenuPlay) << "; shot 05_bike_garage\n"
      << "click " << at(L::kBikeRight) << "; shot 06_locked_bike\n"
      << "click " << at(L::kLockUnlock, 1, 640, L::kLockPanel.position.y) << " 2; shot 07_video\n"
      << "sleep 6; shot 08_bike_unlocked\n"
      << "click " << at(L::kBikeBack) << "\n"
      << "click " << at(L::kMenuSkins) << "; shot 09_skins\n"
      << "click " << at(L::kSkinDown) << "; shot 10_skin_locked\n"
      << "click " << at(L::kSkinVideo) << " 7; shot 11_skin_unlocked\n"
      << "click " << at(L::kSkinSelect) << "; shot 12_skin_selected\n"
      << "click " << at(L::kBikeBack) << "\n"
      << "click " << at(L::kMenuSettings) << "; shot 13_settings\n"
      << "click " << at(L::settingsToggle(1)) << "\n"
      << "click " << at(L::settingsToggle(2)) << "; shot 14_settings_changed\n"
      << "click " << at(L::kSettingsBack) << "\n"
      << "click " << at(L::kMenuPlay) << "\n"
      << "click " << at(L::kBikeRide) << "; shot 15_level_choice\n"
      << "click " << at(L::kLevelRace) << "; shot 16_steering_panel\n"
      << "click " << at(L::kSteerPanelArrows)
      << " 0.45; shot 17a_loading; sleep 0.12; shot 17b_loading\n"
      // Full throttle, then by turns a little steering to the left (into the oncoming lanes and
      // the kerb), until the bike crashes: the crash stores "bestDistance".
      << "crashed() { [ -n \"$(sqlite3 '" << (data / "lanesplit.db").string()
      << "' \"SELECT 1 FROM prefs WHERE key='bestDistance'\" 2>/dev/null)\" ]; }\n"
      << "hold() { xdotool mousemove $1 $2 mousedown 1; for i in $(seq $3); do crashed && break;"
      << " sleep 0.25; done; xdotool mouseup 1; }\n"
      << "sleep 8; xdotool mousemove 1170 600 mousedown 1; sleep 5; shot 18_race_ride\n"
      << "xdotool mouseup 1\n"
      << "for round in $(seq 12); do crashed && break; hold 1170 600 16; crashed && break;"
      << " hold 100 620 4; done\n"
      << "sleep 1.5; shot 19_game_over\n"
      // NO THANKS to the continue offer (nothing there once the offer has timed out).
      << "click 640 594 1.5; shot 19b_game_over_buttons\n"
      << "click 810 530 5; shot 20_back_in_garage\n"
      << "click " << at(L::kMenuPlay) << "\n"
      << "click " << at(L::kBikeRide) << "\n"
      << "click " << at(L::kLevelDemolition) << "; shot 21_demolition_video_panel\n"
      << "click " << at(L::kVideoWatch) << " 2; shot 22_demolition_video\n"
      << "sleep 9; shot 23_demolition_ride\n"
      << "click 1210 110 1.5; shot 24_demolition_paused\n"
      << "click 755 460 5; shot 25_garage_again\n"
      << "click " << at(L::kMenuQuit) << "; shot 26_quit_panel\n"
      << "click 500 430 3\n"
      << "kill $GAME 2>/dev/null; wait $GAME; echo game-exit $?\n";
    fs::path script = dir / "steps.sh";
    std::ofstream(script) << s.str();
    std::string cmd = "xvfb-run -a -s \"-screen 0 1280x720x24\" bash '" + script.string() +
                      "' > '" + (dir / "steps.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::ifstream logf(dir / "steps.log");
    std::string steps((std::istreambuf_iterator<char>(logf)), {});
    // QUIT and its YES ended the game by itself (kill found nothing to end).
    EXPECT_NE(steps.find("game-exit 0"), std::string::npos) << steps;

    int converted = 0;
    for (auto& e : fs::directory_iterator(shots))
        if (e.path().extension() == ".xwd") {
            fs::path png = e.path();
            png.replace_extension(".png");
            EXPECT_TRUE(xwdToPng(e.path(), png)) << e.path();
            fs::remove(e.path());
            ++converted;
        }
    EXPECT_EQ(converted, 28);

    // What the clicks chose, as the store holds it.
    ls::log::setQuiet(true);
    ASSERT_TRUE(ls::SettingsStore::open((data / "lanesplit.db").string()));
    using ls::SettingsStore;
    namespace keys = ls::keys;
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
                        "' --at 11.5 --seconds 12 --summary > '" + out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(again.c_str()), 0);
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

}  // namespace
