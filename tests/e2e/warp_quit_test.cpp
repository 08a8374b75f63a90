// A week-long warp in a window still ends when the window is told to close: the warp loop reads
// window events (SDL turns SIGTERM into the same quit event a window's close button sends).
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "tests/e2e/process.h"

namespace {

// The process has a handler for SIGTERM (the "SigCgt" mask of /proc/PID/status).
bool catchesSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

}  // namespace

TEST(WarpInAWindow, ClosingTheWindowEndsTheWarp) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    e2e::TempDir d;
    const std::string pidFile = d / "pid";
    const std::string script = std::string(LS_BINARY) + " --warp 604800 --seconds 604800 " +
                               "--summary --data-dir " + e2e::quote(d / "data") + " & echo $! > " +
                               e2e::quote(pidFile) + "; wait $!";
    e2e::Child x =
        e2e::Child::start({"xvfb-run", "-a", "-s", "-screen 0 640x480x24", "sh", "-c", script});
    // The game catches SIGTERM (it does so before it opens anything) and has opened its store,
    // then its window, and runs undrawn. Before that, SIGTERM would simply kill it.
    pid_t pid = 0;
    for (int i = 0; i < 1200 && !(pid > 0 && catchesSigterm(pid) &&
                                  std::filesystem::exists(d / "data/lanesplit.db"));
         ++i) {
        usleep(25000);
        std::ifstream(pidFile) >> pid;
    }
    ASSERT_TRUE(pid > 0 && catchesSigterm(pid)) << "the game did not open its window";
    ASSERT_TRUE(std::filesystem::exists(d / "data/lanesplit.db"));
    usleep(500000);
    kill(pid, SIGTERM);
    e2e::Result r = e2e::finish(x);
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = r.summary();
    ASSERT_FALSE(j.is_discarded()) << r.out << r.err;
    EXPECT_LT(j["game_seconds"].get<double>(), 604800);
    EXPECT_EQ(j["store"], "file");
}
