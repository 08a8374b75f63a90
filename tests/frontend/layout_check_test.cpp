// Every garage screen and the ride's HUD and panels at every window size of the display page's
// table and every HUD scale, in English and Chinese: no two texts or controls shown together
// overlap and none leaves the screen (the game's own layout check: texts by their glyphs,
// controls by their rectangles, what a modal covers left out). The HUD scale also really scales
// the plates and buttons, not only the texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "frontend/ControlsPage.h"
#include "frontend/DisplayPage.h"
#include "frontend/DisplaySettings.h"
#include "frontend/garage.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "ride/Manager.h"

using namespace ls;

namespace {

struct Case {
    int width, height, percent;
    const char* lang;
};

std::string caseName(const Case& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" +
           std::to_string(c.percent) + "_" + c.lang;
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1440}};
    for (auto [w, h] : sizes)
        for (int p : {75, 100, 125, 150})
            for (const char* lang : {"en", "zh"}) out.push_back({w, h, p, lang});
    return out;
}

class Layout : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        log::setQuiet(true);
        char tmpl[] = "/tmp/lanesplit-layout-XXXXXX";
        dir_ = mkdtemp(tmpl);
        app::Config cfg;
        cfg.headless = true;
        cfg.storeFile = "lanesplit.db";
        cfg.dataDir = dir_;
        cfg.options["sdk"] = "grant";
        cfg.options["lang"] = GetParam().lang;
        host::reset();
        resetClassState();
        world_ = std::make_unique<World>();
        app::prepare(cfg, *world_);
        device::setScreen(GetParam().width, GetParam().height, 96);
        display::setHudScalePercent(GetParam().percent);
    }
    void TearDown() override {
        world_.reset();
        SettingsStore::close();
        device::setScreen(1280, 720, 96);
        std::filesystem::remove_all(dir_);
    }
    World& w() { return *world_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            w().step(1.0f / 60);
            host::pump();
        }
    }
    GameObject& obj(const char* name) {
        GameObject* o = w().findIncludingInactive(name);
        // A missing object fails the test where it is asked for (gtest reports the throw).
        if (!o) throw std::runtime_error(std::string("no object named ") + name);
        return *o;
    }
    // The screen as it is now: laid out without a fault, and showing at least `least` boxes
    // (so an empty screen does not pass).
    // A text its screen sets is fitted within a quarter of a second (20 frames).
    void expectWellLaidOut(const std::string& screen, std::size_t least = 3, int wait = 20) {
        frames(wait);
        const std::vector<ui::LayoutBox> boxes = ui::shownBoxes(w());
        const Vec2 size{float(device::screenWidth()), float(device::screenHeight())};
        const std::string at = caseName(GetParam()) + " " + screen;
        EXPECT_GE(boxes.size(), least) << at;
        std::ostringstream all;
        const auto faults = ui::layoutFaults(boxes, size);
        for (const std::string& f : faults) all << "\n  " << f;
        EXPECT_TRUE(faults.empty()) << at << ":" << all.str();
        // And no text is cut: each fits its box, no word broken inside.
        for (ui::Text* t : w().findObjectsOfType<ui::Text>())
            EXPECT_TRUE(textFits(*t)) << at << ": " << t->gameObject().name << " \"" << t->text
                                      << "\" at " << t->fontSize;
        ++checked_;
    }
    // Shows the objects (and hides the others) for a look, then puts them back as they were.
    void withShown(std::initializer_list<const char*> names, const std::string& screen,
                   std::size_t least = 3, std::initializer_list<const char*> hidden = {}) {
        std::vector<std::pair<GameObject*, bool>> was;
        for (auto list : {names, hidden})
            for (const char* n : list) {
                GameObject* o = &obj(n);
                was.push_back({o, o->activeSelf()});
                o->setActive(list.begin() == names.begin());
            }
        expectWellLaidOut(screen, least);
        for (auto it = was.rbegin(); it != was.rend(); ++it) it->first->setActive(it->second);
        frames(1);
    }
    // How much larger than at 100% an object is drawn (its height against its designed one).
    float grownBy(const char* name, float designed) {
        const float canvasScale = float(GetParam().height) / 720;  // 1280 x 720, by height
        return obj(name).getComponent<ui::RectTransform>()->screenRect().h /
               (designed * canvasScale);
    }
    // The scale a layout must reach: the asked one, or at least `atLeast` of it when larger.
    float reaches(float atLeast) const {
        const float asked = float(GetParam().percent) / 100;
        return std::min(asked, atLeast);
    }
    bool wide() const { return GetParam().width * 9 == GetParam().height * 16; }
    int checked_ = 0;

private:
    std::unique_ptr<World> world_;
    std::string dir_;
};

TEST_P(Layout, EveryGarageScreenFitsWithoutOverlap) {
    w().loadSceneNow("Garage");
    frames(3);
    garage* g = garage::Instance.get();
    ASSERT_NE(g, nullptr);
    expectWellLaidOut("main menu", 10);
    // The buttons grow with the scale, as far as the column fits the window's height, and the
    // captions of the column's buttons keep one size whatever their length.
    EXPECT_GE(grownBy("PlayButton", 84), reaches(wide() ? 1.25f : 1.1f) - 0.01f);
    auto caption = [&](const char* button) {
        return obj(button)
            .transform()
            .find("Text")
            ->gameObject()
            .getComponent<ui::Text>()
            ->fontSize;
    };
    for (const char* b : {"SkinsButton", "LeaderboardsButton", "AchievementsButton"})
        EXPECT_EQ(caption(b), caption("SettingsButton")) << b;

    g->play();
    expectWellLaidOut("bikes");
    g->right();  // the next bike is locked at first: its lock panel shows
    expectWellLaidOut("locked bike");
    g->left();
    g->race();
    expectWellLaidOut("level choice");
    g->backFromLocation();
    withShown({"steering panel"}, "steering choice");
    withShown({"video panel"}, "video gate");
    g->MainMenu();

    g->Open_Skins_Panel();
    expectWellLaidOut("skins");
    g->Exit_Skins_Panel();
    g->MainMenu();

    g->SettingsMenu();
    expectWellLaidOut("settings", 15);
    withShown({"quality cost"}, "settings without a graphics card", 15);
    auto* controls = w().findObjectOfType<ControlsPage>();
    auto* display = w().findObjectOfType<DisplayPage>();
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(display, nullptr);
    controls->open();
    expectWellLaidOut("controls page", 30);
    controls->close();
    display->open();
    expectWellLaidOut("display page", 15);
    display->close();
    g->Open_PP_Panel();
    expectWellLaidOut("privacy policy");
    g->Exit_PP_Panel();
    g->Open_Credits_Panel();
    expectWellLaidOut("credits");
    g->Exit_Credits_Panel();
    g->MainMenu();

    for (const char* modal : {"quit panel", "logout panel", "rate panel", "leaderboards panel",
                              "achievements panel", "crashlytics test"})
        withShown({modal}, modal);

    // The window resized (or moved to a screen of another size): laid out again by its next
    // frame, whichever way it changes.
    for (auto [rw, rh] : {std::pair{640, 480}, std::pair{2560, 1080}, std::pair{1000, 1000}}) {
        device::setScreen(rw, rh, 96);
        expectWellLaidOut("main menu resized to " + std::to_string(rw) + "x" + std::to_string(rh),
                          10, 1);
    }
    EXPECT_EQ(checked_, 22);
}

TEST_P(Layout, TheRideHudAndPanelsFitWithoutOverlap) {
    // Everything a player can have on the screen: the unlocked buttons, the arrows and the
    // police bike with its siren button.
    keys::setFlag(keys::UnlockedWheelie);
    keys::setFlag(keys::UnlockedHandbrake);
    SettingsStore::setString(keys::Steer_Arrows, keys::mark::Steer_Arrows);
    SettingsStore::setInt(keys::selectedCar, 2);
    w().loadSceneNow("Desert");
    frames(60);
    expectWellLaidOut("riding", 12);
    // On a 16:9 window the whole HUD takes the asked scale; on 4:3 it runs out of width sooner.
    EXPECT_NEAR(grownBy("ButtonPause", 88), reaches(wide() ? 1.5f : 1.1f), wide() ? 0.01f : 0.06f);
    EXPECT_NEAR(grownBy("HUD plate", 150), grownBy("ButtonPause", 88), 0.01f);
    withShown({"Notices", "ClosePass_Text", Manager::kCoinsParticleName, "Dialog_SlowDown"},
              "riding with notices", 15);

    Manager::Instance->openOptionsPanel();
    expectWellLaidOut("pause panel", 6);
    auto* controls = w().findObjectOfType<ControlsPage>();
    auto* display = w().findObjectOfType<DisplayPage>();
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(display, nullptr);
    controls->open();
    expectWellLaidOut("pause controls page", 30);
    controls->close();
    display->open();
    expectWellLaidOut("pause display page", 15);
    display->close();
    Manager::Instance->askToResetAllSettings();
    expectWellLaidOut("reset question");
    Manager::Instance->cancelReset();
    Manager::Instance->closeOptionsPanel();

    Manager::Instance->Crash();
    expectWellLaidOut("continue offer");
    Manager::Instance->SkipContinue();
    expectWellLaidOut("game over");
    Manager::Instance->DemolishionEndScreen();
    withShown({}, "demolition end", 3, {"game_over_panel"});
    EXPECT_EQ(checked_, 9);
}

INSTANTIATE_TEST_SUITE_P(SizesScalesLanguages, Layout, ::testing::ValuesIn(allCases()),
                         [](const auto& c) { return caseName(c.param); });

}  // namespace
