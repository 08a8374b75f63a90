// The remembered display: a start restores it, except what the command line gave, and a
// display the window reports (a resize, F11) is what the next start gets.
#include <gtest/gtest.h>

#include "frontend/DisplaySettings.h"
#include "platform/log.h"
#include "platform/store.h"

using namespace ls;

namespace {

TEST(DisplaySettings, AStartRestoresTheLastDisplayButGivenFlagsWin) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    SettingsStore::deleteAll();
    app::Display last;
    last.mode = app::WindowMode::Fullscreen;
    last.width = 1920, last.height = 1080;
    last.vsync = false;
    last.fpsCap = 144;
    display::storeDisplay(last);

    struct Case {
        bool size, fullscreen, fps;
        app::Display want;
    };
    app::Config cfg;  // 1280 x 720 windowed, 60 fps with vsync
    app::Display fromFlags;
    fromFlags.width = 1280, fromFlags.height = 720;
    app::Display sizeOnly = last;
    sizeOnly.width = 1280, sizeOnly.height = 720;
    app::Display fpsOnly = last;
    fpsOnly.fpsCap = 60, fpsOnly.vsync = true;
    const Case cases[] = {
        {false, false, false, last},
        {true, true, true, fromFlags},
        {true, false, false, sizeOnly},
        {false, false, true, fpsOnly},
    };
    for (const Case& c : cases) {
        app::setDisplay(fromFlags);
        cfg.sizeGiven = c.size, cfg.fullscreenGiven = c.fullscreen, cfg.fpsGiven = c.fps;
        EXPECT_EQ(display::stored(cfg), c.want) << c.size << c.fullscreen << c.fps;
    }

    // What the window became is stored for the next start.
    app::Display resized = fromFlags;
    resized.width = 1000, resized.height = 700;
    app::setDisplayListener([](const app::Display& d) { display::storeDisplay(d); });
    app::displayChanged(resized);
    app::setDisplayListener(nullptr);
    cfg.sizeGiven = cfg.fullscreenGiven = cfg.fpsGiven = false;
    EXPECT_EQ(display::stored(cfg), resized);
    EXPECT_EQ(SettingsStore::getInt(display::kWidth), 1000);
}

}  // namespace
