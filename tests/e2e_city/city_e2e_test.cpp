// Whole rides of "A_MainMap", headless, started the way `lanesplit --scene A_MainMap` starts
// them: the map's start steps, the back key, a restart, and a bot ride round the city.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bike/BikeControl.h"
#include "content/city/CityHud.h"
#include "frontend/garage.h"
#include "frontend/returnButton.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "ride/mapManager.h"
#include "traffic/CityFigures.h"
#include "traffic/MoveObject.h"
#include "traffic/trainCAM.h"
#include "world/WorldFigures.h"

using namespace ls;

namespace {

// The avenue runs along x with its middle at z = 0, so a bike counts as on it while the size of
// its z stays below this.
constexpr float kAvenueHalf = 8;

// Each test calls prepare(), may then write settings, and calls start(), so the map's start steps
// find those settings already stored. After that it drives the world by simulated keys, button
// callbacks and whole frames, and reads the outcome from object names, the settings store and
// process-wide values such as the time scale and the listener volume.
class CityRun : public ::testing::Test {
protected:
    // The world goes first, while the store is still open, and the folder goes last, after the
    // store is closed. Tests that make two rides call this themselves in between, so it runs again
    // at their end; by then the world pointer is already null and removing the missing folder does
    // nothing.
    void TearDown() override {
        world_.reset();
        SettingsStore::close();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Sets up everything short of loading the scene. Every call makes a new data folder, so no
    // settings pass from one ride to the next, even inside one test.
    void prepare(bool bot, std::uint64_t seed = 7, const char* mode = "city") {
        log::setQuiet(true);
        // The bot ride ends by expecting an error count of 0, so the log has to start empty.
        log::clear();
        // mkdtemp writes the unique name over the six X's in place, so this must be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/lanesplit-city-XXXXXX";
        dir_ = mkdtemp(tmpl);
        app::Config cfg;
        cfg.headless = true;
        if (bot) cfg.options["bot"] = "";
        // An empty mode leaves the option out altogether, which stands for a start with no mode
        // given.
        if (*mode) cfg.options["mode"] = mode;
        cfg.scene = "A_MainMap";
        cfg.seed = seed;
        cfg.dataDir = dir_;
        cfg.options["sdk"] = "grant";
        cfg.options["lang"] = lang;
        host::reset();
        // These figures are static and outlive a World; without the resets the counts of an
        // earlier ride in the same process would still be there.
        WorldFigures::reset();
        CityFigures::reset();
        world_ = std::make_unique<World>();
        app::prepare(cfg, *world_);
    }
    // As the executable does it.
    void start() {
        ASSERT_TRUE(app::startFirstScene(*world_, app::config()));
        frame();
    }
    // A fixed step, so a ride takes the same number of frames on a slow machine as on a fast one.
    void frame() { world_->step(1.0f / 60); }
    // Counts on the world's clock, not in frames. The 1e-6 keeps a rounding error in the summed
    // steps from adding a frame: run(0.5f) is about 30 frames.
    void run(float seconds) {
        double end = world_->time().time + seconds;
        while (world_->time().time < end - 1e-6) frame();
    }
    // Press and release get a frame each, so a second call is seen as a new press and not as the
    // key still held.
    void pressBack() {
        input::simulateKey(input::Key::Escape, true);
        frame();
        input::simulateKey(input::Key::Escape, false);
        frame();
    }
    // True only if the object and all its parents are active. A name that is not in the scene
    // counts as not shown.
    bool shown(const char* name) const {
        GameObject* o = world_->findIncludingInactive(name);
        return o && o->activeInHierarchy();
    }
    // Runs the button's callback directly, with no pointer involved, so its immediate effects can
    // be checked before the next frame. The Button must sit on the named object itself, not on a
    // child.
    void click(const char* name) {
        GameObject* o = world_->findIncludingInactive(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<ui::Button>()->onClick.invoke();
    }
    World& w() { return *world_; }
    // Also searches inactive children, so the label of a button on a closed panel can be read.
    std::string textOf(const char* name) const {
        GameObject* o = world_->findIncludingInactive(name);
        auto* t = o ? o->getComponentInChildren<ui::Text>(true) : nullptr;
        return t ? t->text : "";
    }
    // Read by prepare(), so a change only counts for the next ride prepared.
    std::string lang = "en";

private:
    std::unique_ptr<World> world_;
    std::string dir_;
};

}  // namespace

TEST_F(CityRun, StartStepsApplyTheGaragesKeys) {
    prepare(false);
    keys::setFlag(keys::UnlockedWheelie);
    keys::chooseSteering(keys::Steer_Tilt);
    SettingsStore::setInt(keys::selectedCar, 2);
    SettingsStore::setFloat(keys::volume, 0.3f);
    keys::chooseMusic(keys::MusicOff);
    start();
    EXPECT_EQ(w().activeScene().buildIndex, 2);
    ASSERT_NE(mapManager::Instance, nullptr);
    EXPECT_EQ(SettingsStore::getString(keys::City_Unlocked), "ciun") << "first visit";
    EXPECT_TRUE(shown("ButtonWheelie"));
    EXPECT_FALSE(shown("ButtonHandbrake"));
    EXPECT_FALSE(shown("Button_arrows")) << "tilt steering";
    EXPECT_TRUE(shown("ButtonPolice")) << "the police bike";
    EXPECT_FALSE(shown("MusicObj"));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_FALSE(shown("pause panel"));
    EXPECT_FALSE(shown("loading screen"));
    EXPECT_FALSE(shown("BUSTED text"));
    ASSERT_NE(BikeControl::Instance.get(), nullptr);
}

TEST_F(CityRun, LaterVisitsLeaveCityUnlockedAsItIs) {
    prepare(false);
    // Any value already stored must survive the start; only a store without the key gets "ciun",
    // as the test above shows.
    SettingsStore::setString(keys::City_Unlocked, "earlier");
    start();
    EXPECT_EQ(SettingsStore::getString(keys::City_Unlocked), "earlier");
    EXPECT_FALSE(shown("ButtonWheelie"));
    EXPECT_FALSE(shown("ButtonPolice"));
    EXPECT_TRUE(shown("Button_arrows"));
}

TEST_F(CityRun, BackKeyPausesTheMapAndASecondBackResumes) {
    prepare(false);
    start();
    ASSERT_NE(returnButton::Instance, nullptr);
    EXPECT_TRUE(returnButton::Instance->inGamePlay) << "the map's start records the ride";
    pressBack();
    EXPECT_TRUE(shown("pause panel"));
    EXPECT_FALSE(shown("Game UI"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(returnButton::Instance->inPaused) << "the map's pause is recorded";
    pressBack();
    EXPECT_FALSE(shown("pause panel")) << "the key on the open panel resumes";
    EXPECT_TRUE(shown("Game UI"));
    EXPECT_EQ(Time::timeScale(), 1);
    // Pausing set the volume to 0, so resuming has to bring back a level of its own: 1 when none
    // is stored.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1) << "no stored volume";
    // The panel's own button resumes the same way, and the key pauses again after it.
    pressBack();
    click("ButtonResume");
    frame();
    EXPECT_FALSE(shown("pause panel"));
    EXPECT_TRUE(returnButton::Instance->inGamePlay);
    // If the button had closed the panel without telling returnButton, its record would still say
    // paused here, and this press could not be relied on to open the panel again.
    pressBack();
    EXPECT_TRUE(shown("pause panel"));
}

TEST_F(CityRun, RestartCountsAndReloadsTheMapBehindTheLoadingScreen) {
    prepare(false);
    SettingsStore::setInt(keys::SHOWS_COUNT, 3);
    start();
    mapManager* first = mapManager::Instance.get();
    // By its life, not its address: the reloaded map's manager may be built where the old one was.
    Ref<mapManager> firstAlive(first);
    pressBack();
    click("ButtonRestart");
    // Time has to run again at once: the loading screen comes after a delay in game time, which
    // would not pass while frozen.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(SettingsStore::getInt(keys::RESTART_COUNT), 1);
    double clicked = w().time().time;
    bool loadingSeen = false;
    double loadingAt = -1;
    // Ends when the old manager dies, or after 120 frames (2 s), so a restart that never loads
    // fails the checks below instead of hanging.
    for (int i = 0; i < 120 && firstAlive; ++i) {
        frame();
        if (!loadingSeen && shown("loading screen")) {
            loadingSeen = true;
            loadingAt = w().time().time - clicked;
        }
    }
    EXPECT_TRUE(loadingSeen);
    // 0.5 s is 30 frames; the tolerance of 0.02 leaves room for one frame of 0.0167 s either way.
    EXPECT_NEAR(loadingAt, 0.5, 0.02) << "0.5 s of game time after the click";
    frame();
    ASSERT_NE(mapManager::Instance, nullptr);
    EXPECT_FALSE(firstAlive) << "the map loaded again";
    EXPECT_EQ(w().activeScene().name, "A_MainMap");
    EXPECT_FALSE(shown("loading screen"));
}

// Started on its own the city is a City ride (the crash probe stays off); a mode given on the
// command line is the player's choice.
TEST_F(CityRun, TheCityStartedWithoutAModeIsACityRide) {
    prepare(false, 7, "");
    start();
    EXPECT_TRUE(SettingsStore::hasKey(keys::City_Gameplay));
    EXPECT_FALSE(SettingsStore::hasKey(keys::Race_Gameplay));
    // The second ride needs a fresh store, or the City_Gameplay key of the first would still be
    // found.
    TearDown();
    prepare(false, 7, "race");
    start();
    EXPECT_TRUE(SettingsStore::hasKey(keys::Race_Gameplay));
    EXPECT_FALSE(SettingsStore::hasKey(keys::City_Gameplay));
}

TEST_F(CityRun, TheCityScreenSpeaksThePlayersLanguage) {
    for (const char* l : {"en", "zh"}) {
        SCOPED_TRACE(l);
        lang = l;
        prepare(false);
        start();
        run(0.5f);
        bool zh = lang == "zh";
        EXPECT_EQ(textOf("ButtonMap"), zh ? "地图" : "MAP");
        EXPECT_EQ(textOf("ButtonResume"), zh ? "继续" : "RESUME");
        // Only the unit is looked for, as the rest of the text is figures that change with the
        // ride.
        EXPECT_NE(textOf("City figures").find(zh ? "公里" : "KM"), std::string::npos)
            << textOf("City figures");
        TearDown();
    }
}

TEST_F(CityRun, GarageButtonLoadsTheGarage) {
    prepare(false);
    start();
    pressBack();
    click("ButtonGarage");
    EXPECT_TRUE(shown("loading screen"));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(w().activeScene().name, "Garage");
    // Time scale and volume are global and were both 0 in the pause, so they would carry over into
    // the garage if leaving did not restore them.
    EXPECT_EQ(Time::timeScale(), 1) << "the garage does not open frozen";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(CityRun, TheGaragesLevelChoiceLoadsTheCityByNameAndItIsBuildIndexTwo) {
    prepare(false);
    start();
    EXPECT_EQ(w().sceneNameAt(2), "A_MainMap");
    w().loadSceneNow("Garage");
    frame();
    ASSERT_NE(garage::Instance.get(), nullptr);
    garage::Instance->LoadScene_MainMap();
    // The load is not immediate, so it gets up to ten frames.
    for (int i = 0; i < 10 && w().activeScene().name != "A_MainMap"; ++i) frame();
    EXPECT_EQ(w().activeScene().name, "A_MainMap");
    EXPECT_EQ(w().activeScene().buildIndex, 2);
    frame();
    EXPECT_NE(mapManager::Instance.get(), nullptr);
    w().loadScene(2);
    frame();
    EXPECT_EQ(w().activeScene().name, "A_MainMap");
}

TEST_F(CityRun, TrainViewHidesTheSteeringAndTheSpeedometerAndGivesThemBack) {
    prepare(false);
    start();
    ASSERT_TRUE(shown("SpeedometerGUI"));
    GameObject* trigger = w().findIncludingInactive("train view trigger");
    ASSERT_NE(trigger, nullptr);
    auto* view = trigger->getComponent<trainCAM>();
    ASSERT_NE(view, nullptr);
    // Called directly, so the test need not ride the bike to the trigger.
    view->Train_On();
    frame();
    EXPECT_TRUE(shown("CamTrain"));
    EXPECT_TRUE(shown("ButtonTrainOff"));
    EXPECT_FALSE(shown("Buttons_Steering"));
    EXPECT_FALSE(shown("SpeedometerGUI")) << "it would stand still over the train view's buttons";
    click("ButtonTrainOff");
    frame();
    EXPECT_FALSE(shown("CamTrain"));
    EXPECT_TRUE(shown("SpeedometerGUI"));
    EXPECT_TRUE(shown("Buttons_Steering"));
}

TEST_F(CityRun, MapViewTakesOverFromTheTrainViewAndThePausePanelStandsAlone) {
    prepare(false);
    start();
    w().findIncludingInactive("train view trigger")->getComponent<trainCAM>()->Train_On();
    frame();
    ASSERT_TRUE(shown("ButtonTrainOff"));
    click("ButtonMap");
    frame();
    EXPECT_TRUE(shown("Cam_Map"));
    EXPECT_FALSE(shown("CamTrain")) << "the map ends the train view";
    EXPECT_FALSE(shown("Main Camera"));
    EXPECT_TRUE(shown("Map legend"));
    EXPECT_FALSE(shown("Train view"));
    EXPECT_FALSE(shown("Game UI"));

    pressBack();
    frame();  // the display follows the pause in the frame after it
    EXPECT_TRUE(shown("pause panel"));
    EXPECT_FALSE(shown("Map legend")) << "nothing over the pause panel";
    EXPECT_FALSE(shown("Game UI"));
    click("ButtonResume");
    frame();
    // The pause only covers the map view: resuming returns to the view that was open, not to the
    // ride.
    EXPECT_TRUE(shown("Map legend")) << "back in the map view";
    EXPECT_FALSE(shown("Game UI"));
    click("ButtonMapBack");
    frame();
    EXPECT_TRUE(shown("Main Camera"));
    EXPECT_FALSE(shown("Map legend"));
    EXPECT_TRUE(shown("Game UI"));
    EXPECT_TRUE(shown("Buttons_Steering"));
}

TEST_F(CityRun, TrainViewStartingUnderTheMapViewTakesOver) {
    prepare(false);
    start();
    click("ButtonMap");
    frame();
    ASSERT_TRUE(shown("Map legend"));
    // The reverse of the test above: whichever view starts last wins, and the steering stays
    // hidden because the train view still holds it.
    w().findIncludingInactive("train view trigger")->getComponent<trainCAM>()->Train_On();
    frame();
    frame();
    EXPECT_TRUE(shown("CamTrain"));
    EXPECT_FALSE(shown("Cam_Map"));
    EXPECT_FALSE(shown("Main Camera"));
    EXPECT_FALSE(shown("Map legend"));
    EXPECT_TRUE(shown("ButtonTrainOff"));
    EXPECT_FALSE(shown("Buttons_Steering"));
}

TEST_F(CityRun, PauseInTheTrainViewHidesItsButtons) {
    prepare(false);
    start();
    w().findIncludingInactive("train view trigger")->getComponent<trainCAM>()->Train_On();
    frame();
    pressBack();
    EXPECT_TRUE(shown("pause panel"));
    EXPECT_FALSE(shown("ButtonTrainOff"));
    EXPECT_FALSE(shown("Train view")) << "no title behind the panel's";
    click("ButtonResume");
    frame();
    EXPECT_TRUE(shown("ButtonTrainOff")) << "still watching the train";
    EXPECT_TRUE(shown("CamTrain"));
}

// The throttle stays held throughout, so the bike is still riding while it swerves and
// straightens.
TEST_F(CityRun, KeyboardPressOfHalfASecondChangesLaneAndRidesOnAlongTheAvenue) {
    prepare(false);
    start();
    auto heading = [] { return BikeControl::Instance->transform().eulerAngles().y; };
    input::simulateKey(input::Key::UpArrow, true);
    run(5);
    ASSERT_GT(BikeControl::Instance->speed, 60);
    float z0 = BikeControl::Instance->transform().position().z;
    input::simulateKey(input::Key::LeftArrow, true);
    run(0.6f);
    input::simulateKey(input::Key::LeftArrow, false);
    run(1.5f);
    Vec3 p = BikeControl::Instance->transform().position();
    // deltaAngle takes the shorter way round, so headings of 265 and 275 are both 5 degrees off
    // and pass.
    EXPECT_LT(std::abs(deltaAngle(270, heading())), 6) << "straight along the avenue again";
    EXPECT_GT(std::abs(p.z - z0), 1.5f) << "moved across";
    EXPECT_LT(std::abs(p.z), kAvenueHalf) << "still on the avenue";
}

TEST_F(CityRun, BotRidesRoundTheCityMeetsTheTrainAndBustsTheChase) {
    prepare(true);
    start();
    bool queued = false;
    std::size_t objectsAt30 = 0;
    float minX = 1e9f, maxX = -1e9f, maxAbsZ = 0;
    for (int s = 0; s < 120; ++s) {
        run(1);
        // Looked at once a second; one stopped vehicle in any sample is enough.
        for (auto* m : w().findObjectsOfType<MoveObject>())
            if (m->stopMassColliding) queued = true;
        // The baseline is taken 31 s into the ride, once the traffic has had time to spawn.
        if (s == 30) objectsAt30 = w().objectCount();
        if (BikeControl* b = BikeControl::Instance.get()) {
            Vec3 p = b->transform().position();
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            maxAbsZ = std::max(maxAbsZ, std::abs(p.z));
            EXPECT_LT(p.y, 3) << "on the streets at " << s << " s";
        }
    }
    // 1 km in 120 s is an average of 30 km/h, waits included.
    EXPECT_GT(content::city::CityHud::distanceKm, 1.0);
    EXPECT_GE(CityFigures::train_views, 1);
    EXPECT_GE(CityFigures::trains_passed, 1);
    EXPECT_GE(CityFigures::chases_busted, 1);
    EXPECT_TRUE(queued) << "traffic queued at the crossing";
    // Together these bounds form a box round the city, x from -600 to 60 and z within 130 of the
    // avenue, so a bike that leaves the streets for open ground fails.
    EXPECT_LT(maxX, 60.0f);
    EXPECT_GT(minX, -600.0f);
    EXPECT_LT(maxAbsZ, 130.0f);
    // With 900 objects at the baseline the limit would be 1100: a fifth more, plus 20.
    EXPECT_LT(double(w().objectCount()), double(objectsAt30) * 1.2 + 20) << "no build-up";
    EXPECT_EQ(log::errorCount(), 0);
}
