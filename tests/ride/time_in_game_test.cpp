#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/timeInGame.h"

using namespace ls;

namespace {

constexpr float kFrame = 1.0f / 60;

struct PlayTime : ::testing::Test {
    void SetUp() override {
        log::setQuiet(true);
        SettingsStore::openInMemory();
        world.registerScene("Desert", 2,
                            [](World& w) { w.create("time")->addComponent<timeInGame>(); });
        world.registerScene("Garage", 1, [](World&) {});
    }
    // Plays the loaded scene until `seconds` of game time have passed since it loaded.
    void play(float seconds) {
        while (Time::timeSinceLevelLoad() < seconds) world.step(kFrame);
    }
    int minutes() const { return SettingsStore::getInt(keys::Time_InGame); }
    World world;
};

}  // namespace

TEST_F(PlayTime, SceneAddsItsRoundedMinutes) {
    const struct {
        float seconds;
        int added;
    } cases[] = {{29.5f, 0}, {31.0f, 1}, {95.0f, 2}};
    for (const auto& c : cases) {
        SettingsStore::setInt(keys::Time_InGame, 10);
        world.loadSceneNow("Desert");
        play(c.seconds);
        world.loadSceneNow("Garage");
        EXPECT_EQ(minutes(), 10 + c.added) << c.seconds << " s";
    }
}

TEST_F(PlayTime, HalfwayRoundsToEven) {
    world.loadSceneNow("Desert");
    play(3);
    auto* t = world.findObjectOfType<timeInGame>();
    ASSERT_NE(t, nullptr);
    t->startupTime = 150.0f;       // as if the last sample fell on 150.0 s exactly
    world.loadSceneNow("Garage");  // destroys t: only the store is left to read
    EXPECT_EQ(minutes(), 2);
}

TEST_F(PlayTime, EachSceneRoundsOnItsOwn) {
    for (int i = 0; i < 2; ++i) {
        world.loadSceneNow("Desert");
        play(40);
    }
    world.loadSceneNow("Garage");
    EXPECT_EQ(minutes(), 2);  // 80 s, but two scenes of 40 s count a minute each
}

TEST_F(PlayTime, PausedTimeIsNotCounted) {
    world.loadSceneNow("Desert");
    play(60);
    Time::setTimeScale(0);
    for (int i = 0; i < 10 * 60 * 60; ++i) world.step(kFrame);  // ten minutes paused
    Time::setTimeScale(1);
    play(120);
    world.loadSceneNow("Garage");
    EXPECT_EQ(minutes(), 2);
}

TEST_F(PlayTime, ClosingTheGameCountsToo) {
    {
        World run;
        run.registerScene("Desert", 2,
                          [](World& w) { w.create("time")->addComponent<timeInGame>(); });
        run.loadSceneNow("Desert");
        while (Time::timeSinceLevelLoad() < 95) run.step(kFrame);
    }
    EXPECT_EQ(minutes(), 2);
}
