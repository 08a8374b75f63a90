// The ride's lifecycle: scene start, distance and score, crash and bests, the continue offer,
// restart and the restart counter.
#include "ride_fixture.h"

using namespace ridetest;

// The tests take a Manager through a ride: load() starts the scene, the fixture's speed feeds
// distance and score, and Crash() compares them with the stored bests and opens the game over
// panel. From there a granted video resumes the same ride, while a restart loads a new scene with
// a new Manager. Distance, scorePoints and gameOver are static, so they outlive any one Manager
// and can be set directly. Settings are stored before load(), and this first case shows what the
// screen holds without them.
TEST_F(Ride, FreshInstallStartsARaceWithTheLockedButtonsHidden) {
    load();
    EXPECT_FALSE(manager->isDemolition());
    EXPECT_TRUE(shown("Game UI"));
    EXPECT_TRUE(shown("Distance text"));
    for (const char* hidden :
         {"ButtonWheelie", "ButtonHandbrake", "Button_arrows", "game_over_panel", "loading",
          "options panel", "count down text", "ScoreDemolishion label", "Dialog_1KM",
          "TimeDemolishion text", "gameOverDemolishion panel"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("MusicObj"));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(back->inGamePlay);
}

// Each setting here differs from what a fresh install shows, so no check can pass on a default.
// All are stored before load().
TEST_F(Ride, StoredSettingsShapeTheScreen) {
    keys::setFlag(keys::UnlockedWheelie);
    keys::setFlag(keys::UnlockedHandbrake);
    keys::chooseSteering(keys::Steer_Arrows);
    keys::chooseMusic(keys::MusicOff);
    SettingsStore::setFloat(keys::volume, 0.3f);
    load();
    EXPECT_TRUE(shown("ButtonWheelie"));
    EXPECT_TRUE(shown("ButtonHandbrake"));
    EXPECT_TRUE(shown("Button_arrows"));
    EXPECT_FALSE(shown("MusicObj"));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
}

// The 50 km/h limit is a strict threshold, not an amount taken off: at 50 nothing is paid, while
// at 51 the whole speed counts, 51 * 10 / 100 = 5.1 points.
TEST_F(Ride, DistanceAndScoreGrowWithSpeed) {
    struct Case {
        float kmh, seconds, km, points;
        const char* distanceText;
    };
    // 0.000277 km per km/h-second, one point per 100 km/h-second above 50 only. 0.9972 km
    // already reads 1.00 and so also pays the 1 km milestone's 5 points.
    for (Case c : {Case{100, 36, 0.9972f, 36 + 5, "1.00 KM"}, Case{50, 10, 0.1385f, 0, "0.14 KM"},
                   Case{51, 10, 0.141270f, 5.1f, "0.14 KM"}}) {
        SettingsStore::deleteAll();
        // Chosen after deleteAll(), which would wipe it.
        keys::chooseUnits(keys::MPH);  // the distance reads in km whatever the unit
        Manager::scorePoints = 0;
        // The bike stands still while the scene loads, so that only the timed run below adds
        // distance and points.
        speed = 0;
        load();
        speed = c.kmh;
        run(c.seconds);
        EXPECT_NEAR(Manager::distance, c.km, 2e-4) << c.kmh;
        EXPECT_NEAR(Manager::scorePoints, c.points, 2e-3) << c.kmh;
        EXPECT_EQ(textOf("Distance text"), c.distanceText);
    }
}

TEST_F(Ride, ScoreIsRoundedWhileRidingAndCutOnTheGameOverPanel) {
    load();
    Manager::scorePoints = 123.9f;
    // The riding text picks up the new score on the next frame; the panel's text is already filled
    // when Crash() returns.
    frame();
    EXPECT_EQ(textOf("Score text"), "124");
    manager->Crash();
    EXPECT_EQ(textOf("coin text"), "123");
    EXPECT_TRUE(shown("game_over_panel"));
    EXPECT_FALSE(shown("Game UI"));
}

TEST_F(Ride, CrashStoresOnlyStrictlyBetterBests) {
    struct Case {
        float storedKm, storedScore, km, score;
        bool kmWritten, scoreWritten;
    };
    // The first case ties both bests and writes neither. The second beats the distance but not the
    // score, 39 against 40, so the two are judged separately. The third starts with nothing
    // stored.
    for (Case c : {Case{1.5f, 40, 1.5f, 40, false, false}, Case{1.5f, 40, 1.6f, 39, true, false},
                   Case{0, 0, 0.2f, 41, true, true}}) {
        SettingsStore::deleteAll();
        // A zero leaves the key absent, so the third case reads the bests as a first ride would.
        if (c.storedKm > 0) SettingsStore::setFloat(keys::bestDistance, c.storedKm);
        if (c.storedScore > 0) SettingsStore::setFloat(keys::bestScore, c.storedScore);
        load();
        // Drops what was sent up to here, so the count below covers this crash alone.
        host::clearSent();
        Manager::distance = c.km;
        Manager::scorePoints = c.score;
        manager->Crash();
        EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::bestDistance),
                        c.kmWritten ? c.km : c.storedKm);
        EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::bestScore),
                        c.scoreWritten ? c.score : c.storedScore);
        // The new-best label answers the score record only.
        EXPECT_EQ(shown("best_distance_l"), c.scoreWritten);
        EXPECT_TRUE(Manager::gameOver);
        EXPECT_FALSE(back->inGamePlay || back->inPaused);
        EXPECT_EQ(sentCount("TestADShowNative", "103"), 1);
    }
}

TEST_F(Ride, CrashReleasesTheControlsAndScratchesTheRecordAfterTheMusicStops) {
    load();
    // The controls are held first, so the checks below see the crash release them and not their
    // resting values.
    bike->accelFwd = 1;
    bike->steerAmount = -1;
    bike->shift = true;
    manager->Crash();
    EXPECT_EQ(bike->accelFwd, 0);
    EXPECT_EQ(bike->steerAmount, 0);
    EXPECT_FALSE(bike->shift);
    EXPECT_FALSE(shown("MusicObj"));
}

TEST_F(Ride, ContinueOfferRunsFourSecondsThenTheButtonsReturn) {
    load();
    speed = 100;
    run(1);
    manager->Crash();
    frame();
    EXPECT_FALSE(shown("buttons"));
    EXPECT_TRUE(shown(Manager::kVideoRetryName));
    run(2);
    // The bar shrinks from 1 to 0 over the four seconds, so it is half gone after two. The 0.02
    // allows for 0.08 s, which covers the extra frame run after the crash.
    EXPECT_NEAR(obj("loading_progress")->transform().localScale().x, 1 - 2.0f / 4, 0.02f);
    // Brings the total to just over 4.05 s, past the end of the offer.
    run(2.05f);
    EXPECT_TRUE(shown("buttons"));
    EXPECT_FALSE(shown(Manager::kVideoRetryName));
    EXPECT_TRUE(manager->stopWhenButtonsRetry);
}

TEST_F(Ride, GrantedVideoContinuesFromTheCrashAndASecondCrashGetsNoOffer) {
    host::setVideoPolicy(host::VideoPolicy::Grant);
    load();
    speed = 120;
    run(2);
    manager->Crash();
    float atCrash = Manager::distance;
    float scoreAtCrash = Manager::scorePoints;
    // One second is well inside the four-second offer. The speed is still 120, which would add
    // 0.033 km if the ride went on, so the distance check below also shows that nothing is counted
    // during the game over.
    run(1);
    screen.continueVideo->onClick.invoke();
    EXPECT_EQ(sentCount("TestADShowVideo", Manager::kVideoContinue), 1);
    frame();  // the SDK answers on a later frame
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_TRUE(shown("Game UI"));
    EXPECT_FALSE(shown("game_over_panel"));
    EXPECT_TRUE(back->inGamePlay);
    EXPECT_NEAR(Manager::distance, atCrash, 1e-3);
    EXPECT_NEAR(Manager::scorePoints, scoreAtCrash, 0.05f);
    run(1);
    EXPECT_GT(Manager::distance, atCrash);

    manager->Crash();
    frame();
    EXPECT_TRUE(shown("buttons")) << "the second crash shows the buttons at once";
    EXPECT_FALSE(shown(Manager::kVideoRetryName));
    // The offer is used up, so this click sends no second video request and the count stays at 1.
    screen.continueVideo->onClick.invoke();
    EXPECT_EQ(sentCount("TestADShowVideo", Manager::kVideoContinue), 1);
}

TEST_F(Ride, RefusedVideoBringsTheButtonsBackAndOffersNoMore) {
    host::setVideoPolicy(host::VideoPolicy::Refuse);
    load();
    manager->Crash();
    frame();
    manager->StartWatchingVideoAd();
    // Only two frames have passed since the crash, so it is the refusal that brings the buttons
    // back, not the end of the four seconds.
    frame();
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_TRUE(shown("buttons"));
    EXPECT_FALSE(shown(Manager::kVideoRetryName));
}

TEST_F(Ride, AcceptedOfferKeepsTheButtonsHiddenUntilTheVideoAnswers) {
    host::setVideoPolicy(host::VideoPolicy::Interactive);
    std::function<void(bool)> finish;
    // The presenter keeps the callback in place of showing a video, which lets the test decide
    // when the answer comes.
    host::setVideoPresenter([&](std::function<void(bool)> done) { finish = std::move(done); });
    load();
    manager->Crash();
    frame();
    manager->StartWatchingVideoAd();
    run(5);  // past the end of the bar
    EXPECT_FALSE(shown("buttons"));
    // Calling an empty std::function throws, so the test stops here if the presenter was not
    // asked.
    ASSERT_TRUE(finish);
    finish(false);
    frame();
    EXPECT_TRUE(shown("buttons"));
}

TEST_F(Ride, RestartCounterFollowsTheInterstitialSpacing) {
    struct Case {
        int shows;
        std::vector<int> counts;
    };
    // The count climbs to the spacing and the next call puts it back to 0, so a spacing of 2
    // repeats every three calls. With 0 it never leaves 0, and 200 is too far off to be reached
    // here.
    for (const Case& c : {Case{2, {1, 2, 0, 1, 2, 0}}, Case{0, {0, 0, 0}}, Case{200, {1, 2, 3}}}) {
        SettingsStore::deleteAll();
        SettingsStore::setInt(keys::SHOWS_COUNT, c.shows);
        load();
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            manager->ShowAdmobInterstitial();
            seen.push_back(SettingsStore::getInt(keys::RESTART_COUNT));
        }
        EXPECT_EQ(seen, c.counts) << c.shows;
    }
}

TEST_F(Ride, RestartReloadsTheRideHalfASecondLaterWithFreshCounts) {
    SettingsStore::setInt(keys::SHOWS_COUNT, 2);
    load();
    speed = 100;
    run(3);
    manager->Crash();
    // A second reference to the old Manager, kept to tell it from the one the reloaded scene
    // brings.
    Ref<Manager> first = manager;
    screen.restart->onClick.invoke();
    // The counts are cleared by the click itself, before the delayed reload.
    EXPECT_EQ(Manager::distance, 0);
    EXPECT_EQ(Manager::scorePoints, 0);
    EXPECT_EQ(SettingsStore::getInt(keys::RESTART_COUNT), 1);
    // 0.45 s is just short of the half second, so neither the loading panel nor its messages may
    // have come yet; the next 0.05 s completes it.
    run(0.45f);
    EXPECT_FALSE(shown("loading"));
    EXPECT_EQ(sentCount("ADShowNative", "102"), 0);
    run(0.05f);
    EXPECT_TRUE(shown("loading"));
    EXPECT_EQ(sentCount("ADShowNative", "102"), 1);
    EXPECT_EQ(sentCount("ADShowNative", "144"), 1);
    run(0.1f);  // the load completes a couple of frames later
    // The reference tests false once its object is destroyed, which shows that the old scene is
    // gone.
    EXPECT_FALSE(first);
    ASSERT_TRUE(manager);
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_EQ(w.activeScene().name, "Desert");
    EXPECT_FALSE(shown("loading"));
}

TEST_F(Ride, GarageLoadsTheMenuWithoutTouchingTheTimeScale) {
    load();
    Time::setTimeScale(0);
    manager->garage();
    // garage() was called with time stopped; the test itself puts the scale back before it runs
    // the frames that load the menu.
    Time::setTimeScale(1);
    run(0.1f);
    EXPECT_EQ(w.activeScene().name, "Garage");
    EXPECT_EQ(sentCount("ADShowNative", "106"), 1);
}

TEST_F(Ride, CameraMovesAtTenUnitsPerSecondAndBack) {
    load();
    manager->camPos2 = {0, 2, 10};
    // Set to agree with the target, which is 10 away along z. At 10 units per second the move
    // takes 1 s, so 0.5 s gives z = 5.
    manager->camJourneyLength = 10;
    GameObject* cam = w.findWithTag("MainCamera");
    manager->changeCameraPosition();
    run(0.5f);
    EXPECT_NEAR(cam->transform().localPosition().z, 5, 0.2f);
    // 1.5 s in all is longer than the move, so this also checks that the camera stops at its
    // target and does not overshoot.
    run(1);
    EXPECT_NEAR(cam->transform().localPosition().z, 10, 1e-4);
    // The same call sends the camera back when it is at the far position.
    manager->changeCameraPosition();
    run(1.5f);
    EXPECT_NEAR(cam->transform().localPosition().z, 0, 1e-4);
}

TEST_F(Ride, CaptionsShowInThePlayersLanguage) {
    struct Case {
        Language lang;
        const char* distance;
        const char* restart;
    };
    for (Case c : {Case{Language::Chinese, "距离", "重新开始"},
                   Case{Language::English, "DISTANCE", "RESTART"}}) {
        LanguageManager::mLanguage = c.lang;
        load();
        EXPECT_EQ(obj("Distance label")->getComponent<ui::Text>()->text, c.distance);
        manager->Crash();
        // Waits out the four-second continue offer, since the restart button is hidden until it
        // ends.
        run(4.1f);
        EXPECT_EQ(textOf("ButtonRestart"), c.restart);
    }
}
