// Scoring events, their notices, and the milestones with their unlocks.
#include "ride/Milestones.h"
#include "ride_fixture.h"

using namespace ridetest;

namespace {
// The colour a score text flashes in when points arrive.
constexpr Color kRed{1, 0, 0, 1};
// The resting colour of the ride's score text. The Demolition counter goes back to white instead.
constexpr Color kYellow{0.917f, 0.862f, 0.254f, 1};
}  // namespace

TEST_F(Ride, ClosePassPaysTwentyAndFlashesTheScore) {
    load();
    manager->AddPoints_ClosePass();
    EXPECT_FLOAT_EQ(Manager::scorePoints, 20);
    EXPECT_TRUE(shown("ClosePass_Text"));
    EXPECT_EQ(colorOf("Score text"), kRed);
    // At 0.55 s the flash is over while the notice still stands; a second later the notice has
    // gone too, so the two run on separate timers.
    run(0.55f);
    EXPECT_EQ(colorOf("Score text"), kYellow);
    EXPECT_TRUE(shown("ClosePass_Text"));
    run(1);
    EXPECT_FALSE(shown("ClosePass_Text"));
}

// Passes in a row count up a combo on the close pass notice; a pause of over 3 s starts again.
TEST_F(Ride, ClosePassesInARowCountACombo) {
    for (const char* lang : {"en", "zh"}) {
        // The language is chosen before load(), so the scene is built with it already in force.
        LanguageManager::mLanguage =
            std::string(lang) == "zh" ? Language::Chinese : Language::English;
        load();
        manager->AddPoints_ClosePass();
        EXPECT_EQ(textOf("ClosePass_Combo"), "+1");
        run(1);
        manager->AddPoints_ClosePass();
        // The third pass comes 3.5 s after the first but 2.5 s after the second. It still counts
        // as x3, so the 3 s are measured from the latest pass and not from the start of the combo.
        run(2.5f);
        manager->AddPoints_ClosePass();
        EXPECT_EQ(textOf("ClosePass_Combo"),
                  std::string(lang) == "zh" ? "+1   连击 x3" : "+1   COMBO x3");
        EXPECT_FLOAT_EQ(Manager::scorePoints, 60) << "each pass pays its 20";
        run(3.5f);
        manager->AddPoints_ClosePass();
        EXPECT_EQ(textOf("ClosePass_Combo"), "+1");
        // The score is static and outlives the scene; without this the second language would start
        // from the first one's points and miss its 60.
        Manager::scorePoints = 0;
    }
}

TEST_F(Ride, CoinsPayTenAndShowTheirEffect) {
    load();
    manager->AddPoints_Coins();
    EXPECT_FLOAT_EQ(Manager::scorePoints, 10);
    EXPECT_TRUE(shown(Manager::kCoinsParticleName));
    run(0.4f);
    EXPECT_EQ(colorOf("Score text"), kYellow);
}

// The speed limit is inclusive: 75 pays 25 and 74.9 pays nothing. Speed alone is not enough, as
// the 90 case loses its bonus by crashing on the landing.
TEST_F(Ride, JumpBonusNeedsSeventyFiveAndALandingStillUpright) {
    struct Case {
        float kmh;
        bool crashOnLanding;
        float points;
    };
    for (Case c : {Case{74.9f, false, 0}, Case{75, false, 25}, Case{90, true, 0}}) {
        Manager::scorePoints = 0;
        load();
        bike->speed = c.kmh;
        bike->grounded = false;
        // Called in mid-air, this only starts the wait; the points and the notice follow once the
        // bike is grounded.
        manager->_showDialog_JumpBonus();
        run(0.5f);  // in the air: nothing yet
        EXPECT_FLOAT_EQ(Manager::scorePoints, 0);
        bike->grounded = true;
        // The crash is set together with the touchdown, before any frame runs, so the first
        // grounded frame already sees it.
        bike->crash = c.crashOnLanding;
        run(0.2f);
        EXPECT_FLOAT_EQ(Manager::scorePoints, c.points) << c.kmh;
        EXPECT_EQ(shown("Dialog_JumpBonus"), c.points > 0);
        run(1.2f);
        EXPECT_FALSE(shown("Dialog_JumpBonus"));
        bike->crash = false;
    }
}

TEST_F(Ride, DemolitionIgnoresTheJumpAndSlowDownZonesAndCountsWrecksApart) {
    // The mode is stored before load() so that the ride starts in it.
    keys::chooseMode(keys::Demolishion_Gameplay);
    load();
    // Well above the 75 a jump bonus needs, so a low speed cannot be the reason that no points
    // arrive.
    bike->speed = 120;
    manager->_showDialog_JumpBonus();
    manager->_showDialog_SlowDown();
    frame();
    EXPECT_FALSE(shown("Dialog_SlowDown"));
    manager->AddPoints_Demolishion();
    manager->AddPoints_Demolishion();
    // Each wreck adds one to a counter of its own, and the ordinary score stays at 0.
    EXPECT_FLOAT_EQ(Manager::scoreDemolishionPoints, 2);
    EXPECT_FLOAT_EQ(Manager::scorePoints, 0);
    EXPECT_EQ(colorOf("ScoreDemolishion text"), kRed);
    run(0.3f);
    EXPECT_EQ(colorOf("ScoreDemolishion text"), (Color{1, 1, 1, 1}));
}

TEST_F(Ride, SlowDownShowsForOneSecondAndCoolDriverPaysForty) {
    load();
    manager->_showDialog_SlowDown();
    manager->CoolDriverFake();
    EXPECT_TRUE(shown("Dialog_SlowDown"));
    EXPECT_TRUE(shown("ImageFlash"));
    // The forty points are not paid in the call itself: the score is still 0 here and reads 40
    // within the next 0.15 s, by which time the flash has ended.
    EXPECT_FLOAT_EQ(Manager::scorePoints, 0);
    run(0.15f);
    EXPECT_FALSE(shown("ImageFlash"));
    EXPECT_FLOAT_EQ(Manager::scorePoints, 40);
    run(0.9f);
    EXPECT_FALSE(shown("Dialog_SlowDown"));
    EXPECT_FALSE(shown("Dialog_CoolDriver"));
}

TEST_F(Ride, FirstKilometreUnlocksTheWheelieAfterTwoSeconds) {
    load();
    // 0.999 km already reads as 1.00 when rounded to hundredths, so the milestone fires just short
    // of the full kilometre.
    Manager::distance = 0.999f;
    frame();
    EXPECT_TRUE(shown("Dialog_1KM"));
    EXPECT_EQ(textOf("Dialog_1KM"), "1KM!\n+5 POINTS");
    EXPECT_FLOAT_EQ(Manager::scorePoints, 5);
    EXPECT_FALSE(shown("ButtonWheelie"));
    // The points come at once, the unlock two seconds later. The notice then stays for about two
    // seconds more: still up at 3.95 s, gone at 4.05 s.
    run(2.05f);
    EXPECT_TRUE(SettingsStore::hasKey(keys::UnlockedWheelie));
    EXPECT_EQ(SettingsStore::getString(keys::UnlockedWheelie), "uwh");
    EXPECT_TRUE(shown("ButtonWheelie"));
    run(1.9f);
    EXPECT_TRUE(shown("Dialog_1KM"));
    run(0.1f);
    EXPECT_FALSE(shown("Dialog_1KM"));
    EXPECT_FLOAT_EQ(Manager::scorePoints, 5)
        << "paid once though the distance read 1.00 for frames";
}

TEST_F(Ride, MilestoneWithTheRewardOwnedShowsTwoSecondsAndStoresNothing) {
    keys::setFlag(keys::UnlockedWheelie);
    load();
    Manager::distance = 1.0f;
    frame();
    SettingsStore::deleteKey(keys::UnlockedWheelie);  // only the state at the milestone counts
    run(2.05f);
    EXPECT_FALSE(shown("Dialog_1KM"));
    // Had the key been left in place, this could not tell a skipped write from a repeated one.
    // With it deleted, its absence shows that nothing was stored at the two second mark.
    EXPECT_FALSE(SettingsStore::hasKey(keys::UnlockedWheelie));
}

TEST_F(Ride, EveryMilestonePaysAndUnlocksItsReward) {
    struct Case {
        float km;
        float points;
        const char* key;
        const char* marker;
    };
    // The pay is 5 points a kilometre up to 20 km, but 10 a kilometre at 50, which gives 500.
    for (Case c :
         {Case{2, 10, "UnlockedHandbrake", "uha"}, Case{5, 25, "Skin_Trucker_Unlocked", "sk_16"},
          Case{10, 50, "Skin_Robber_Unlocked", "sk_7"},
          Case{15, 75, "Skin_Prostitute_Unlocked", "sk_10"},
          Case{20, 100, "Skin_Emo_Unlocked", "sk_31"},
          Case{50, 500, "Skin_Firefighter_Unlocked", "sk_15"}}) {
        // An owned reward changes how a milestone runs, so each case starts with an empty store.
        SettingsStore::deleteAll();
        Manager::scorePoints = 0;
        load();
        // Jumping straight to the distance skips the lower milestones, so the score holds this
        // one's pay alone: 50 at 10 km, not the 90 that 1, 2, 5 and 10 km add up to.
        Manager::distance = c.km;
        frame();
        EXPECT_FLOAT_EQ(Manager::scorePoints, c.points) << c.km;
        run(2.05f);
        EXPECT_EQ(SettingsStore::getString(c.key), c.marker) << c.km;
        if (c.km == 2) {
            EXPECT_TRUE(shown("ButtonHandbrake"));
        }
        run(2);
        EXPECT_FALSE(shown("Dialog_1KM")) << c.km;
    }
}

// What the player reads at each milestone, in both languages: the distance just reached and the
// points the score just grew by (the Chinese notices say 分数, but the first keeps POINTS).
TEST_F(Ride, MilestoneNoticeNamesTheDistanceReachedAndThePointsPaid) {
    for (Language lang : {Language::English, Language::Chinese}) {
        for (std::size_t i = 0; i < ride::kMilestones.size(); ++i) {
            // The table keeps distances in hundredths of a kilometre, so 500 becomes 5.
            const int km = ride::kMilestones[i].hundredths / 100;
            SCOPED_TRACE(std::to_string(km) + (lang == Language::Chinese ? " km, zh" : " km, en"));
            LanguageManager::mLanguage = lang;
            SettingsStore::deleteAll();
            Manager::scorePoints = 0;
            load();
            Manager::distance = float(km);
            frame();
            ASSERT_TRUE(shown("Dialog_1KM"));
            const std::string word = lang == Language::Chinese && i > 0 ? "分数" : "POINTS";
            // The score started at 0, so all of it is this milestone's pay and can be compared
            // with the notice: at 5 km in English, "5KM!", then "+25 POINTS" on the next line.
            EXPECT_EQ(textOf("Dialog_1KM"), std::to_string(km) + "KM!\n+" +
                                                std::to_string(int(Manager::scorePoints)) + " " +
                                                word);
        }
    }
}

TEST_F(Ride, AFrameThatStepsOverTheMilestoneWindowMissesIt) {
    load();
    speed = 150;
    // Just under the window, which opens at 0.995. The single long frame lands at about 1.0078, so
    // no frame ever sees a distance that reads 1.00.
    Manager::distance = 0.994f;
    frame(0.34f);  // a stalled frame (a third of a second at most): 0.0138 km, past 1.005
    EXPECT_GT(Manager::distance, 1.005f);
    EXPECT_FALSE(manager->dist1KM);
    EXPECT_FALSE(shown("Dialog_1KM"));
}
