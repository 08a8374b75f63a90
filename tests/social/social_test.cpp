// The desktop games service: asynchronous sign-in, refused reports while signed out, and the
// record tests of the game read.
#include "platform/social.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"

using namespace ls;
using Kind = social::Report::Kind;

namespace {

// Gives each test a freshly reset service, since sign-in state and reports are kept outside any
// object a test owns.
class SocialTest : public testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        social::reset();
    }
};

}  // namespace

TEST_F(SocialTest, SignInAnswersLaterAndOnlyThenSignsIn) {
    int answers = 0;
    bool result = false;
    EXPECT_FALSE(social::signedIn());
    social::signIn([&](bool ok) {
        ++answers;
        result = ok;
    });
    EXPECT_EQ(answers, 0) << "answered inside the call";
    EXPECT_FALSE(social::signedIn());
    // pump returns how many answers it delivered: one for the waiting sign-in, then zero once
    // nothing is left.
    EXPECT_EQ(social::pump(), 1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(result);
    EXPECT_TRUE(social::signedIn());
    EXPECT_EQ(social::pump(), 0);

    social::reset();
    // Comes after the reset, which would otherwise be free to put the answer back to its default.
    social::setSignInAnswer(false);
    social::signIn([&](bool ok) { result = ok; });
    social::pump();
    // The first sign-in left result true, so false here proves the second callback ran.
    EXPECT_FALSE(result);
    EXPECT_FALSE(social::signedIn());
    // A single report means the reset also dropped the one from the first sign-in. A failed
    // sign-in is still recorded, as not accepted.
    ASSERT_EQ(social::reports().size(), 1u);
    EXPECT_EQ(social::reports()[0].kind, Kind::SignIn);
    EXPECT_FALSE(social::reports()[0].accepted);
}

TEST_F(SocialTest, ReportsAreRecordedAndRefusedWhileSignedOut) {
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    // Made before the sign-in, so it is answered with false, yet it stays in the list of reports.
    social::reportScore("lb_best_score", 1234, note);
    social::pump();
    social::signIn({});
    social::pump();
    social::reportScore("lb_best_distance", 1234, note);
    social::reportProgress("ach_wheelie_unlocked", 100, note);
    social::reportProgress("ach_police_unlocked", 250, note);  // clamped
    social::showLeaderboards();
    social::showAchievements();
    // The three reports made after the sign-in have not been answered yet; they wait for the next
    // pump.
    EXPECT_EQ(answers, std::vector<bool>{false});
    social::pump();
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true}));

    struct Want {
        Kind kind;
        std::string id;
        double value;
        bool accepted;
    };
    // Rows follow the order of the calls. The 250 sent for the last progress report appears as
    // 100, and entries without an id or a value hold "" and 0.
    std::vector<Want> want = {
        {Kind::Score, "lb_best_score", 1234, false},
        {Kind::SignIn, "", 0, true},
        {Kind::Score, "lb_best_distance", 1234, true},
        {Kind::Progress, "ach_wheelie_unlocked", 100, true},
        {Kind::Progress, "ach_police_unlocked", 100, true},
        {Kind::ShowLeaderboards, "", 0, true},
        {Kind::ShowAchievements, "", 0, true},
    };
    // Stops the test on a size mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(social::reports().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = social::reports()[i];
        EXPECT_EQ(r.kind, want[i].kind);
        EXPECT_EQ(r.id, want[i].id);
        EXPECT_EQ(r.value, want[i].value);
        EXPECT_EQ(r.accepted, want[i].accepted);
    }
    // The log still records lines while it is set quiet.
    EXPECT_TRUE(log::contains("lb_best_distance"));
}

TEST_F(SocialTest, AWorldDeliversAnswersInItsFrame) {
    World world;
    bool answered = false;
    social::signIn([&](bool ok) { answered = ok; });
    // There is no call to social::pump here: the world's own step has to deliver the answer.
    world.step(1.0f / 60);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(social::signedIn());
}

// Results live in the store's file: a new run (the store reopened) still has them, and only
// better results replace them.
TEST_F(SocialTest, KeptResultsSurviveARestartAndOnlyImprove) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("lanesplit_social_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string db = (dir / "lanesplit.db").string();
    ASSERT_TRUE(SettingsStore::open(db));
    // Clears whatever an earlier run with the same process id may have left in the file.
    SettingsStore::deleteAll();
    social::reportScore("lb_best_score", 500);  // signed out: refused, not kept
    // -1 stands for no score kept, which differs from a real score of 0.
    EXPECT_EQ(social::bestScore("lb_best_score"), -1);
    social::signIn({});
    social::pump();
    social::reportScore("lb_best_score", 1234);
    // 900 is below the 1234 already kept, so it must not replace it. Nothing pumps before the
    // store closes, so keeping a result cannot depend on its answer being delivered.
    social::reportScore("lb_best_score", 900);
    social::reportProgress("ach_wheelie_unlocked", 100);
    SettingsStore::close();

    // Drops what the service holds in memory, so the values read below have to come from the
    // reopened file. It also signs out, and reading still works.
    social::reset();
    ASSERT_TRUE(SettingsStore::open(db));
    EXPECT_EQ(social::bestScore("lb_best_score"), 1234);
    EXPECT_DOUBLE_EQ(social::achievementProgress("ach_wheelie_unlocked"), 100);
    // Progress that was never reported reads as 0, unlike a missing score.
    EXPECT_DOUBLE_EQ(social::achievementProgress("ach_police_unlocked"), 0);

    int shown = 0;
    // Counts just the achievements screen; any other screen adds 0.
    social::setScreenPresenter(
        [&](social::Screen s) { shown += s == social::Screen::Achievements; });
    social::showAchievements();
    EXPECT_EQ(shown, 1);
    SettingsStore::close();
    // Moves the store off the file before its folder is removed, and leaves later tests a store to
    // use.
    SettingsStore::openInMemory();
    fs::remove_all(dir);
}
