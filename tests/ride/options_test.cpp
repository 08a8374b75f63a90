// Pause, the options panel and its reset, the back key in a ride, the unlock-dependent buttons.
#include "ride/mapManager.h"
#include "ride/smartBannerSeparator.h"
#include "ride_fixture.h"

using namespace ridetest;

// Whether the stored 0.6 or the full 1.0 comes back depends on the store alone: pausing silences
// the listener without writing the volume, and the second press asks the store again, falling back
// to 1 when the key is absent.
TEST_F(Ride, BackKeyPausesAndResumesWithTheStoredVolume) {
    struct Case {
        bool storedVolume;
        float expected;
    };
    for (Case c : {Case{true, 0.6f}, Case{false, 1.0f}}) {
        // Clearing the store comes before load(), or the 0.6 of the first case would still be
        // there for the second, which expects the default.
        SettingsStore::deleteAll();
        if (c.storedVolume) SettingsStore::setFloat(keys::volume, 0.6f);
        load();
        // The throttle is held down so that the pause has something to release; the bike must not
        // go on accelerating once the panel closes.
        bike->accelFwd = 1;
        pressBack();
        EXPECT_TRUE(shown("options panel"));
        EXPECT_FALSE(shown("Game UI"));
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_EQ(AudioListener::volume(), 0);
        EXPECT_EQ(bike->accelFwd, 0);
        EXPECT_TRUE(back->inPaused);
        pressBack();
        EXPECT_FALSE(shown("options panel"));
        EXPECT_TRUE(shown("Game UI"));
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.expected);
        EXPECT_TRUE(back->inGamePlay);
    }
}

// A crash takes the pause away from the options panel: opened directly, it replaces the game over
// panel but leaves the time scale at 1, and closing it brings back neither that panel nor the
// ride's controls.
TEST_F(Ride, AfterACrashTheBackKeyDoesNothingAndOptionsArePlain) {
    load();
    manager->Crash();
    pressBack();
    EXPECT_FALSE(shown("options panel"));
    manager->openOptionsPanel();
    EXPECT_TRUE(shown("options panel"));
    EXPECT_FALSE(shown("game_over_panel"));
    EXPECT_EQ(Time::timeScale(), 1);
    manager->closeOptionsPanel();
    EXPECT_FALSE(shown("options panel"));
    EXPECT_FALSE(shown("game_over_panel"));
    EXPECT_FALSE(shown("Game UI"));
}

TEST_F(Ride, BackKeyActsOnlyInTheRideScenePositions) {
    // The scene is filled by the fixture's own build() but stands at position 4 under another
    // name, so the back key is tried on a ride's objects outside the ride's place.
    w.registerScene("Elsewhere", 4, [this](World& wd) { build(wd); });
    w.loadSceneNow("Elsewhere");
    frame();
    pressBack();
    EXPECT_FALSE(shown("options panel"));
}

TEST_F(Ride, BackKeyOnTheCityMapPausesThenResumes) {
    w.registerScene("A_MainMap", 2, [this](World& wd) {
        wd.create("mapManager")->addComponent<mapManager>()->pausePanel = wd.create("pause");
        // The map makes its own return button, so the fixture's pointer has to move to it; the
        // state checks below read it.
        back = wd.create("returnButton")->addComponent<returnButton>();
    });
    w.loadSceneNow("A_MainMap");
    frame();
    // A created object starts active. The panel is hidden first because a press while it is open
    // counts as a resume, which would swap every expectation in the loop.
    obj("pause")->setActive(false);
    // The second round shows that a resume leaves the button ready to pause again.
    for (int round = 0; round < 2; ++round) {
        pressBack();
        EXPECT_TRUE(shown("pause"));
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_TRUE(back->inPaused);
        pressBack();
        EXPECT_FALSE(shown("pause")) << "the key on the open panel resumes";
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(back->inGamePlay);
    }
}

TEST_F(Ride, ResetLeavesOnlyTheSlidersVolume) {
    keys::setFlag(keys::UnlockedWheelie);
    SettingsStore::setFloat(keys::bestScore, 99);
    load();
    manager->openOptionsPanel();
    // Moving the slider stores 0.25, and that is the one value expected to be in the store after
    // the reset has removed the unlock and the best score.
    screen.volume->setValue(0.25f);
    screen.reset->onClick.invoke();
    EXPECT_TRUE(shown(Manager::kResetConfirmName)) << "asked first";
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedWheelie));
    screen.resetYes->onClick.invoke();
    EXPECT_FALSE(shown(Manager::kResetConfirmName));
    EXPECT_FALSE(SettingsStore::hasKey(keys::UnlockedWheelie));
    EXPECT_FALSE(SettingsStore::hasKey(keys::bestScore));
    EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::volume), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f)
        << "the slider's own volume: the reset leaves the master volume alone";
}

// The reset asks first: CANCEL, or the back key, keeps everything, and the back key closes the
// question before it resumes the ride.
TEST_F(Ride, ResetAllProgressAsksForAConfirmation) {
    keys::setFlag(keys::UnlockedWheelie);
    load();
    pressBack();
    ASSERT_TRUE(shown("options panel"));
    screen.reset->onClick.invoke();
    // CANCEL stands left of RESET, where a keyboard's focus lands first.
    auto x = [](ui::Button* b) {
        return b->gameObject().getComponent<ui::RectTransform>()->screenRect().x;
    };
    EXPECT_LT(x(screen.resetNo), x(screen.resetYes));
    // The unlock flag is the witness here: it has to outlive both ways of declining, this button
    // and the back key further down.
    screen.resetNo->onClick.invoke();
    EXPECT_FALSE(shown(Manager::kResetConfirmName));
    screen.reset->onClick.invoke();
    // With the question open on top of the panel, one press closes just the question. The ride
    // stays paused until the next press, so leaving takes two.
    pressBack();
    EXPECT_FALSE(shown(Manager::kResetConfirmName));
    EXPECT_TRUE(shown("options panel")) << "still paused";
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedWheelie));
    pressBack();
    EXPECT_FALSE(shown("options panel"));
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Ride, TheVolumeSliderIsHeardWhileDraggedAndTheResumePlaysTheStoredVolume) {
    // The volume is stored before load() because the slider takes its starting position from the
    // store when the scene is built.
    SettingsStore::setFloat(keys::volume, 0.8f);
    load();
    EXPECT_FLOAT_EQ(screen.volume->value(), 0.8f) << "the slider starts at the stored volume";
    manager->openOptionsPanel();
    EXPECT_EQ(AudioListener::volume(), 0);
    // The values go down and up again, so the 0.35 expected in the store is the last one set,
    // neither the first nor the largest.
    for (float v : {0.5f, 0.2f, 0.35f}) {
        screen.volume->setValue(v);  // as a drag moves it
        EXPECT_FLOAT_EQ(AudioListener::volume(), v);
    }
    EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::volume), 0.35f) << "stored, as the garage does";
    manager->closeOptionsPanel();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.35f);
    // Stored and shown apart (the store changed under the panel): the resume plays the store.
    manager->openOptionsPanel();
    EXPECT_EQ(AudioListener::volume(), 0) << "the pause still silences";
    // Writing past the slider leaves it at 0.35 while the store says 0.6. Hearing 0.6 after the
    // resume shows which of the two is used.
    SettingsStore::setFloat(keys::volume, 0.6f);
    manager->closeOptionsPanel();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.6f);
}

TEST_F(Ride, WheelieButtonDimsOnlyOnceUnlocked) {
    load();
    auto* img = obj("ButtonWheelie")->getComponent<ui::Image>();
    manager->WheelieDisabled();
    EXPECT_FLOAT_EQ(img->color.a, 1) << "locked: untouched";
    // The flag is set with no reload in between, and the same call that did nothing before now
    // dims the button: the unlock is looked up when the method runs. Only the alpha moves, from 1
    // to 0.4.
    keys::setFlag(keys::UnlockedWheelie);
    Color before = img->color;
    manager->WheelieDisabled();
    EXPECT_FLOAT_EQ(img->color.a, 0.4f);
    EXPECT_EQ(img->color.r, before.r);
    manager->WheelieEnabled();
    EXPECT_FLOAT_EQ(img->color.a, 1);
    manager->policeLightsGUI();
    EXPECT_FALSE(shown("ButtonPolice"));
}

TEST(BannerSeparator, MovesUnderTheBannerArea) {
    struct Case {
        int height;
        float dpi;
        int banner, move;
    };
    // The expected moves are the screen height less 1.12 banner heights, to the whole pixel: 1920
    // - 168 = 1752, and 400 - 35.84 gives 364.
    for (Case c : {Case{1280, 160, 90, 1179}, Case{1920, 480, 150, 1752}, Case{1000, 400, 100, 888},
                   Case{400, 160, 32, 364}}) {
        EXPECT_EQ(ls::smartBannerSeparator::bannerHeight(c.height, c.dpi), c.banner) << c.dpi;
        EXPECT_EQ(ls::smartBannerSeparator::moveUp(c.height, c.dpi), c.move) << c.dpi;
    }
}
