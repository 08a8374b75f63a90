// The saved game as the player's sessions meet it: copies of the game started together on one
// folder, databases another program shaped or locked, a folder the game may only read. Every
// case runs the real binary on a fresh folder; the sqlite3 shell crafts, locks and reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/e2e/arranged_ride.h"
#include "tests/e2e/process.h"

namespace {

using namespace e2e;

// A Race that crashes when the test says (tests/e2e/arranged_ride.h); the crash writes
// "bestDistance".
constexpr const char* kRide = "--headless --scene Desert --bot --seconds 16 --summary --seed ";
constexpr float kCrashAt = 5;

float storedBest(const std::string& db) {
    std::string v =
        sqlite(db, "SELECT printf('%.17g', value) FROM prefs WHERE key='bestDistance';");
    return v.empty() ? -1.0f : std::strtof(v.c_str(), nullptr);
}

// The ride's own distance, from its summary; the test fails unless the arranged crash at
// crashAt ended it.
float rodeKm(const nlohmann::json& j, float crashAt) {
    EXPECT_EQ(j["crashes"], 1);
    EXPECT_EQ(j.value("arranged_game_over", false), true);
    EXPECT_NEAR(j.value("arranged_crash_at", -1.0f), crashAt, 0.05f);
    const float km = j.value("distance_km", -1.0f);
    EXPECT_GT(km, 0);
    return km;
}

int lines(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// The databases moved aside (a WAL or shared-memory file moved with one is part of it).
std::vector<std::string> asideFiles(const TempDir& d) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(d.path)) {
        std::string name = e.path().filename();
        for (const char* side : {"-wal", "-shm", "-journal"})
            if (name.ends_with(side)) name.resize(name.size() - std::strlen(side));
        if (name.starts_with("lanesplit.db.corrupt-") &&
            std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

}  // namespace

// Copy i crashes at 4 + i seconds: the last one rides longest. The copies race each other to
// make the fresh database, so a few rounds give a lost session several chances to show.
TEST(SharedFolder, EightCopiesStartedTogetherAllSaveAndTheLongestRideIsTheBest) {
    constexpr int kCopies = 8, kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        TempDir d;
        std::vector<Child> copies;
        for (int i = 1; i <= kCopies; ++i)
            copies.push_back(
                startArrangedRide(4.0f + i, kRide + std::to_string(i), {"--data-dir", d.path}));
        int sharedNotices = 0;
        std::vector<float> km;
        for (int i = 0; i < kCopies; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", copy " + std::to_string(i + 1));
            Result r = finish(copies[i]);
            ASSERT_EQ(r.code, 0) << r.err;
            auto j = r.summary();
            ASSERT_FALSE(j.is_discarded()) << r.out;
            EXPECT_EQ(j["store"], "file") << r.err;
            km.push_back(rodeKm(j, 5.0f + i));
            sharedNotices += r.err.find("another copy of the game is running") != std::string::npos;
        }
        ASSERT_EQ(std::max_element(km.begin(), km.end()) - km.begin(), kCopies - 1)
            << "the longest ride did not ride furthest";
        EXPECT_EQ(storedBest(d / "lanesplit.db"), km.back()) << "round " << round;
        EXPECT_TRUE(asideFiles(d).empty());
        EXPECT_GE(sharedNotices, 1);
    }
}

TEST(SharedFolder, ASecondCopyOnTheFolderSaysSo) {
    TempDir d;
    // The first copy holds the folder for a long ride; the second comes and goes meanwhile.
    Child first = startGame("--headless --seconds 100000", {"--data-dir", d.path});
    for (int i = 0; i < 400 && !fs::exists(d / "lanesplit.db"); ++i) usleep(25000);
    ASSERT_TRUE(fs::exists(d / "lanesplit.db"));
    Result second = game("--headless --seconds 1 --summary", {"--data-dir", d.path});
    kill(first.pid, SIGTERM);
    finish(first);
    EXPECT_EQ(second.code, 0);
    EXPECT_NE(second.err.find("another copy of the game is running"), std::string::npos)
        << second.err;
    EXPECT_EQ(second.summary()["store"], "file");
}

// Databases that open but are not the game's, or that carry their own code: each is moved aside
// and the next ride's best lands in a fresh one holding nothing but the game's tables.
TEST(BrokenDatabase, ForeignShapesAndCraftedTriggersAreMovedAsideAndTheNextBestIsStored) {
    const std::string prefs =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
        "ROWID;";
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;
    };
    auto sql = [](std::string s) {
        return [s](const TempDir& d) { sqlite(d / "lanesplit.db", s); };
    };
    const Case cases[] = {
        {"prefs with other columns", sql("CREATE TABLE prefs(name TEXT, data BLOB);")},
        {"prefs as a view", sql("CREATE VIEW prefs AS SELECT 'k' AS key, 1 AS kind, 2 AS value;")},
        {"a foreign table", sql(prefs + "CREATE TABLE extra(x);")},
        {"a rides table of another shape", sql(prefs + "CREATE TABLE rides(x);")},
        {"a RAISE(ABORT) trigger",
         sql(prefs + "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); "
                     "END;")},
        {"a recursive trigger",
         sql(prefs + "CREATE TRIGGER spin BEFORE INSERT ON prefs BEGIN SELECT count(*) FROM "
                     "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x "
                     "FROM c); END;")},
        {"a directory where the WAL goes",
         [&](const TempDir& d) {
             sqlite(d / "lanesplit.db", prefs);
             fs::create_directory(d / "lanesplit.db-wal");
         }},
        {"a dangling link",
         [](const TempDir& d) { fs::create_symlink(d / "gone/lanesplit.db", d / "lanesplit.db"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        c.make(d);
        Result r =
            finish(startArrangedRide(kCrashAt, kRide + std::string("1"), {"--data-dir", d.path}));
        ASSERT_EQ(r.code, 0) << r.err;
        auto j = r.summary();
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_EQ(j["store"], "file") << r.err;
        EXPECT_EQ(asideFiles(d).size(), 1u) << r.err;
        EXPECT_EQ(lines(r.err, "moved aside"), 1) << r.err;
        EXPECT_EQ(storedBest(d / "lanesplit.db"), rodeKm(j, kCrashAt)) << r.err;
        EXPECT_EQ(sqlite(d / "lanesplit.db",
                         "SELECT group_concat(type || ' ' || name) FROM "
                         "sqlite_schema;"),
                  "table prefs,table rides,table ride_schema\n");
        EXPECT_FALSE(fs::exists(d / "gone")) << "followed the link out of the folder";
    }
}

// Another program holds the write lock for the whole ride: frames go on, the ride's writes wait,
// and the best lands as soon as the lock clears at the end of the run.
TEST(HeldLock, ARideUnderAnotherProgramsLockLosesNoWrite) {
    TempDir d;
    ASSERT_EQ(game("--headless --seconds 0.1", {"--data-dir", d.path}).code, 0);  // the database

    Child holder = Child::start({"sqlite3", "-batch", d / "lanesplit.db"});
    holder.send("BEGIN IMMEDIATE;\nINSERT INTO prefs VALUES('holder', 1, 7);\n.shell touch " +
                (d / "held") + "\n");
    for (int i = 0; i < 200 && !fs::exists(d / "held"); ++i) usleep(25000);
    ASSERT_TRUE(fs::exists(d / "held")) << "the sqlite3 shell did not take the lock";

    Child ride = startArrangedRide(kCrashAt, kRide + std::string("1"), {"--data-dir", d.path});
    std::string err;
    const bool waiting = Child::waitFor(ride.err, "waiting for", 120, err);
    holder.send("COMMIT;\n.quit\n");
    finish(holder);
    std::string out, rest;
    const int code = ride.finish(out, rest);
    err += rest;
    ASSERT_TRUE(waiting) << err;
    ASSERT_EQ(code, 0) << err;
    EXPECT_NE(err.find("is locked by another program"), std::string::npos) << err;
    auto j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out;
    EXPECT_EQ(j["store"], "file");
    EXPECT_EQ(storedBest(d / "lanesplit.db"), rodeKm(j, kCrashAt));
    EXPECT_EQ(sqlite(d / "lanesplit.db", "SELECT value FROM prefs WHERE key='holder';"), "7\n");
    // A figure for the note, not a test: the machine is shared.
    std::cout << "longest frame under the lock: " << j["frame_ms_max"] << " ms" << std::endl;
    RecordProperty("frame_ms_max", std::to_string(j["frame_ms_max"].get<double>()));
}

// A folder of another owner: the game reads the saved choices (here the mode: the ride is
// Demolition) and says it will not save. As root, chmod stops nothing, so the game then runs
// as nobody.
TEST(ReadOnlyFolder, TheSavedGameIsReadAndNothingIsWritten) {
    TempDir d;
    ASSERT_EQ(game("--headless --seconds 0.1 --mode demolition", {"--data-dir", d.path}).code, 0);
    fs::remove(d / "lanesplit.db.lock");
    const std::string before = sqlite(d / "lanesplit.db", "SELECT key, value FROM prefs;");
    ASSERT_NE(before.find("Demolishion_Gameplay|dm"), std::string::npos) << before;
    chmod((d / "lanesplit.db").c_str(), 0444);
    chmod(d.path.c_str(), 0555);
    std::vector<std::string> argv;
    if (geteuid() == 0)
        argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    for (const char* a : {LS_BINARY, "--headless", "--scene", "Desert", "--bot", "--seed", "1",
                          "--seconds", "40", "--summary", "--data-dir"})
        argv.push_back(a);
    argv.push_back(d.path);
    Result r = finish(Child::start(argv));
    chmod(d.path.c_str(), 0755);
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = r.summary();
    EXPECT_EQ(j["store"], "memory");
    // The stored mode was read: the ride was Demolition, which counts wrecks and no distance.
    EXPECT_EQ(j["rides"], 1);
    EXPECT_EQ(j["distance_km"], 0.0);
    EXPECT_EQ(j["crashes"], 0);
    EXPECT_NE(r.err.find("can only be read"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("will not be saved"), std::string::npos) << r.err;
    EXPECT_EQ(sqlite(d / "lanesplit.db", "SELECT key, value FROM prefs;"), before);
}

// Sixteen copies started together on a save the game rejects: exactly one sets it aside, as
// it was found byte for byte, every copy saves to the one fresh file, and the fresh file is
// the game's. Several rounds, since a race shows only now and then.
TEST(BrokenDatabase, SixteenCopiesStartedTogetherSetTheRejectedFileAsideOnceAndWhole) {
    constexpr int kCopies = 16, kRounds = 4;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir d;
        sqlite(d / "lanesplit.db",
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
               "WITHOUT ROWID; CREATE TABLE extra(x); INSERT INTO extra VALUES(randomblob(9000));");
        std::ifstream in(d / "lanesplit.db", std::ios::binary);
        const std::string original(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(original.size(), 4096u);
        std::vector<Child> copies;
        for (int i = 0; i < kCopies; ++i)
            copies.push_back(startGame("--headless --seconds 0.2 --summary --mode demolition",
                                       {"--data-dir", d.path}));
        int moved = 0;
        for (Child& c : copies) {
            Result r = finish(c);
            ASSERT_EQ(r.code, 0) << r.err;
            auto j = r.summary();
            ASSERT_FALSE(j.is_discarded()) << r.out;
            EXPECT_EQ(j["store"], "file") << r.err;
            moved += lines(r.err, "moved aside");
        }
        EXPECT_EQ(moved, 1);
        auto aside = asideFiles(d);
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream a(d / aside[0], std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(a), {}) == original)
            << "the file set aside is not the file found";
        EXPECT_EQ(sqlite(d / "lanesplit.db",
                         "SELECT group_concat(type || ' ' || name) FROM sqlite_schema; SELECT "
                         "value FROM prefs WHERE key = 'Demolishion_Gameplay';"),
                  "table prefs,table rides,table ride_schema\ndm\n");
    }
}
