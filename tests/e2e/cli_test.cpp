// The executable as a command-line user meets it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct Result {
    int code;
    std::string out;
};

Result runGame(const std::string& args) {
    std::string cmd = std::string(LS_BINARY) + " " + args + " 2>/dev/null";
    Result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CommandLine, HelpVersionAndBadArguments) {
    auto help = runGame("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto version = runGame("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("lanesplit ", 0), 0u);
    EXPECT_EQ(runGame("--frobnicate").code, 2);
    EXPECT_EQ(runGame("--seconds").code, 2);
    EXPECT_EQ(runGame("--seconds soon").code, 2);
    EXPECT_EQ(runGame("--lang fr").code, 2);
    EXPECT_EQ(runGame("--headless --scene NoSuchScene --seconds 1").code, 2);
}

TEST(CommandLine, HeadlessRunPrintsItsSummary) {
    char dir[] = "/tmp/lanesplit-cli-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    auto r = runGame(
        std::string("--headless --scene BikeLab --seconds 2 --seed 3 --summary --data-dir ") + dir);
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["scene"], "BikeLab");
    EXPECT_EQ(j["frames"], 120);
    EXPECT_NEAR(j["game_seconds"].get<double>(), 2.0, 1e-3);
    EXPECT_TRUE(j.contains("wall_seconds"));
    EXPECT_EQ(j["log_errors"], 0);
}
