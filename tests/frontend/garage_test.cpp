// The real "Garage" scene, headless: start-up repairs, bikes, the hidden grant, settings,
// skins, the level choice and its video gates.
#include "frontend/garage.h"

#include <gtest/gtest.h>

#include <climits>

#include "content/skins/skins.h"
#include "content/ui/channel_extras.h"
#include "content/ui/garage_rosters.h"
#include "frontend/MenuFocus.h"
#include "frontend/getOldBanner.h"
#include "frontend/returnButton.h"
#include "frontend/skinsController.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "services/ClientIdeMessage.h"
#include "services/JPPDetails.h"
#include "services/LanguageManager.h"

using namespace ls;

namespace {

// Each test gets its own World and an emptied store, but no scene: SetUp stops short of loading
// one so that a test can first write the keys that the garage reads at start-up. The usual order
// is store keys, then open(), then calls on g and skins, then frames() or answer() for what comes
// later.
class Garage : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        SettingsStore::openInMemory();
        // The store is reached through static calls and so is shared by the tests of this process;
        // a key left by an earlier test would otherwise look like a player's saved choice.
        SettingsStore::deleteAll();
        host::reset();
        host::clearSent();
        input::reset();
        // A static member outlives the World of the test that set it, so it is cleared before the
        // next test asks for a video.
        ClientIdeMessage::ActionVideo = nullptr;
        LanguageManager::mLanguage = Language::English;
        w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        app::registerAllScenes(w);
    }
    // Volume, quality, time scale and language live outside the World, so destroying w does not
    // undo what a test did to them. They go back to fixed values here.
    void TearDown() override {
        LanguageManager::mLanguage = Language::English;
        AudioListener::setVolume(1);
        QualitySettings::setLevel(1);
        Time::setTimeScale(1);
    }
    // Can be called again within one test, as the loops over stored values do. Each call loads the
    // scene anew and fetches g and skins again, because the old pointers belong to the scene just
    // replaced.
    void open() {
        w.loadSceneNow("Garage");
        frames(2);
        g = garage::Instance.get();
        ASSERT_NE(g, nullptr);
        skins = skinsController::Instance.get();
    }
    // Steps the game by n frames of 1/60 s, so 30 frames are half a second of game time. The host
    // is pumped after each step, which lets a test wait for a host reply by counting frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            w.step(1.0f / 60);
            host::pump();
        }
    }
    // The loading screen shows within n frames (and before the ride scene replaces it).
    bool loadingShowsWithin(int n) {
        // Looks after every single frame and stops at the first hit. Running n frames and looking
        // once could miss the loading screen, as g->loading goes away with the garage scene.
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (shown(g->loading)) return true;
        }
        return false;
    }
    // Runs frames until the video's answer (and its consequences) has arrived.
    void answer() { frames(3); }
    // Reads the object's own flag, not its parents': an object switched on inside a hidden panel
    // still counts as shown. A null reference counts as hidden.
    static bool shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
    static std::string text(const Ref<GameObject>& o) {
        auto* t = labelOf(o);
        // A missing label gives a text that no expectation uses, so the comparison fails with a
        // readable message instead of a null dereference.
        return t ? t->text : "<none>";
    }
    // The alerts sent since SetUp cleared the record, oldest first, so back() is the latest one.
    // Call back() only where an alert is expected, as it is undefined on an empty vector.
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (auto& c : host::sentCommands())
            if (c.method == "ADShowAlert") out.push_back(c.param);
        return out;
    }

    World w;
    // Plain pointers into the scene held by w: null until open(), and stale once another scene
    // such as "Desert" has replaced the garage.
    garage* g = nullptr;
    skinsController* skins = nullptr;
};

TEST_F(Garage, FreshInstallShowsTheOwnedStarterBikeAndTheDefaultSettings) {
    open();
    const char* starter = content::kGarageBikes[0].name;
    // The store was empty before open(), so this ownership mark was written by the scene's own
    // start-up.
    EXPECT_EQ(SettingsStore::getInt(starter), 1);
    EXPECT_TRUE(shown(g->cars[0].carModel));
    EXPECT_FALSE(shown(g->cars[1].carModel));
    EXPECT_EQ(text(g->carName), starter);
    EXPECT_FALSE(shown(g->leftButton));
    EXPECT_TRUE(shown(g->rightButton));
    EXPECT_TRUE(shown(g->raceButton));
    EXPECT_FALSE(shown(g->carLock));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(shown(g->musicObject));
    g->SettingsMenu();
    EXPECT_TRUE(shown(g->button_muteoff));  // sound on
    EXPECT_TRUE(shown(g->button_musicon));
    EXPECT_TRUE(shown(g->button_gif_on));
    EXPECT_TRUE(shown(g->button_kmh));
    EXPECT_FALSE(shown(g->button_mph));
    EXPECT_FALSE(shown(g->button_cheat));
    EXPECT_EQ(g->touchControls->color, garage::kChosenTint);
    EXPECT_EQ(g->tiltControls->color, garage::kNotChosenTint);
    EXPECT_EQ(skins->dressedIn(), 1);
    // The label and dressedIn() count skins from 1, while content::kGarageSkins and
    // keys::selectedSkin count from 0.
    EXPECT_EQ(text(skins->skinNumber), "1/34");
    EXPECT_FALSE(shown(skins->upButton));
}

// The arrows, clicked as the player does, walk the three bikes and stop at both ends; each locked
// bike shows its own minutes to go.
TEST_F(Garage, ArrowsWalkAllThreeBikesAndEachLockedOneShowsItsOwnMinutes) {
    const int played = 3;
    // If two locked bikes cost the same, a label stuck on the first one would pass unnoticed.
    ASSERT_NE(content::kGarageBikes[1].minutes, content::kGarageBikes[2].minutes);
    SettingsStore::setInt(keys::Time_InGame, played);
    open();
    // Goes through the scene's button and its onClick instead of calling g->right(), so the wiring
    // of the buttons is tested too. Visibility is asserted first because a player could not click
    // a hidden arrow.
    auto click = [&](const char* arrow) {
        GameObject* o = w.findIncludingInactive(arrow);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << arrow << " is hidden";
        o->getComponent<ui::Button>()->onClick.invoke();
        frames(1);
    };
    struct Seen {
        int bike;
        bool left, right;
    };
    auto expectOn = [&](const Seen& e) {
        SCOPED_TRACE(e.bike);
        EXPECT_EQ(SettingsStore::getInt(keys::selectedCar), e.bike);
        // Checks the three models together, so that the bike just left must also have been hidden.
        for (int b = 0; b < 3; ++b) EXPECT_EQ(shown(g->cars[std::size_t(b)].carModel), b == e.bike);
        EXPECT_EQ(text(g->carName), content::kGarageBikes[std::size_t(e.bike)].name);
        EXPECT_EQ(shown(g->leftButton), e.left);
        EXPECT_EQ(shown(g->rightButton), e.right);
        EXPECT_EQ(shown(g->carLock), e.bike != 0);
        // The price label is compared for locked bikes only; bike 0 is owned from the start and
        // has no minutes to go.
        if (e.bike != 0) {
            EXPECT_EQ(text(g->carPrice),
                      std::to_string(content::kGarageBikes[std::size_t(e.bike)].minutes - played));
        }
    };
    click("PlayButton");
    expectOn({0, false, true});
    click("right");
    expectOn({1, true, true});
    click("right");
    expectOn({2, true, false});
    click("left");
    expectOn({1, true, true});
    click("left");
    expectOn({0, false, true});
}

// Out-of-range choices (edited stores, older versions) open on bike 1 with its lock overlay.
TEST_F(Garage, OutOfRangeSelectedCarIsRepairedToBikeOne) {
    // With three bikes the valid choices are 0 to 2, so 5 lies past the end and -1 before the
    // start. Both land on bike 1, not on the owned bike 0.
    for (int stored : {5, -1}) {
        SCOPED_TRACE(stored);
        SettingsStore::deleteAll();
        SettingsStore::setInt(keys::selectedCar, stored);
        open();
        EXPECT_EQ(SettingsStore::getInt(keys::selectedCar), 1);
        EXPECT_TRUE(shown(g->cars[1].carModel));
        EXPECT_TRUE(shown(g->carLock));
        // Bike 1 is not owned and the emptied store holds no play time, hence no race button and
        // the text for a bike that is not ready.
        EXPECT_FALSE(shown(g->raceButton));
        EXPECT_TRUE(shown(g->text_notready_unlock));
        EXPECT_FALSE(shown(g->text_ready_unlock));
    }
}

// Stored play time at either end of 32 bits (an outside edit): the minutes left saturate
// instead of wrapping, so a hugely negative total leaves the bike locked, and a huge one ready.
TEST_F(Garage, PlayTimeAtTheLimitsOfItsBitsSaturatesTheMinutesLeft) {
    for (int stored : {INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        SettingsStore::deleteAll();
        SettingsStore::setInt(keys::Time_InGame, stored);
        open();
        g->right();
        g->CheckTimeAfterPurchase();
        // The minutes left are the bike's minutes less the time played. Less INT_MIN, that passes
        // INT_MAX for a price of zero or more and is held there; less INT_MAX, it falls below zero
        // and is held at 0.
        EXPECT_EQ(g->timeLeftBike, stored == INT_MIN ? INT_MAX : 0);
        EXPECT_EQ(shown(g->text_notready_unlock), stored == INT_MIN);
    }
}

TEST_F(Garage, LockedBikeCountsDownItsMinutesAndUnlocksWithAFullVideo) {
    int price = content::kGarageBikes[1].minutes;
    // Fifteen minutes short of the price, so the label must read 15 whatever the content table
    // asks for this bike.
    SettingsStore::setInt(keys::Time_InGame, price - 15);
    open();
    g->right();
    g->CheckTimeAfterPurchase();
    EXPECT_EQ(text(g->carPrice), "15");
    EXPECT_TRUE(shown(g->text_notready_unlock));
    SettingsStore::setInt(keys::Time_InGame, price);
    // The store changed while the scene was open. This call reads the time again, so the label
    // falls from 15 to 0 without a reload.
    g->CheckTimeAfterPurchase();
    EXPECT_EQ(text(g->carPrice), "0");
    EXPECT_TRUE(shown(g->text_ready_unlock));

    // Enough play time only makes the bike ready. Ownership still hangs on the video, so a refusal
    // must leave the stored value at 0. The policy is set before buyCar(), which asks for the
    // video.
    host::setVideoPolicy(host::VideoPolicy::Refuse);
    g->buyCar();
    answer();
    EXPECT_EQ(SettingsStore::getInt(content::kGarageBikes[1].name), 0);
    EXPECT_EQ(alerts().back(), "Watch the full video to unlock the bike!");

    host::setVideoPolicy(host::VideoPolicy::Grant);
    // The same call after a refusal shows that a failed attempt does not block a later one.
    g->buyCar();
    answer();
    EXPECT_EQ(SettingsStore::getInt(content::kGarageBikes[1].name), 1);
    EXPECT_EQ(SettingsStore::getString(keys::SuperbikeUnlocked), "sbun");
    EXPECT_TRUE(shown(g->raceButton));
    EXPECT_FALSE(shown(g->carLock));
}

TEST_F(Garage, HiddenGrantFiresOnTheSeventhTapNotTheSixth) {
    // Starts above the granted 120 so that replacing and adding give different results: adding
    // would make 420.
    SettingsStore::setInt(keys::Time_InGame, 300);
    open();
    for (int i = 0; i < 6; ++i) g->Cheating();
    EXPECT_EQ(SettingsStore::getInt(keys::Time_InGame), 300);
    EXPECT_FALSE(SettingsStore::hasKey(keys::Cheated));
    g->Cheating();
    EXPECT_EQ(SettingsStore::getInt(keys::Time_InGame), 120);  // replaced, not added
    EXPECT_EQ(SettingsStore::getString(keys::Cheated), "chhh");
    EXPECT_FALSE(shown(g->crashlyticsTest));
    // The eighth tap shows the test panel but is not counted: CH_COUNT stays at 7.
    g->Cheating();
    EXPECT_TRUE(shown(g->crashlyticsTest));
    EXPECT_EQ(SettingsStore::getInt(keys::CH_COUNT), 7);
}

TEST_F(Garage, StoredHalfVolumeIsAppliedAndShownAsSoundOn) {
    // Half volume tells "sound on means above zero" from "sound on means exactly 1"; with 1.0
    // stored both readings would pass.
    SettingsStore::setFloat(keys::volume, 0.5f);
    open();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    g->SettingsMenu();
    EXPECT_TRUE(shown(g->button_muteoff));
    EXPECT_FALSE(shown(g->button_muteon));
    // Muting does not remember the earlier level: after off and on again the stored volume is 1.0,
    // not the 0.5 it began with.
    g->Mute_On();
    g->Mute_Off();
    EXPECT_FLOAT_EQ(SettingsStore::getFloat(keys::volume), 1.0f);
}

TEST_F(Garage, SettingsChangeTheRunningGame) {
    open();
    g->Quality_Hi();
    EXPECT_EQ(QualitySettings::level(), 2);
    EXPECT_EQ(SettingsStore::getString(keys::Hi_Quality), "hiq");
    g->Quality_Low();
    EXPECT_EQ(QualitySettings::level(), 1);
    // High quality is recorded by the key being there at all, so going back to low has to delete
    // it, not store another value.
    EXPECT_FALSE(SettingsStore::hasKey(keys::Hi_Quality));
    g->Music_Off();
    EXPECT_FALSE(shown(g->musicObject));
    g->Music_On();
    EXPECT_TRUE(shown(g->musicObject));
    // MusicOn and MusicOff are two keys for one choice. Turning the music on must also remove the
    // other, or the next start would find both.
    EXPECT_TRUE(SettingsStore::hasKey(keys::MusicOn));
    EXPECT_FALSE(SettingsStore::hasKey(keys::MusicOff));
    g->Mph_unit();
    EXPECT_TRUE(shown(g->button_mph));
    EXPECT_FALSE(SettingsStore::hasKey(keys::KMH));
    g->Tilt_Steering();
    EXPECT_EQ(g->tiltControls->color, garage::kChosenTint);
    EXPECT_FALSE(SettingsStore::hasKey(keys::Steer_Arrows));
}

TEST_F(Garage, LayoutCheckIsDecidedOncePerInstallation) {
    struct Case {
        bool steeringBeforeFirstCheck;
        bool marked;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.steeringBeforeFirstCheck);
        SettingsStore::deleteAll();
        // What counts is whether a steering method is stored when the check first runs: if so, the
        // installation gets the User_1_04_banner mark. In both cases Lock_banner is left behind.
        if (c.steeringBeforeFirstCheck) keys::chooseSteering(keys::Steer_Tilt);
        getOldBanner::CheckIfOldBannerType();
        // Here the method is chosen only after the first check. The second call now finds one
        // stored, yet must not add the mark, as the decision has already been made.
        if (!c.steeringBeforeFirstCheck) keys::chooseSteering(keys::Steer_Arrows);
        getOldBanner::CheckIfOldBannerType();  // the next launch
        EXPECT_TRUE(SettingsStore::hasKey(keys::Lock_banner));
        EXPECT_EQ(SettingsStore::hasKey(keys::User_1_04_banner), c.marked);
    }
}

TEST_F(Garage, SkinSixteenIsLockedUntilTheFiveKilometreMilestone) {
    open();
    g->Open_Skins_Panel();
    // Fifteen steps down from skin 1 reach skin 16, which is entry 15 of the zero-based content
    // table.
    for (int i = 0; i < 15; ++i) skins->Down_Arrow();
    EXPECT_EQ(text(skins->skinNumber), "16/34");
    EXPECT_EQ(text(skins->skinName), content::kGarageSkins[15].name);
    EXPECT_EQ(skins->dressedIn(), 16);  // previewed even while locked
    EXPECT_TRUE(shown(skins->skinLock));
    EXPECT_TRUE(shown(skins->watchVideo_button));
    EXPECT_FALSE(shown(skins->select_button));
    keys::unlockSkin(16);  // what the 5 km milestone writes
    // Unlocking alone does not touch the open panel; Skin_Checker() compares the previewed skin
    // with the store again and swaps the buttons.
    skins->Skin_Checker();
    EXPECT_TRUE(shown(skins->select_button));
    EXPECT_FALSE(shown(skins->skinLock));
}

TEST_F(Garage, SelectedSkinIsWornAfterEitherExit) {
    for (bool selectExit : {true, false}) {
        SCOPED_TRACE(selectExit);
        SettingsStore::deleteAll();
        keys::unlockSkin(7);
        open();
        g->Open_Skins_Panel();
        for (int i = 0; i < 6; ++i) skins->Down_Arrow();
        skins->Select_Skin_Button();
        // Leaves the preview on 8 while the selection is 7, so an exit that kept the previewed
        // skin would be caught below.
        skins->Down_Arrow();  // browse on without selecting
        EXPECT_EQ(skins->dressedIn(), 8);
        if (selectExit)
            g->Exit_Skins_SelectButton_Panel();
        else
            g->Exit_Skins_Panel();
        int chosen = 0;
        // hasKey adds 0 or 1 for each skin, so a sum of 1 proves that selecting 7 left no other
        // skin marked as chosen.
        for (int n = 1; n <= 34; ++n) chosen += SettingsStore::hasKey(keys::skinChosenKey(n));
        EXPECT_EQ(chosen, 1);
        EXPECT_EQ(SettingsStore::getString("7_choosed"), "7ch");
        EXPECT_EQ(skins->dressedIn(), 7);
        EXPECT_FALSE(shown(g->skinsPanel));
        // Both exits put the worn skin back on but lead to different places: the select exit to
        // the bike choice, the plain one to the main menu.
        EXPECT_EQ(returnButton::Instance->inMotoChoose, selectExit);
        EXPECT_EQ(returnButton::Instance->inMainMenu, !selectExit);
    }
}

// Race asks for the steering method once; with one stored it loads "Desert" 0.5 s later.
TEST_F(Garage, LevelChoiceWithAndWithoutAStoredSteeringMethod) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        SettingsStore::deleteAll();
        if (stored) keys::chooseSteering(keys::Steer_Tilt);
        open();
        g->play();
        g->race();
        EXPECT_TRUE(shown(g->locationPanel));
        g->Race_Gameplay();
        g->Race_Level();
        // Without a stored method Race_Level() stops at the steering question, and ChooseLevel()
        // carries on with the level once the player has answered.
        if (!stored) {
            EXPECT_TRUE(shown(g->steeringPanel));
            EXPECT_FALSE(shown(g->locationPanel));
            EXPECT_TRUE(returnButton::Instance->inSteering);
            g->Arrows_Steering();
            g->ChooseLevel();
        }
        EXPECT_FALSE(shown(g->steeringPanel));
        frames(20);  // 0.33 s
        EXPECT_FALSE(shown(g->loading));
        // The 0.5 s delay is 30 frames. Twenty have passed with nothing shown, and up to 12 more
        // reach frame 32, so the test fails if the delay is clearly too short or too long.
        EXPECT_TRUE(loadingShowsWithin(12));
        EXPECT_EQ(SettingsStore::getString(keys::Race_Gameplay), "ra");
        frames(6);
        EXPECT_EQ(w.activeScene().name, "Desert");
    }
}

TEST_F(Garage, RefusedVideoLeavesTheLevelLocked) {
    // With mode and steering stored beforehand, the video is the only thing left between the
    // player and the level. Starting in race mode also shows whether a refusal changes the mode.
    keys::chooseMode(keys::Race_Gameplay);
    keys::chooseSteering(keys::Steer_Arrows);
    open();
    g->race();
    host::setVideoPolicy(host::VideoPolicy::Refuse);
    g->Demolishion_Level();
    answer();
    // Forty frames are 0.67 s, longer than the 0.5 s loading delay, so a level started in spite of
    // the refusal would show its loading screen by now.
    frames(40);
    EXPECT_TRUE(SettingsStore::hasKey(keys::Race_Gameplay));
    EXPECT_FALSE(SettingsStore::hasKey(keys::Demolishion_Gameplay));
    EXPECT_TRUE(shown(g->locationPanel));
    EXPECT_FALSE(shown(g->loading));
    EXPECT_EQ(alerts().back(), "You can only play this level by watching the full video!");

    host::setVideoPolicy(host::VideoPolicy::Grant);
    g->Demolishion_Level();
    answer();
    // The modes exclude one another: a granted video removes the race key as it stores the new
    // mode.
    EXPECT_FALSE(SettingsStore::hasKey(keys::Race_Gameplay));
    EXPECT_EQ(SettingsStore::getString(keys::Demolishion_Gameplay), "dm");
    EXPECT_TRUE(loadingShowsWithin(40));
}

// In the garage the back key's table does nothing: the record only follows the panels.
TEST_F(Garage, BackKeyRecordFollowsThePanels) {
    open();
    returnButton* r = returnButton::Instance.get();
    ASSERT_NE(r, nullptr);
    // One garage call and the returnButton flag that must be set after it, as member pointers so
    // that a single loop can run the whole table.
    struct Step {
        void (garage::*op)();
        bool returnButton::*flag;
    };
    // The order matters, since each step starts from the panel the one before it left. Opening the
    // privacy panel from the settings, for example, makes its exit return to inSettings.
    const Step steps[] = {
        {&garage::play, &returnButton::inMotoChoose},
        {&garage::race, &returnButton::inLocation},
        {&garage::backFromLocation, &returnButton::inMotoChoose},
        {&garage::MainMenu, &returnButton::inMainMenu},
        {&garage::SettingsMenu, &returnButton::inSettings},
        {&garage::Open_PP_Panel, &returnButton::inPP},
        {&garage::Exit_PP_Panel, &returnButton::inSettings},
        {&garage::Open_Credits_Panel, &returnButton::inCredits},
        {&garage::Exit_Credits_Panel, &returnButton::inSettings},
        {&garage::Open_LogOut_Panel, &returnButton::inQuit},
        {&garage::Exit_LogOut_Panel, &returnButton::inMainMenu},
        {&garage::Open_Rate_Panel, &returnButton::inRate},
        {&garage::Exit_Rate_Panel, &returnButton::inMainMenu},
        {&garage::Open_Skins_Panel, &returnButton::inSkins},
    };
    for (const Step& s : steps) {
        // Through a local: GCC 12's UBSan checks `this` wrongly in (this->g->*op)().
        garage* garageMenu = g;
        (garageMenu->*s.op)();
        EXPECT_TRUE(r->*s.flag);
        r->WhereIam();  // nothing in the garage
        EXPECT_TRUE(r->*s.flag);
    }
    EXPECT_EQ(w.activeScene().name, "Garage");
}

}  // namespace

namespace {

// The keyboard alone: arrows find and move the focus, Enter presses, Escape steps back.
TEST_F(Garage, KeyboardMovesTheFocusPressesAndStepsBack) {
    // The fixture installs neither ui nor input. Keys need both to reach the menu, so this test
    // installs them before the scene opens and uninstalls ui at its end.
    device::setScreen(1280, 720, 96);
    ui::install(w);
    input::install(w);
    open();
    auto* focus = w.findObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    // Press and release fall in separate frames, as with a key held for a moment; the quick tap
    // further down covers both within one frame.
    auto tap = [&](input::Key k) {
        input::simulateKey(k, true);
        frames(1);
        input::simulateKey(k, false);
        frames(1);
    };
    // With nothing focused yet, the first arrow only picks a starting button. The next one is the
    // first that really moves.
    tap(input::Key::DownArrow);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject().name, "PlayButton");  // the top-most first
    // A press let go before the next frame (a quick tap at a low frame rate) moves it too.
    input::simulateKey(input::Key::DownArrow, true);
    input::simulateKey(input::Key::DownArrow, false);
    frames(1);
    EXPECT_EQ(focus->focused()->gameObject().name, "SkinsButton");
    // Back from SkinsButton to PlayButton, so that Return opens the bike choice and not the skins.
    tap(input::Key::UpArrow);
    tap(input::Key::Return);
    EXPECT_TRUE(shown(g->garageMenu));
    EXPECT_FALSE(shown(garage::startPanel));
    // The main menu's buttons are hidden now: the focus moves among the garage's.
    tap(input::Key::RightArrow);
    ASSERT_NE(focus->focused(), nullptr);
    // Asks for the whole chain of parents, because a main menu button keeps its own flag on when
    // just the panel above it is hidden.
    EXPECT_TRUE(focus->focused()->gameObject().activeInHierarchy());
    tap(input::Key::Escape);
    EXPECT_TRUE(shown(garage::startPanel));
    EXPECT_TRUE(returnButton::Instance->inMainMenu);
    ui::uninstall(w);
}

}  // namespace

namespace {

// A locked skin previewed and left in an earlier visit is still previewed at the next start:
// it shows its lock and video, never SELECT, and SELECT cannot wear it either.
TEST_F(Garage, ALockedSkinPreviewedBeforeOffersNoSelectAtAnyEntry) {
    SettingsStore::setInt(keys::selectedSkin, 19);  // skin 20, locked
    open();
    // The buttons are set on two paths, when the garage starts and when the panel opens. The first
    // pass looks before the panel is ever opened, so that neither path can hide a mistake in the
    // other.
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry == 0 ? "garage start" : "panel opened");
        if (entry == 1) g->Open_Skins_Panel();
        EXPECT_FALSE(shown(skins->select_button));
        EXPECT_TRUE(shown(skins->skinLock));
        EXPECT_TRUE(shown(skins->watchVideo_button));
    }
    // Calls the handler directly although its button is hidden: the handler must check the lock
    // itself and not rely on the button being out of reach.
    skins->Select_Skin_Button();
    EXPECT_FALSE(SettingsStore::hasKey("20_choosed"));
    g->Exit_Skins_Panel();
    EXPECT_EQ(skins->dressedIn(), 1) << "the rider stays in the worn skin";
    keys::unlockSkin(20);
    g->Open_Skins_Panel();
    EXPECT_TRUE(shown(skins->select_button));
}

// Escape closes the topmost dialog first: the rate prompt that opened by itself, the policy
// text over the privacy panel, then the panel under it.
TEST_F(Garage, EscapeClosesTheTopmostDialogFirst) {
    device::setScreen(1280, 720, 96);
    ui::install(w);
    input::install(w);
    content::buildChannelExtras(w);
    keys::setFlag(keys::Prevent_Update_Rating);
    // The flag and the play time are stored before open(), because the prompt is decided at
    // start-up and comes up without a click.
    SettingsStore::setInt(keys::Time_InGame, 10);
    open();
    auto tap = [&](input::Key k) {
        input::simulateKey(k, true);
        frames(1);
        input::simulateKey(k, false);
        frames(1);
    };
    ASSERT_TRUE(shown(g->ratePanel)) << "the prompt is due";
    tap(input::Key::Escape);
    EXPECT_FALSE(shown(g->ratePanel));
    EXPECT_FALSE(shown(g->quitPanel)) << "Escape closed the prompt, not asked to leave";
    EXPECT_TRUE(returnButton::Instance->inMainMenu);

    g->SettingsMenu();
    g->Open_PP_Panel();
    ASSERT_NE(JPPDetails::Instance, nullptr);
    // Puts the policy text on top of the privacy panel, giving two open dialogs, so that the two
    // Escape presses below can be told apart.
    JPPDetails::Instance->showText("The policy.");
    ASSERT_TRUE(JPPDetails::Instance->isOpen());
    tap(input::Key::Escape);
    EXPECT_FALSE(JPPDetails::Instance->isOpen());
    EXPECT_TRUE(shown(g->ppPanel)) << "one dialog per press";
    tap(input::Key::Escape);
    EXPECT_FALSE(shown(g->ppPanel));
    // The second press ends at the settings; it must not run on to the question about leaving the
    // game.
    EXPECT_FALSE(shown(g->quitPanel));
    ui::uninstall(w);
}

}  // namespace
