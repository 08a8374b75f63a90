// A real window under Xvfb, resized by the window manager's tool while the garage shows: the
// game lays its screen out again for the new size (its own layout check, in the summary, finds
// nothing wrong there), remembers the size, and the next start opens on it, laid out at the
// HUD scale set meanwhile; a start after borderless fullscreen was chosen fills the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "frontend/DisplaySettings.h"
#include "platform/log.h"
#include "platform/store.h"
#include "tests/common/screens.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json lastJson(const std::string& out) {
    // The summary is the last thing printed: from the last line that opens an object.
    const std::size_t at = out.rfind("\n{");
    const std::string text = at == std::string::npos ? out : out.substr(at + 1);
    return nlohmann::json::parse(text, nullptr, false);
}

void expectLaidOut(const nlohmann::json& s, int w, int h, int percent) {
    ASSERT_TRUE(s.contains("layout")) << s.dump(2);
    const nlohmann::json& l = s["layout"];
    EXPECT_EQ(l["width"], w);
    EXPECT_EQ(l["height"], h);
    EXPECT_EQ(l["hud_scale"], percent);
    EXPECT_GE(l["boxes"].get<int>(), 10) << "the main menu's buttons and texts";
    EXPECT_TRUE(l["faults"].empty()) << l["faults"].dump(2);
}

TEST(WindowLayout, AResizedWindowIsLaidOutAgainAndTheNextStartOpensOnIt) {
    if (!screens::have("xvfb-run") || !screens::have("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    const fs::path dir =
        fs::temp_directory_path() / ("lanesplit_window_layout_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string game = std::string(LS_BINARY) + " --data-dir '" + dir.string() +
                             "' --scene Garage --lang en --summary";

    // Resized by the tool once the window shows; SIGTERM ends the run as closing it would.
    int status = 0;
    const std::string first =
        "xvfb-run -a -s '-screen 0 1920x1080x24' bash -c \"" + game +
        " --width 1280 --height 720 --seconds 0 & pid=\\$!; "
        "wid=\\$(xdotool search --sync --onlyvisible --pid \\$pid | head -1); sleep 1; "
        "xdotool windowsize \\$wid 900 650; sleep 2; kill -TERM \\$pid; wait \\$pid\"";
    const nlohmann::json s1 = lastJson(screens::game(first, status));
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(s1.is_discarded());
    expectLaidOut(s1, 900, 650, 100);

    // The next start, without size flags, on the remembered window and a larger HUD scale.
    ls::log::setQuiet(true);
    ASSERT_TRUE(ls::SettingsStore::open((dir / "lanesplit.db").string()));
    EXPECT_EQ(ls::SettingsStore::getInt(ls::display::kWidth), 900);
    ls::display::setHudScalePercent(150);
    ls::SettingsStore::close();
    const std::string second = "xvfb-run -a -s '-screen 0 1920x1080x24' " + game + " --seconds 3";
    const nlohmann::json s2 = lastJson(screens::game(second, status));
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(s2.is_discarded());
    expectLaidOut(s2, 900, 650, 150);

    // Borderless fullscreen is remembered too: the next start fills the screen, and the
    // windowed size waits for the way back.
    ASSERT_TRUE(ls::SettingsStore::open((dir / "lanesplit.db").string()));
    ls::SettingsStore::setInt(ls::display::kMode, int(ls::app::WindowMode::Borderless));
    ls::SettingsStore::close();
    const std::string third = "xvfb-run -a -s '-screen 0 1600x900x24' " + game + " --seconds 3";
    const nlohmann::json s3 = lastJson(screens::game(third, status));
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(s3.is_discarded());
    expectLaidOut(s3, 1600, 900, 150);
    ASSERT_TRUE(ls::SettingsStore::open((dir / "lanesplit.db").string()));
    EXPECT_EQ(ls::SettingsStore::getInt(ls::display::kWidth), 900);
    ls::SettingsStore::close();
    fs::remove_all(dir);
}

}  // namespace
