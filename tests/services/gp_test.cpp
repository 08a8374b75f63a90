// Play Games reports: values read from the store, nothing while signed out, sign-in rules.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/social.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/GPautentication.h"

using namespace ls;

namespace {

// Fixture with an empty in-memory store and a signed-out social service. Both are process-wide, so
// a sign-in left by one test would let reports through in the next.
class PlayGames : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        social::reset();
    }
    void signIn() {
        social::signIn({});
        // A sign-in completes in the pump and not in the call that asks for it.
        social::pump();
        ASSERT_TRUE(social::signedIn());
    }
    // Keeps scores and achievement progress, so reports of other kinds do not shift the positions
    // the tests look at.
    std::vector<social::Report> scores() const {
        std::vector<social::Report> out;
        for (auto& r : social::reports())
            if (r.kind == social::Report::Kind::Score || r.kind == social::Report::Kind::Progress)
                out.push_back(r);
        return out;
    }
    // A scene at the given build position with the behaviour in it, one frame run.
    void startAt(int index) {
        w.registerScene("S" + std::to_string(index), index,
                        [](World& wd) { wd.create("gp")->addComponent<GPautentication>(); });
        w.loadSceneNow("S" + std::to_string(index));
        w.step(1.0f / 60);
        // Completes a sign-in that the behaviour may have begun during the step.
        social::pump();
    }
    World w;
};

}  // namespace

TEST_F(PlayGames, ReportsReadTheStoreAtTheMoment) {
    signIn();
    SettingsStore::setFloat(keys::bestDistance, 12.345f);
    SettingsStore::setFloat(keys::bestScore, 987.9f);
    SettingsStore::setFloat(keys::bestDestroyedCars, 13);
    GPautentication::UpdateLeaderboardsEndLevel_distance();
    GPautentication::UpdateLeaderboardsEndLevel();
    GPautentication::UpdateLeaderboardsEndDemoLevel();
    GPautentication::GP_Wheelie_Unlocked();
    auto r = scores();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].id, "lb_best_distance");
    // The distance goes out in hundredths with the rest cut off: 12.345 becomes 1234. The score
    // below is cut rather than rounded, so 987.9 becomes 987.
    EXPECT_EQ(r[0].value, 1234);
    EXPECT_EQ(r[1].value, 987);
    EXPECT_EQ(r[2].id, "lb_best_destroyed_cars");
    EXPECT_EQ(r[2].value, 13);
    EXPECT_EQ(r[3].id, "ach_wheelie_unlocked");
    EXPECT_EQ(r[3].value, 100);
}

TEST_F(PlayGames, NothingGoesOutWhileSignedOutAndNoSilentSignInWithoutTheKey) {
    // Reports made while signed out are dropped. Scene 0 is the one that may sign in silently, so
    // only the missing key can hold it back here.
    GPautentication::UpdateLeaderboardsEndLevel();
    GPautentication::GP_Handbrake_Unlocked();
    startAt(0);
    EXPECT_FALSE(social::signedIn());
    EXPECT_TRUE(social::reports().empty());
}

TEST_F(PlayGames, SilentSignInOnlyInTheFirstScene) {
    keys::setFlag(keys::GPGS_OK);
    // The later scene has to come first: once signed in, the state could no longer show that scene
    // 3 did nothing.
    startAt(3);
    EXPECT_FALSE(social::signedIn());
    startAt(0);
    EXPECT_TRUE(social::signedIn());
}

TEST_F(PlayGames, ButtonSignsInStoresTheFlagAndReports) {
    // Unlocked before any sign-in, so no report has gone out for it yet. Signing in has to send it
    // from the stored flag.
    keys::setFlag(keys::UnlockedHandbrake);
    startAt(3);
    auto* gp = GPautentication::Instance.get();
    ASSERT_NE(gp, nullptr);
    gp->AchievementsButton();
    social::pump();
    EXPECT_EQ(SettingsStore::getString(keys::GPGS_OK), "Authenticated");
    auto r = scores();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().id, "ach_handbrake_unlocked");
    // Signing out removes the key too, without which the next start does not sign in silently.
    gp->SignOut();
    EXPECT_FALSE(SettingsStore::hasKey(keys::GPGS_OK));
}
