// Recorded rides: bot rides of every mode recorded by the game and replayed headless to the
// same summary, a windowed ride (its own frame times) replayed headless, damaged and foreign
// rides refused, and the store's keeping of rides.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/rides.h"
#include "platform/store.h"
#include "replay/Recording.h"
#include "tests/common/screens.h"
#include "tests/e2e/process.h"

namespace {

using namespace e2e;
using ls::replay::Recording;

std::vector<nlohmann::json> jsonLines(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{')
            v.push_back(nlohmann::json::parse(line, nullptr, false));
    return v;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Replays every ride of the folder headless; each must end as it was recorded.
void expectEveryRideReplays(const TempDir& d, std::size_t atLeast) {
    Result list = game("--list-rides --data-dir " + d.path);
    ASSERT_EQ(list.code, 0) << list.err;
    auto rides = jsonLines(list.out);
    ASSERT_GE(rides.size(), atLeast) << list.out;
    for (const auto& ride : rides) {
        const std::string id = std::to_string(ride["id"].get<long long>());
        SCOPED_TRACE("ride " + id + " " + ride.dump());
        Result r = game("--headless --replay " + id + " --data-dir " + d.path);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        auto line = jsonLines(r.out);
        ASSERT_EQ(line.size(), 1u) << r.out;
        EXPECT_TRUE(line[0]["equal"].get<bool>()) << r.out;
        EXPECT_EQ(line[0]["recorded"], line[0]["replayed"]);
        EXPECT_EQ(line[0]["frames"], line[0]["frames_played"]);
    }
}

// Long enough for Race to crash, continue and restart, and for Demolition's clock to run out
// and start the next ride, so rides that start mid-run are replayed from a fresh process too.
TEST(Replay, BotRidesOfEveryModeReplayToTheSameSummary) {
    const struct {
        const char* args;
        int seeds[3];
    } cases[] = {
        {"--scene Desert --mode race --seconds 400", {5, 12, 31}},
        {"--scene Desert --mode demolition --seconds 170", {6, 13, 2}},
        {"--scene A_MainMap --mode city --seconds 60", {7, 14, 3}},
    };
    for (const auto& c : cases) {
        for (int seed : c.seeds) {
            SCOPED_TRACE(std::string(c.args) + " --seed " + std::to_string(seed));
            TempDir d;
            Result rec = game(std::string("--headless --bot ") + c.args + " --seed " +
                              std::to_string(seed) + " --data-dir " + d.path);
            ASSERT_EQ(rec.code, 0) << rec.err;
            expectEveryRideReplays(d, 1);
        }
    }
    // The race rides go somewhere: equal summaries of rides that never moved would prove little.
    TempDir d;
    ASSERT_EQ(game("--headless --bot --scene Desert --mode race --seconds 400 --seed 5 "
                   "--data-dir " +
                   d.path)
                  .code,
              0);
    auto rides = jsonLines(game("--list-rides --data-dir " + d.path).out);
    ASSERT_GE(rides.size(), 2u) << "the bot's ride should have ended and a second begun";
    double furthest = 0;
    for (auto& r : rides) furthest = std::max(furthest, r["distance_km"].get<double>());
    EXPECT_GT(furthest, 3);
}

// What a graph and a ghost read: a ride that crashed, continued and was restarted keeps its
// samples ten a second, never going back in distance or score (restart resets the ride's figures
// before the next load), ending where its summary does, with its events in order.
TEST(Replay, SamplesAndEventsFollowTheWholeRide) {
    TempDir d;
    ASSERT_EQ(game("--headless --bot --scene Desert --mode race --seconds 900 --seed 12 "
                   "--data-dir " +
                   d.path)
                  .code,
              0);
    // The first ride the bot lost wholly (crash, continue, crash, restart): which one that is
    // moves with every change to the traffic, so it is looked for.
    std::optional<ls::replay::Recording> ride;
    for (auto& r : jsonLines(game("--list-rides --data-dir " + d.path).out)) {
        const std::string id = std::to_string(r["id"].get<long long>());
        ASSERT_EQ(game("--export-ride " + id + " " + d / "ride.bin" + " --data-dir " + d.path).code,
                  0);
        std::string why;
        auto one = ls::replay::decode(readFile(d / "ride.bin"), why);
        ASSERT_TRUE(one) << why;
        if (one->summary.endedByLoad) ride = one;  // newest first: the last found is the first
    }
    ASSERT_TRUE(ride) << "the bot restarts after a game over within fifteen minutes";
    ASSERT_GT(ride->samples.size(), 100u);
    const double seconds = ride->summary.gameSeconds;
    EXPECT_NEAR(double(ride->samples.size()), seconds * 10, seconds * 0.5);
    for (std::size_t i = 1; i < ride->samples.size(); ++i) {
        EXPECT_GE(ride->samples[i].distanceKm, ride->samples[i - 1].distanceKm) << i;
        EXPECT_GE(ride->samples[i].score, ride->samples[i - 1].score) << i;
    }
    EXPECT_NEAR(ride->samples.back().distanceKm, ride->summary.distanceKm, 0.01);
    EXPECT_EQ(ride->summary.crashes, 2);
    std::vector<ls::replay::EventKind> kinds;
    for (std::size_t i = 0; i < ride->events.size(); ++i) {
        kinds.push_back(ride->events[i].kind);
        if (i) EXPECT_GE(ride->events[i].t, ride->events[i - 1].t);
    }
    using K = ls::replay::EventKind;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::Crash), 2);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::Continue), 1);
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), K::Milestone), 3);
}

// A ride in a window runs on the window's own frame times; replayed headless it ends the same.
TEST(Replay, AWindowedRideReplaysHeadless) {
    if (!screens::have("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir d;
    int status = 0;
    screens::game("xvfb-run -a -s \"-screen 0 1280x720x24\" " + std::string(LS_BINARY) +
                      " --scene Desert --mode race --bot --fps 0 --seconds 12 --seed 4 "
                      "--width 800 --height 600 --data-dir " +
                      d.path,
                  status);
    ASSERT_EQ(status, 0);
    Result exported = game("--export-ride 1 " + d / "ride.bin" + " --data-dir " + d.path);
    ASSERT_EQ(exported.code, 0) << exported.err;
    std::string why;
    auto ride = ls::replay::decode(readFile(d / "ride.bin"), why);
    ASSERT_TRUE(ride) << why;
    std::set<float> steps(ride->dt.begin(), ride->dt.end());
    EXPECT_GT(steps.size(), 10u) << "an uncapped window should step unevenly";
    EXPECT_EQ(ride->width, 800);
    expectEveryRideReplays(d, 1);
}

// A recorded ride from a real run, for the tests that spoil it.
class RideFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game("--headless --bot --scene Desert --mode race --seconds 20 --seed 3 "
                       "--data-dir " +
                       d.path)
                      .code,
                  0);
        ASSERT_EQ(game("--export-ride 1 " + d / "ride.bin" + " --data-dir " + d.path).code, 0);
        bytes = readFile(d / "ride.bin");
        ASSERT_GT(bytes.size(), 100u);
    }
    TempDir d;
    std::string bytes;
};

TEST_F(RideFile, EveryCutOrFlippedByteIsRefusedAsDamaged) {
    std::string why;
    auto ride = ls::replay::decode(bytes, why);
    ASSERT_TRUE(ride) << why;
    EXPECT_EQ(ls::replay::encode(*ride), bytes) << "a ride reads back to the same bytes";
    for (std::size_t n = 0; n < bytes.size(); n += 1 + n / 16) {
        EXPECT_FALSE(ls::replay::decode(bytes.substr(0, n), why)) << "cut at " << n;
        std::string flipped = bytes;
        flipped[n] = char(flipped[n] ^ 0x21);
        EXPECT_FALSE(ls::replay::decode(flipped, why)) << "flipped at " << n;
    }
    EXPECT_FALSE(ls::replay::decode(bytes + "x", why));
}

TEST_F(RideFile, DamagedForeignAndMissingRidesStopWithAMessage) {
    std::string why;
    Recording older = *ls::replay::decode(bytes, why);
    older.version = "0.0.1";
    writeFile(d / "older.bin", ls::replay::encode(older));
    std::string cut = bytes.substr(0, bytes.size() / 2);
    writeFile(d / "cut.bin", cut);
    writeFile(d / "garbage.bin", std::string(300, 'x'));
    const struct {
        std::string what, says;
    } cases[] = {
        {d / "cut.bin", "is damaged"},
        {d / "garbage.bin", "not a recorded ride"},
        {d / "older.bin", "recorded by lanesplit 0.0.1"},
        {"99", "no ride 99"},
        {d / "nothing-here.bin", "no ride file or ride id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = game("--headless --replay " + c.what + " --data-dir " + d.path);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The intact file replays.
    Result ok = game("--headless --replay " + d / "ride.bin");
    EXPECT_EQ(ok.code, 0) << ok.err;
}

// A friend's ride as the ghost changes nothing in the ride raced against it.
TEST_F(RideFile, AGhostLeavesTheRideAsItWas) {
    const std::string ride =
        "--headless --bot --scene Desert --mode race --seconds 30 --seed 8 "
        "--summary --data-dir ";
    TempDir a, b;
    Result plain = game(ride + a.path);
    Result ghosted = game(ride + b.path + " --ghost " + d / "ride.bin");
    ASSERT_EQ(plain.code, 0);
    ASSERT_EQ(ghosted.code, 0) << ghosted.err;
    auto p = plain.summary(), g = ghosted.summary();
    for (const char* k : {"distance_km", "score", "crashes", "frames"}) EXPECT_EQ(p[k], g[k]) << k;
    EXPECT_EQ(game(ride + b.path + " --ghost " + d / "none.bin").code, 2);
}

TEST_F(RideFile, ListAndExportShowWhatTheStoreHolds) {
    auto rides = jsonLines(game("--list-rides --data-dir " + d.path).out);
    ASSERT_EQ(rides.size(), 1u);
    const auto& r = rides[0];
    for (const char* k : {"id", "date", "mode", "bike", "distance_km", "score", "best"})
        EXPECT_TRUE(r.contains(k)) << k;
    EXPECT_EQ(r["mode"], "race");
    EXPECT_TRUE(r["best"].get<bool>());
    EXPECT_GT(r["distance_km"].get<double>(), 0.2);
    EXPECT_EQ(game("--export-ride 7 " + d / "x.bin" + " --data-dir " + d.path).code, 2);
    EXPECT_EQ(game("--export-ride 1").code, 2) << "needs a file";
    EXPECT_LT(bytes.size(), 30000u) << "20 s of a headless ride";
}

// ------------------------------------------------------------------ the store's rides

class RideTables : public ::testing::Test {
protected:
    void SetUp() override { ls::log::setQuiet(true); }
    void TearDown() override { ls::SettingsStore::close(); }
    TempDir d;
};

ls::RideStore::Info info(const std::string& mode, double rank) {
    ls::RideStore::Info i;
    i.mode = mode;
    i.bike = "Motorbike2";
    i.rank = rank;
    i.distanceKm = rank;
    return i;
}

TEST_F(RideTables, KeepTheNewestAndEachModesBestWithinTheSize) {
    ls::SettingsStore::openInMemory();
    ASSERT_TRUE(ls::RideStore::available());
    const std::string blob(1000, 'r');
    // The best Race comes first (oldest), the best Demolition in the middle.
    ls::RideStore::put(0, info("race", 100), blob);
    for (int i = 0; i < 60; ++i)
        ls::RideStore::put(0, info(i == 30 ? "demolition" : "race", i == 30 ? 9 : i), blob);
    ls::RideStore::keep(50, 1 << 30);
    auto all = ls::RideStore::list();
    ASSERT_EQ(all.size(), 52u);
    EXPECT_EQ(ls::RideStore::best("race")->rank, 100);
    EXPECT_EQ(ls::RideStore::best("demolition")->rank, 9);
    EXPECT_EQ(all.front().rank, 59) << "newest first";
    std::set<double> ranks;
    for (auto& r : all) ranks.insert(r.rank);
    EXPECT_FALSE(ranks.count(5)) << "an old plain ride goes";

    ls::RideStore::keep(50, 10 * 1000);  // room for ten
    all = ls::RideStore::list();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_TRUE(ls::RideStore::best("race"));
    EXPECT_TRUE(ls::RideStore::best("demolition"));
    EXPECT_EQ(all.front().rank, 59);

    // A better ride takes the mark; replacing a ride keeps its id.
    const std::int64_t id = all.front().id;
    EXPECT_EQ(ls::RideStore::put(id, info("race", 150), "new"), id);
    EXPECT_EQ(ls::RideStore::best("race")->id, id);
    EXPECT_EQ(*ls::RideStore::recording(id), "new");
    EXPECT_EQ(ls::RideStore::list().size(), 10u);
}

TEST_F(RideTables, AnOldDatabaseGainsThemAndANewerOnesAreLeftAlone) {
    const std::string db = d / "lanesplit.db";
    sqlite(db,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
           "WITHOUT ROWID; INSERT INTO prefs VALUES('bestDistance', 2, 4.5);");
    ASSERT_TRUE(ls::SettingsStore::open(db));
    EXPECT_FLOAT_EQ(ls::SettingsStore::getFloat("bestDistance"), 4.5f);
    EXPECT_TRUE(ls::RideStore::available());
    EXPECT_GT(ls::RideStore::put(0, info("race", 1), "ride"), 0);
    ls::SettingsStore::close();
    EXPECT_EQ(sqlite(db, "SELECT version FROM ride_schema;"), "1\n");

    // Tables of a later game's version: the keys are read, its rides kept and left alone.
    sqlite(db, "UPDATE ride_schema SET version = 9;");
    ASSERT_TRUE(ls::SettingsStore::open(db));
    EXPECT_FLOAT_EQ(ls::SettingsStore::getFloat("bestDistance"), 4.5f);
    EXPECT_FALSE(ls::RideStore::available());
    EXPECT_EQ(ls::RideStore::put(0, info("race", 2), "ride"), 0);
    ls::SettingsStore::close();
    EXPECT_EQ(sqlite(db, "SELECT count(*) FROM rides;"), "1\n");
}

}  // namespace
