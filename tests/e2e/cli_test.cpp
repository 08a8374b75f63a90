// The executable as a command-line user meets it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/common/screens.h"
#include "tests/e2e/process.h"

namespace {

// Outcome of a run through the shell: exit code and standard output only. Tests that need the
// error text use e2e::Result instead.
struct Result {
    int code;
    std::string out;
};

Result runGame(const std::string& args) {
    int status = -1;
    Result r{-1, screens::game(std::string(LS_BINARY) + " " + args, status)};
    r.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CommandLine, HelpVersionAndBadArguments) {
    auto help = runGame("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto version = runGame("--version");
    EXPECT_EQ(version.code, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(version.out.rfind("lanesplit ", 0), 0u);
    EXPECT_EQ(runGame("--headless --scene NoSuchScene --seconds 1").code, 2);
}

// Nonsense is refused before anything starts, with the flag and what it takes.
TEST(CommandLine, EveryRejectedValueExitsTwoNamingTheFlagAndItsRange) {
    const std::string week = "a decimal number from 0 to 604800";
    // The upper limit is 2^64 - 1, so the case ending in 616 is exactly one too many.
    const std::string seed = "--seed takes a whole number from 0 to 18446744073709551615";
    const std::string size = "takes a whole number from 320 to 7680";
    // Each number probes a different way to slip through: 3e38 still fits a float, 1e39 only a
    // double, and nan compares false with both bounds. 604800.5 is just past the limit, and 20
    // digits of 9 overflow 64 bits. A message is matched as a fragment, so only the cases spelling
    // out "(got ...)" check that the value is echoed.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--seconds"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "soon"}, "--seconds takes seconds of game time, " + week + " (got 'soon')"},
        {{"--seconds", "inf"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "nan"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "1e308"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "1e39"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "3e38"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "0x10"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "604800.5"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", "-1"}, "--seconds takes seconds of game time, " + week},
        {{"--seconds", ""}, "--seconds takes seconds of game time, " + week},
        {{"--warp", "1e308"}, "--warp takes seconds of game time, " + week},
        {{"--warp", "nan"}, "--warp takes seconds of game time, " + week},
        {{"--at", "nan"}, "--at takes seconds of game time, " + week},
        {{"--at", "999999"}, "--at takes seconds of game time, " + week},
        {{"--seed", "18446744073709551616"}, seed + " (got '18446744073709551616')"},
        {{"--seed", "99999999999999999999999"}, seed},
        {{"--seed", "-1"}, seed},
        {{"--seed", "0x10"}, seed},
        {{"--seed", "1.5"}, seed},
        {{"--width", "16384"}, "--width " + size},
        {{"--height", "16384"}, "--height " + size},
        {{"--width", "100"}, "--width " + size},
        {{"--width", "99999999999999999999"}, "--width " + size},
        {{"--fps", "5000"}, "--fps takes a whole number from 0 to 1000"},
        {{"--fps", "-5"}, "--fps takes a whole number from 0 to 1000"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--lang", "fr"}, "--lang takes en or zh"},
        {{"--mode", "drift"}, "--mode takes race, demolition or city"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Brackets make an empty argument visible in a failure, as in [--seconds] [].
        for (const auto& a : c.args) shown += "[" + a + "] ";
        // The arguments go in the second parameter, which is not split at spaces, so "" reaches
        // the game as a real empty argument. finish has no time limit: a value wrongly accepted
        // would hold the test for as long as that game runs.
        e2e::Result r = e2e::finish(e2e::startGame("", c.args));
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_NE(r.err.find("lanesplit: " + c.message), std::string::npos) << shown << r.err;
        // The complaint belongs on stderr alone, so a script reading stdout never takes it for a
        // result.
        EXPECT_TRUE(r.out.empty()) << shown;
    }
}

// The edges of the ranges are taken: the largest seed, a week of game time, the size limits.
TEST(CommandLine, TheEdgesOfEveryRangeAreTaken) {
    e2e::TempDir d;
    auto r = e2e::game(
        "--headless --seconds 0.5 --summary --seed 18446744073709551615 --width "
        "7680 --height 320 --fps 0 --at 604800 --warp 604800",
        {"--data-dir", d.path});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = r.summary();
    // Read as an unsigned 64-bit integer because a double would round this seed up to 2^64 and
    // hide a lost digit.
    EXPECT_EQ(j["seed"].get<std::uint64_t>(), 18446744073709551615ull);
    EXPECT_NEAR(j["game_seconds"].get<double>(), 0.5, 1e-3);
}

TEST(CommandLine, HeadlessRunPrintsItsSummary) {
    // mkdtemp replaces the X's in place, so the name must be a writable array and not a pointer to
    // a literal.
    char dir[] = "/tmp/lanesplit-cli-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    auto r = runGame(
        std::string("--headless --scene BikeLab --seconds 2 --seed 3 --summary --data-dir ") + dir);
    ASSERT_EQ(r.code, 0) << r.out;
    // With exceptions turned off, bad JSON comes back as a discarded value, and the next check can
    // show the raw output.
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["scene"], "BikeLab");
    // Two game seconds in 120 frames is 60 frames per game second. Wall time varies with the
    // machine, so only its presence is checked.
    EXPECT_EQ(j["frames"], 120);
    EXPECT_NEAR(j["game_seconds"].get<double>(), 2.0, 1e-3);
    EXPECT_TRUE(j.contains("wall_seconds"));
    EXPECT_EQ(j["log_errors"], 0);
    EXPECT_EQ(j["store"], "file");
}

// A pipe or a folder given as a file the stand-in SDK reads is refused at once with exit 2; a
// pipe used to hold the start up for ever (run under `timeout`, so a hang fails as 124).
TEST(CommandLine, AnswerFilesThatAreNotRegularFilesAreRefused) {
    e2e::TempDir d;
    const std::string fifo = d / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* flag : {"--native-ad", "--policy-text"})
        for (const std::string& path : {fifo, d.path}) {
            SCOPED_TRACE(std::string(flag) + " " + path);
            e2e::Result r = e2e::finish(
                e2e::Child::start({"timeout", "30", LS_BINARY, "--headless", "--seconds", "0.1",
                                   "--data-dir", d / "data", flag, path}));
            EXPECT_EQ(r.code, 2) << r.err;
            EXPECT_NE(r.err.find("lanesplit: " + std::string(flag) + ": '" + path +
                                 "' is not a regular file"),
                      std::string::npos)
                << r.err;
        }
}

// `--seconds 0` means no limit: the run goes on past the ten seconds a headless run takes by
// default, until a signal. SIGHUP (a closed terminal), SIGTERM and SIGINT each end it as a
// closed window does: the scene ends, its play time is stored, the summary is printed.
TEST(CommandLine, SecondsZeroRunsUntilASignalThatQuitsAndSavesLikeClosingTheWindow) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        e2e::TempDir d;
        e2e::Child c = e2e::startGame("--headless --scene Garage --seconds 0 --summary",
                                      {"--data-dir", d.path});
        // Headless game time runs far faster than the clock; long enough for a few minutes.
        std::string err;
        e2e::Child::waitFor(c.err, "never printed", 6, err);
        kill(c.pid, sig);
        e2e::Result r = e2e::finish(c);
        ASSERT_EQ(r.code, 0) << err << r.err;
        auto j = r.summary();
        ASSERT_FALSE(j.is_discarded()) << r.out;
        const double played = j["game_seconds"];
        EXPECT_GT(played, 10);
        EXPECT_EQ(j["store"], "file");
        const std::string minutes =
            e2e::sqlite(d / "lanesplit.db", "SELECT value FROM prefs WHERE key='Time_InGame';");
        ASSERT_FALSE(minutes.empty()) << "the scene's play time was lost";
        EXPECT_NEAR(std::stod(minutes), played / 60, 1.0);
    }
}
