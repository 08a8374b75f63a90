#include "platform/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/log.h"
#include "tests/e2e/process.h"

namespace fs = std::filesystem;
using ls::SettingsStore;

namespace {

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ls-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        db = dir + "/lanesplit.db";
        ls::log::setQuiet(true);
        ls::log::clear();
    }
    void TearDown() override {
        SettingsStore::close();
        fs::remove_all(dir);
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("lanesplit.db.corrupt-"))
                out.push_back(e.path());
        return out;
    }
    void writeFile(const std::string& bytes) { std::ofstream(db, std::ios::binary) << bytes; }
    int logLinesWith(const std::string& fragment) {
        auto lines = ls::log::recent();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(),
            [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
    }
    std::string dir, db;
};

}  // namespace

TEST(Store, KindsDefaultsAndReplacement) {
    SettingsStore::openInMemory();
    // Absent keys and explicit defaults.
    EXPECT_FALSE(SettingsStore::hasKey("bestScore"));
    EXPECT_EQ(SettingsStore::getInt("bestScore"), 0);
    EXPECT_EQ(SettingsStore::getFloat("bestScore"), 0.0f);
    EXPECT_EQ(SettingsStore::getString("bestScore"), "");
    EXPECT_EQ(SettingsStore::getInt("bestScore", 7), 7);

    SettingsStore::setInt("i", INT_MIN);
    SettingsStore::setFloat("f", 0.1f);
    SettingsStore::setString("s", std::string("a\0b", 3));
    EXPECT_EQ(SettingsStore::getInt("i"), INT_MIN);
    EXPECT_EQ(SettingsStore::getFloat("f"), 0.1f);  // exact round trip
    EXPECT_EQ(SettingsStore::getString("s"), std::string("a\0b", 3));

    // A key of another kind reads as the default.
    EXPECT_EQ(SettingsStore::getFloat("i", -1), -1.0f);
    EXPECT_EQ(SettingsStore::getString("i", "d"), "d");
    EXPECT_EQ(SettingsStore::getInt("f", 9), 9);
    EXPECT_EQ(SettingsStore::getInt("s"), 0);

    // Writing another kind replaces value and kind.
    SettingsStore::setString("i", "now text");
    EXPECT_EQ(SettingsStore::getInt("i", 5), 5);
    EXPECT_EQ(SettingsStore::getString("i"), "now text");
    SettingsStore::setFloat("i", 2.5f);
    EXPECT_EQ(SettingsStore::getString("i", "gone"), "gone");
    EXPECT_EQ(SettingsStore::getFloat("i"), 2.5f);

    // Keys are case-sensitive and are data, never SQL.
    SettingsStore::setInt("MPH", 1);
    EXPECT_FALSE(SettingsStore::hasKey("mph"));
    const std::string hostile = "x'); DELETE FROM prefs; --";
    SettingsStore::setString(hostile, "v");
    EXPECT_EQ(SettingsStore::getString(hostile), "v");
    EXPECT_TRUE(SettingsStore::hasKey("MPH"));

    SettingsStore::deleteKey("MPH");
    EXPECT_FALSE(SettingsStore::hasKey("MPH"));
    SettingsStore::deleteAll();
    for (const char* k : {"i", "f", "s", hostile.c_str()})
        EXPECT_FALSE(SettingsStore::hasKey(k)) << k;
}

TEST(Store, ExclusiveGroupLeavesOneMember) {
    SettingsStore::openInMemory();
    SettingsStore::setString("b", "old");
    SettingsStore::setString("c", "old");
    SettingsStore::setString("outsider", "stays");
    SettingsStore::setExclusive("a", "ma", {"a", "b", "c"});
    EXPECT_EQ(SettingsStore::getString("a"), "ma");
    EXPECT_FALSE(SettingsStore::hasKey("b"));
    EXPECT_FALSE(SettingsStore::hasKey("c"));
    EXPECT_EQ(SettingsStore::getString("outsider"), "stays");
    SettingsStore::setExclusive("c", "mc", {"a", "b", "c"});
    EXPECT_FALSE(SettingsStore::hasKey("a"));
    EXPECT_EQ(SettingsStore::getString("c"), "mc");
}

TEST_F(StoreFile, UsedBeforeOpenRunsInMemoryWithOneWarning) {
    SettingsStore::close();
    SettingsStore::setInt("x", 3);
    EXPECT_EQ(SettingsStore::getInt("x"), 3);
    EXPECT_EQ(SettingsStore::path(), "");
    EXPECT_EQ(logLinesWith("before open"), 1);
}

TEST_F(StoreFile, ValuesSurviveReopenAndDeleteAllPersists) {
    ASSERT_TRUE(SettingsStore::open(db));
    SettingsStore::setFloat("bestDistance", 12.25f);
    SettingsStore::setInt("selectedCar", 2);
    SettingsStore::setString("MusicOff", "musoff");
    SettingsStore::save();
    SettingsStore::close();

    ASSERT_TRUE(SettingsStore::open(db));
    EXPECT_EQ(SettingsStore::getFloat("bestDistance"), 12.25f);
    EXPECT_EQ(SettingsStore::getInt("selectedCar"), 2);
    EXPECT_EQ(SettingsStore::getString("MusicOff"), "musoff");
    SettingsStore::deleteAll();
    SettingsStore::close();

    ASSERT_TRUE(SettingsStore::open(db));
    EXPECT_FALSE(SettingsStore::hasKey("bestDistance"));
    EXPECT_FALSE(SettingsStore::hasKey("selectedCar"));
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StoreFile, GarbageFileIsMovedAsideAndDefaultsRead) {
    const std::string garbage(5000, '\x5a');
    writeFile(garbage);
    EXPECT_TRUE(SettingsStore::open(db));
    EXPECT_EQ(SettingsStore::getInt("selectedCar"), 0);
    EXPECT_FALSE(SettingsStore::hasKey("volume"));
    SettingsStore::setInt("selectedCar", 1);
    EXPECT_EQ(SettingsStore::getInt("selectedCar"), 1);
    EXPECT_EQ(SettingsStore::path(), db);

    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    EXPECT_EQ(logLinesWith("moved aside"), 1);
}

TEST_F(StoreFile, TruncatedDatabaseIsMovedAside) {
    ASSERT_TRUE(SettingsStore::open(db));
    for (int i = 0; i < 400; ++i)
        SettingsStore::setString("key" + std::to_string(i), std::string(300, 'v'));
    SettingsStore::close();  // checkpoints everything into the main file
    const auto size = fs::file_size(db);
    ASSERT_GT(size, 16384u);
    fs::resize_file(db, size / 2);

    EXPECT_TRUE(SettingsStore::open(db));
    EXPECT_FALSE(SettingsStore::hasKey("key0"));
    EXPECT_FALSE(SettingsStore::hasKey("key399"));
    EXPECT_EQ(asideFiles().size(), 1u);
    SettingsStore::setInt("after", 1);
    SettingsStore::close();
    ASSERT_TRUE(SettingsStore::open(db));
    EXPECT_EQ(SettingsStore::getInt("after"), 1);
}

// Things where the database's files go that are not files: a directory where the database
// goes is moved aside like a damaged file; a link at the lock file is not followed out of the
// folder but replaced.
TEST_F(StoreFile, ForeignThingsWhereItsFilesGoAreNeitherUsedNorFollowed) {
    fs::create_directory(db);
    fs::create_symlink(dir + "/gone/elsewhere", db + ".lock");
    EXPECT_TRUE(SettingsStore::open(db));
    EXPECT_TRUE(SettingsStore::status().saving);
    EXPECT_TRUE(fs::is_regular_file(db));
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_TRUE(fs::is_directory(asideFiles()[0]));
    EXPECT_FALSE(fs::exists(dir + "/gone")) << "the lock followed its link out of the folder";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(db + ".lock")));
    SettingsStore::setInt("x", 4);
    SettingsStore::close();
    EXPECT_EQ(e2e::sqlite(db, "SELECT value FROM prefs WHERE key = 'x';"), "4\n");
}

// A best or a count of the wrong type (an outside edit, or the NULL SQLite makes of a NaN) is
// absent: it reads as the default and the next best replaces it. An int beyond 32 bits
// saturates instead of wrapping round.
TEST_F(StoreFile, AValueOfTheWrongTypeIsAbsentAndAHugeIntSaturates) {
    ASSERT_TRUE(SettingsStore::open(db));
    SettingsStore::close();
    e2e::sqlite(db,
                "INSERT INTO prefs VALUES('null', 2, NULL), ('text', 2, 'zzz'), "
                "('blob', 2, x'00ff'), ('numtext', 2, '9e9'), ('int', 1, 2.5), "
                "('big', 1, 1000000000000), ('small', 1, -1000000000000);");
    ASSERT_TRUE(SettingsStore::open(db));
    for (const char* k : {"null", "text", "blob", "numtext"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(SettingsStore::getFloat(k, -1), -1.0f);
        SettingsStore::raiseFloat(k, 3.5f);
        EXPECT_EQ(SettingsStore::getFloat(k), 3.5f);
    }
    EXPECT_EQ(SettingsStore::getInt("int", -1), -1);
    EXPECT_EQ(SettingsStore::getInt("big"), INT_MAX);
    EXPECT_EQ(SettingsStore::getInt("small"), INT_MIN);
    SettingsStore::raiseFloat("nan", std::nanf(""));
    EXPECT_FALSE(SettingsStore::hasKey("nan"));
    SettingsStore::raiseFloat("null", std::nanf(""));
    EXPECT_EQ(SettingsStore::getFloat("null"), 3.5f);
    SettingsStore::close();
    EXPECT_EQ(e2e::sqlite(db,
                          "SELECT key, value FROM prefs WHERE key IN ('null', 'text', 'blob', "
                          "'numtext') ORDER BY key;"),
              "blob|3.5\nnull|3.5\nnumtext|3.5\ntext|3.5\n");
}

// A child writes keys and reports each finished write through a pipe; it is killed mid-stream
// with SIGKILL. Every key it reported must be there for a new connection.
TEST_F(StoreFile, WritesSurviveSigkill) {
    SettingsStore::close();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        if (!SettingsStore::open(db)) _exit(3);
        for (int i = 0;; ++i) {
            const std::string k = "k" + std::to_string(i);
            switch (i % 3) {
                case 0:
                    SettingsStore::setInt(k, i);
                    break;
                case 1:
                    SettingsStore::setFloat(k, i + 0.5f);
                    break;
                default:
                    SettingsStore::setExclusive(k, std::to_string(i), {"group_a", "group_b"});
                    break;
            }
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    close(fds[1]);
    int last = -1, v = 0;
    while (last < 300 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &v, sizeof v) == sizeof v) last = v;  // acks sent before the kill
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;
    ASSERT_GE(last, 300);

    ASSERT_TRUE(SettingsStore::open(db));
    for (int i = 0; i <= last; ++i) {
        const std::string k = "k" + std::to_string(i);
        switch (i % 3) {
            case 0:
                ASSERT_EQ(SettingsStore::getInt(k, -1), i) << k;
                break;
            case 1:
                ASSERT_EQ(SettingsStore::getFloat(k, -1), i + 0.5f) << k;
                break;
            default:
                ASSERT_EQ(SettingsStore::getString(k), std::to_string(i)) << k;
                break;
        }
    }
    EXPECT_TRUE(asideFiles().empty());
}

namespace {

// Another program holding the database's write lock: the sqlite3 shell inside a transaction,
// until release(). A rollback-journal file it makes fresh is locked against readers too.
struct LockHolder {
    e2e::Child shell;
    LockHolder(const std::string& db, const std::string& dir, const char* begin) {
        shell = e2e::Child::start({"sqlite3", "-batch", db});
        const std::string flag = dir + "/held";
        shell.send(std::string(begin) + "\n.shell touch " + flag + "\n");
        for (int i = 0; i < 400 && !fs::exists(flag); ++i) usleep(25000);
        held = fs::exists(flag);
    }
    void release() {
        if (shell.pid < 0) return;
        shell.send("COMMIT;\n.quit\n");
        e2e::finish(shell);
        shell.pid = -1;
    }
    ~LockHolder() { release(); }
    bool held = false;
};

}  // namespace

// Writes that meet the lock are kept in order, read back at once, and written once it clears:
// by a later flush, or by close() waiting for it.
TEST_F(StoreFile, WritesUnderAnotherProgramsLockAreKeptUntilItClears) {
    ASSERT_TRUE(SettingsStore::open(db));
    SettingsStore::setString("b", "old");
    SettingsStore::setInt("doomed", 1);
    {
        LockHolder lock(db, dir, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('theirs', 1, 5);");
        ASSERT_TRUE(lock.held);
        SettingsStore::setFloat("bestDistance", 3.5f);
        SettingsStore::deleteKey("doomed");
        SettingsStore::setExclusive("a", "ma", {"a", "b"});
        EXPECT_EQ(SettingsStore::status().pending, 4);  // the group counts each of its writes
        EXPECT_TRUE(SettingsStore::status().saving);
        EXPECT_EQ(SettingsStore::getFloat("bestDistance"), 3.5f);
        EXPECT_FALSE(SettingsStore::hasKey("doomed"));
        EXPECT_FALSE(SettingsStore::hasKey("b"));
        EXPECT_EQ(SettingsStore::getString("a"), "ma");
        SettingsStore::flush();  // still locked: nothing changes, nothing is lost
        EXPECT_EQ(SettingsStore::status().pending, 4);
        EXPECT_EQ(e2e::sqlite(db, "SELECT count(*) FROM prefs WHERE key = 'bestDistance';"), "0\n");
        lock.release();
        SettingsStore::flush();
        EXPECT_EQ(SettingsStore::status().pending, 0);
    }
    EXPECT_EQ(e2e::sqlite(db, "SELECT key, value FROM prefs ORDER BY key;"),
              "a|ma\nbestDistance|3.5\ntheirs|5\n");
    EXPECT_EQ(logLinesWith("locked by another program"), 1);

    // A deleteAll queued behind the lock hides every stored key; close() waits the lock out.
    LockHolder lock(db, dir, "BEGIN IMMEDIATE;");
    ASSERT_TRUE(lock.held);
    SettingsStore::deleteAll();
    SettingsStore::setInt("after", 2);
    EXPECT_FALSE(SettingsStore::hasKey("a"));
    EXPECT_EQ(SettingsStore::getInt("after"), 2);
    std::thread releaser([&] {
        usleep(300000);
        lock.release();
    });
    SettingsStore::close();
    releaser.join();
    EXPECT_EQ(e2e::sqlite(db, "SELECT key, value FROM prefs;"), "after|2\n");
}

// A best is only ever raised, in the database itself: another copy's higher best written while
// ours waited for the lock stays, a lower stored one is raised, a key of another kind replaced.
TEST_F(StoreFile, ABestRaisedBehindALockNeverLowersAnotherCopysHigherBest) {
    ASSERT_TRUE(SettingsStore::open(db));
    SettingsStore::setFloat("low", 1.0f);
    SettingsStore::setString("text", "x");
    {
        LockHolder lock(db, dir,
                        "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('bestDistance', 2, 9.5) "
                        "ON CONFLICT(key) DO UPDATE SET value = 9.5;");
        ASSERT_TRUE(lock.held);
        SettingsStore::raiseFloat("bestDistance", 4.25f);
        EXPECT_EQ(SettingsStore::status().pending, 1);
        lock.release();
        SettingsStore::flush();
        EXPECT_EQ(SettingsStore::status().pending, 0);
    }
    SettingsStore::raiseFloat("low", 2.5f);
    SettingsStore::raiseFloat("text", 3.0f);
    SettingsStore::raiseFloat("fresh", 0.5f);
    SettingsStore::raiseFloat("low", 2.0f);
    EXPECT_EQ(e2e::sqlite(db, "SELECT key, kind, value FROM prefs ORDER BY key;"),
              "bestDistance|2|9.5\nfresh|2|0.5\nlow|2|2.5\ntext|2|3.0\n");
    EXPECT_EQ(SettingsStore::getFloat("bestDistance"), 9.5f);
}

// Copies of the game starting together meet each other's first moments on a fresh file (the
// switch to WAL needs the file to itself); open waits them out instead of giving the session up.
TEST_F(StoreFile, OpenWaitsOutABusyDatabase) {
    LockHolder lock(db, dir, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; CREATE TABLE x(y);");
    ASSERT_TRUE(lock.held);
    std::thread releaser([&] {
        usleep(500000);
        lock.release();
    });
    const bool opened = SettingsStore::open(db);
    releaser.join();
    // The shell's table is foreign to the game: moved aside, and a fresh file takes the writes.
    EXPECT_TRUE(opened) << ls::log::recent().back();
    EXPECT_TRUE(SettingsStore::status().saving);
    SettingsStore::setInt("k", 1);
    SettingsStore::close();
    EXPECT_EQ(e2e::sqlite(db, "SELECT value FROM prefs WHERE key = 'k';"), "1\n");
}

// A file the game may only read: in another owner's folder, or in its own folder but left
// owned by root (one `sudo` run) or restored as mode 0444. Its values are played on, changes
// stay in memory, the session says so truthfully (no lock is blamed, close() waits for
// nothing) and the file is left as it was. Root reads and writes past modes, so the session
// runs as nobody in a child.
TEST_F(StoreFile, AFileThatCanOnlyBeReadIsReadAndLeftAlone) {
    struct Case {
        const char* name;
        mode_t dirMode, fileMode;
        bool ownedByNobody;  // the folder (and for 0444 the file) belongs to the session's user
    };
    const Case cases[] = {
        {"another owner's folder", 0555, 0644, false},
        {"a file left owned by root", 0755, 0644, true},
        {"a file restored as mode 0444", 0755, 0444, true},
    };
    constexpr uid_t kNobody = 65534;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        ASSERT_TRUE(SettingsStore::open(db));
        SettingsStore::setInt("selectedCar", 2);
        SettingsStore::setString("Demolishion_Gameplay", "dm");
        SettingsStore::close();
        fs::remove(db + ".lock");
        if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
        ASSERT_EQ(chown(dir.c_str(), c.ownedByNobody ? kNobody : 0, c.ownedByNobody ? kNobody : 0),
                  0);
        if (c.fileMode == 0444) ASSERT_EQ(chown(db.c_str(), kNobody, kNobody), 0);
        chmod(db.c_str(), c.fileMode);
        chmod(dir.c_str(), c.dirMode);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
            ls::log::clear();
            int failures = 0;
            failures |= SettingsStore::open(db) ? 1 : 0;  // false: it cannot be written
            failures |= SettingsStore::status().saving ? 2 : 0;
            failures |=
                SettingsStore::status().why.find("can only be read") == std::string::npos ? 4 : 0;
            failures |= SettingsStore::getInt("selectedCar") == 2 ? 0 : 8;
            failures |= SettingsStore::getString("Demolishion_Gameplay") == "dm" ? 0 : 16;
            SettingsStore::setInt("selectedCar", 1);
            SettingsStore::raiseFloat("bestDistance", 9);
            failures |= SettingsStore::getInt("selectedCar") == 1 ? 0 : 32;
            failures |= ls::log::contains("can only be read") ? 0 : 64;
            SettingsStore::close();
            failures |= ls::log::contains("locked") || ls::log::contains("waiting for") ||
                                ls::log::contains("not an error")
                            ? 128
                            : 0;
            _exit(failures);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        chmod(dir.c_str(), 0755);
        chmod(db.c_str(), 0644);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits";
        EXPECT_EQ(e2e::sqlite(db, "SELECT key, value FROM prefs ORDER BY key;"),
                  "Demolishion_Gameplay|dm\nselectedCar|2\n");
    }
}

// A file another program holds locked when the session starts (a rollback-journal file under
// an exclusive lock cannot even be read): the session starts at once on defaults rather than
// waiting, keeps its writes, and once the lock clears reads the file and stores them.
TEST_F(StoreFile, ALockHeldAtTheStartIsNotWaitedForAndTheWritesLandOnceItClears) {
    ASSERT_TRUE(SettingsStore::open(db));
    SettingsStore::setInt("theirs", 5);
    SettingsStore::close();
    e2e::sqlite(db, "PRAGMA journal_mode=DELETE;");
    LockHolder lock(db, dir, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('during', 1, 6);");
    ASSERT_TRUE(lock.held);
    EXPECT_TRUE(SettingsStore::open(db));
    EXPECT_TRUE(SettingsStore::status().locked) << "the open waited for the lock to clear";
    EXPECT_TRUE(SettingsStore::status().saving);
    EXPECT_EQ(SettingsStore::getInt("theirs", -1), -1);  // nothing of the file read yet
    SettingsStore::setInt("mine", 7);
    SettingsStore::raiseFloat("bestDistance", 2.5f);
    EXPECT_EQ(SettingsStore::getInt("mine"), 7);
    SettingsStore::flush();
    EXPECT_EQ(SettingsStore::status().pending, 2);
    lock.release();
    SettingsStore::flush();
    EXPECT_FALSE(SettingsStore::status().locked);
    EXPECT_EQ(SettingsStore::status().pending, 0);
    EXPECT_EQ(SettingsStore::getInt("theirs"), 5);
    EXPECT_EQ(SettingsStore::getInt("during"), 6);
    SettingsStore::close();
    EXPECT_EQ(e2e::sqlite(db, "SELECT key, value FROM prefs ORDER BY key;"),
              "bestDistance|2.5\nduring|6\nmine|7\ntheirs|5\n");
    EXPECT_TRUE(asideFiles().empty());
}

// A write the file refuses for a reason no wait cures (here the file-size limit, as a full
// disk would): the session says it is not saving, and close() gives up at once with the real
// reason in the log, instead of ten seconds of waiting for a lock that is not there.
TEST_F(StoreFile, AWriteRefusedForGoodIsReportedAndCloseDoesNotWait) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        ls::log::clear();
        if (!SettingsStore::open(db)) _exit(100);
        SettingsStore::setInt("small", 1);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        int failures = 0;
        SettingsStore::setString("large", std::string(1 << 20, 'x'));
        failures |= SettingsStore::status().saving ? 1 : 0;
        failures |= SettingsStore::status().why.empty() ? 2 : 0;
        failures |= SettingsStore::getString("large").size() == (1u << 20) ? 0 : 4;
        SettingsStore::close();
        failures |= ls::log::contains("waiting for") ? 8 : 0;
        failures |= ls::log::contains("not an error") ? 16 : 0;
        failures |= ls::log::contains("changes could not be written") ? 0 : 32;
        _exit(failures);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits";
    EXPECT_EQ(e2e::sqlite(db, "SELECT value FROM prefs WHERE key = 'small';"), "1\n");
}

// A lock that never clears: the bounded wait runs out, close() adds no second wait, and the
// loss is said in the log rather than passed over.
TEST_F(StoreFile, ALockThatNeverClearsEndsInALoggedLoss) {
    ASSERT_TRUE(SettingsStore::open(db));
    LockHolder lock(db, dir, "BEGIN IMMEDIATE;");
    ASSERT_TRUE(lock.held);
    SettingsStore::setInt("x", 1);
    EXPECT_FALSE(SettingsStore::flushWaiting(0.2));
    EXPECT_EQ(SettingsStore::status().pending, 1);
    SettingsStore::close();
    EXPECT_EQ(logLinesWith("1 changes could not be written"), 1);
    lock.release();
    ASSERT_TRUE(SettingsStore::open(db));
    EXPECT_FALSE(SettingsStore::hasKey("x"));
}
