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

#include "tests/e2e/process.h"

namespace {

using namespace e2e;

// A bot Race with a seed that crashes inside its time: the crash writes "bestDistance".
constexpr const char* kRide = "--headless --scene Desert --bot --seconds 40 --summary --seed ";

float storedBest(const std::string& db) {
    std::string v =
        sqlite(db, "SELECT printf('%.17g', value) FROM prefs WHERE key='bestDistance';");
    return v.empty() ? -1.0f : std::strtof(v.c_str(), nullptr);
}

// What a seed's ride stores alone on a fresh folder: rides are repeatable, so this is the best
// the same ride must leave wherever it runs.
float soloBest(int seed) {
    TempDir d;
    Result r = game(kRide + std::to_string(seed), {"--data-dir", d.path});
    EXPECT_EQ(r.code, 0) << r.err;
    return storedBest(d / "lanesplit.db");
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

TEST(SharedFolder, EightCopiesStartedTogetherAllSaveAndTheLongestRideIsTheBest) {
    constexpr int kCopies = 8;
    float best = -1;
    for (int seed = 1; seed <= kCopies; ++seed) best = std::max(best, soloBest(seed));
    ASSERT_GT(best, 0) << "no seed crashed: nothing to compare";

    TempDir d;
    std::vector<Child> copies;
    for (int seed = 1; seed <= kCopies; ++seed)
        copies.push_back(startGame(kRide + std::to_string(seed), {"--data-dir", d.path}));
    int sharedNotices = 0;
    for (int i = 0; i < kCopies; ++i) {
        Result r = finish(copies[i]);
        ASSERT_EQ(r.code, 0) << r.err;
        auto j = r.summary();
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_EQ(j["store"], "file") << "copy " << i + 1 << ": " << r.err;
        sharedNotices += r.err.find("another copy of the game is running") != std::string::npos;
    }
    EXPECT_EQ(storedBest(d / "lanesplit.db"), best);
    EXPECT_TRUE(asideFiles(d).empty());
    EXPECT_GE(sharedNotices, 1);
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
// and the next ride's best lands in a fresh one holding nothing but the game's table.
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
    const float best = soloBest(1);
    ASSERT_GT(best, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        c.make(d);
        Result r = game(kRide + std::string("1"), {"--data-dir", d.path});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.summary()["store"], "file") << r.err;
        EXPECT_EQ(asideFiles(d).size(), 1u) << r.err;
        EXPECT_EQ(lines(r.err, "moved aside"), 1) << r.err;
        EXPECT_EQ(storedBest(d / "lanesplit.db"), best) << r.err;
        EXPECT_EQ(sqlite(d / "lanesplit.db",
                         "SELECT group_concat(type || ' ' || name) FROM "
                         "sqlite_schema;"),
                  "table prefs\n");
        EXPECT_FALSE(fs::exists(d / "gone")) << "followed the link out of the folder";
    }
}

// Another program holds the write lock for the whole ride: frames go on, the ride's writes wait,
// and the best lands as soon as the lock clears at the end of the run.
TEST(HeldLock, ARideUnderAnotherProgramsLockLosesNoWrite) {
    const float best = soloBest(1);
    ASSERT_GT(best, 0);
    TempDir d;
    ASSERT_EQ(game("--headless --seconds 0.1", {"--data-dir", d.path}).code, 0);  // the database

    Child holder = Child::start({"sqlite3", "-batch", d / "lanesplit.db"});
    holder.send("BEGIN IMMEDIATE;\nINSERT INTO prefs VALUES('holder', 1, 7);\n.shell touch " +
                (d / "held") + "\n");
    for (int i = 0; i < 200 && !fs::exists(d / "held"); ++i) usleep(25000);
    ASSERT_TRUE(fs::exists(d / "held")) << "the sqlite3 shell did not take the lock";

    Child ride = startGame(kRide + std::string("1"), {"--data-dir", d.path});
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
    EXPECT_EQ(storedBest(d / "lanesplit.db"), best);
    EXPECT_EQ(sqlite(d / "lanesplit.db", "SELECT value FROM prefs WHERE key='holder';"), "7\n");
    // A figure for the note, not a test: the machine is shared.
    std::cout << "longest frame under the lock: " << j["frame_ms_max"] << " ms" << std::endl;
    RecordProperty("frame_ms_max", std::to_string(j["frame_ms_max"].get<double>()));
}

// A folder of another owner: the game reads the saved choices and says it will not save. As
// root, chmod stops nothing, so the game then runs as nobody.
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
    for (const char* a :
         {LS_BINARY, "--headless", "--seconds", "1", "--summary", "--mode", "race", "--data-dir"})
        argv.push_back(a);
    argv.push_back(d.path);
    Result r = finish(Child::start(argv));
    chmod(d.path.c_str(), 0755);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary()["store"], "memory");
    EXPECT_NE(r.err.find("can only be read"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("will not be saved"), std::string::npos) << r.err;
    EXPECT_EQ(sqlite(d / "lanesplit.db", "SELECT key, value FROM prefs;"), before);
}
