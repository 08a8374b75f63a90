// Screenshots on a disk that fills up: the write is checked to its end, a partial file is
// removed and the failure is logged, never a truncated picture logged as "wrote".
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace fs = std::filesystem;

TEST(Screenshot, AWriteThatRunsOutOfRoomLeavesNoFileAndSaysSo) {
    char tmpl[] = "/tmp/ls-png-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string shot = dir + "/shot.png";
    // Noise does not compress: the PNG is far larger than the room the child is given.
    std::vector<std::uint8_t> rgba(256 * 256 * 4);
    std::minstd_rand noise(7);
    for (auto& b : rgba) b = std::uint8_t(noise());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ls::log::setQuiet(true);
        signal(SIGXFSZ, SIG_IGN);  // the size limit stands in for a full disk
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 16 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        int failures = 0;
        failures |= ls::render::detail::writePng(shot, 256, 256, rgba) ? 1 : 0;
        failures |= fs::exists(shot) ? 2 : 0;
        failures |= ls::log::contains("cannot write") ? 0 : 4;
        failures |= ls::log::contains("wrote") ? 8 : 0;
        _exit(failures);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits";
    // With room, the same picture is written whole.
    ls::log::setQuiet(true);
    EXPECT_TRUE(ls::render::detail::writePng(shot, 256, 256, rgba));
    EXPECT_GT(fs::file_size(shot), 16u * 1024);
    fs::remove_all(dir);
}
