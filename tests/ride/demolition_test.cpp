// Demolition: the count-down, the clock, the end panel and the best wreck count.
#include "ride_fixture.h"

using namespace ridetest;

// Rides in demolition mode. The mode is chosen on top of the base set-up, and each test calls
// load() itself, so it can store its own settings before the scene starts. Moments on the clock
// are reached by running up to a value of Time::timeSinceLevelLoad().
class Demolition : public Ride {
protected:
    void SetUp() override {
        Ride::SetUp();
        keys::chooseMode(keys::Demolishion_Gameplay);
    }
};

TEST_F(Demolition, CountsDownThreeTwoOneThenSmash) {
    load();
    EXPECT_EQ(textOf("best"), "BEST SCORE: 0");
    EXPECT_FALSE(shown("Game UI"));
    EXPECT_FALSE(shown("Buttons_Steering"));
    std::vector<std::string> seen;
    // Each sample falls in the middle of its second. Running only the time still missing, such as
    // 1.5 less what has already passed, keeps frame rounding from adding up.
    for (float t : {0.5f, 1.5f, 2.5f, 3.5f}) {
        run(t - Time::timeSinceLevelLoad());
        seen.push_back(textOf("count down text"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "SMASH!"}));
    EXPECT_EQ(colorOf("count down text"), (Color{1, 0, 0, 1}));
    // 3.5 + 0.55 = 4.05 s, just past the fourth second, when the start word goes and the controls
    // come.
    run(0.55f);
    EXPECT_FALSE(shown("count down text"));
    EXPECT_TRUE(shown("Buttons_Steering"));
    EXPECT_TRUE(shown("Game UI"));
    EXPECT_FALSE(shown("Distance label"));
    EXPECT_EQ(textOf("TimeDemolishion text"), "1:59");
}

TEST_F(Demolition, ChineseCaptionAndStartWord) {
    LanguageManager::mLanguage = Language::Chinese;
    SettingsStore::setFloat(keys::bestDestroyedCars, 12);
    load();
    EXPECT_EQ(textOf("best"), "最佳分数: 12");
    run(3.3f);
    EXPECT_EQ(textOf("count down text"), "粉碎!");
}

TEST_F(Demolition, ClockEndsOnTheEndPanelAtOneTwentyThreeAndAHalfSeconds) {
    load();
    // The text drops fractions. With the end at 123.5 s, 9.4 s remain here and read 0:09; at 123.2
    // s the remaining 0.3 s read 0:00 while the panel is still closed.
    run(114.1f - Time::timeSinceLevelLoad());
    EXPECT_EQ(textOf("TimeDemolishion text"), "0:09");
    EXPECT_EQ(colorOf("TimeDemolishion text"), (Color{1, 0, 0, 1})) << "blinks from 10 s left";
    run(123.2f - Time::timeSinceLevelLoad());
    EXPECT_EQ(textOf("TimeDemolishion text"), "0:00");
    EXPECT_FALSE(shown("gameOverDemolishion panel"));
    while (!shown("gameOverDemolishion panel") && Time::timeSinceLevelLoad() < 130) frame();
    // Stepping by single frames pins down when the panel opens, and the 130 s bound ends the loop
    // if it stays shut.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 123.5f, 1.5f * kFrame);
    EXPECT_FALSE(shown("Game UI"));
    EXPECT_FALSE(shown("Buttons_Steering"));
    EXPECT_TRUE(bike->brake) << "the bike is stopped";
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_FALSE(back->inGamePlay || back->inPaused);
    EXPECT_EQ(sentCount("TestADShowNative", "103"), 1);
    run(2);
    EXPECT_EQ(sentCount("TestADShowNative", "103"), 1) << "the end screen comes once";
}

TEST_F(Demolition, EndPanelStoresTheBestOnlyWhenBeaten) {
    struct Case {
        int wrecks;
        bool stored;
    };
    // 12 wrecks only equal the stored best and leave it alone; 13 beat it.
    for (Case c : {Case{12, false}, Case{13, true}}) {
        SettingsStore::setFloat(keys::bestDestroyedCars, 12);
        // The count is static and outlives the scene, so each case sets it back to zero.
        Manager::scoreDemolishionPoints = 0;
        load();
        run(5);
        for (int i = 0; i < c.wrecks; ++i) manager->AddPoints_Demolishion();
        run(123.6f - Time::timeSinceLevelLoad());
        EXPECT_TRUE(shown("gameOverDemolishion panel"));
        EXPECT_EQ(textOf("ScoreDestroyedCars"), std::to_string(c.wrecks));
        EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::bestDestroyedCars), c.stored ? 13 : 12);
        EXPECT_EQ(shown("best_distance_l_dem"), c.stored);
    }
}

TEST_F(Demolition, PauseStopsTheClock) {
    load();
    run(64.2f - Time::timeSinceLevelLoad());
    EXPECT_EQ(textOf("TimeDemolishion text"), "0:59");
    manager->openOptionsPanel();
    // 59.3 s were left at the pause; a clock that kept running would lose 30 of them and read
    // 0:29.
    run(30);
    manager->closeOptionsPanel();
    frame();
    EXPECT_EQ(textOf("TimeDemolishion text"), "0:59");
}
