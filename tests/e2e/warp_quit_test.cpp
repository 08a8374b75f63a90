// A week-long warp in a window still ends when the window is told to close: the warp loop reads
// window events (SDL turns SIGTERM into the same quit event a window's close button sends).
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "tests/e2e/process.h"

TEST(WarpInAWindow, ClosingTheWindowEndsTheWarp) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    e2e::TempDir d;
    const std::string pidFile = d / "pid";
    const std::string script = std::string(LS_BINARY) + " --warp 604800 --seconds 604800 " +
                               "--summary --data-dir " + e2e::quote(d / "data") + " & echo $! > " +
                               e2e::quote(pidFile) + "; wait $!";
    e2e::Child x =
        e2e::Child::start({"xvfb-run", "-a", "-s", "-screen 0 640x480x24", "sh", "-c", script});
    // Warping: the game has opened its store and runs undrawn.
    for (int i = 0; i < 1200 && !std::filesystem::exists(d / "data/lanesplit.db"); ++i)
        usleep(25000);
    ASSERT_TRUE(std::filesystem::exists(d / "data/lanesplit.db"));
    usleep(500000);
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    e2e::Result r = e2e::finish(x);
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = r.summary();
    ASSERT_FALSE(j.is_discarded()) << r.out << r.err;
    EXPECT_LT(j["game_seconds"].get<double>(), 604800);
    EXPECT_EQ(j["store"], "file");
}
