// The tuning figures, as `lanesplit --headless --scene BikeLab --summary` reports them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Runs the game as a child process and returns the JSON object it prints, or a null value if the
// output has no opening brace. The process id in the folder name keeps parallel test runs apart,
// and the folder is removed only after pclose has waited for the child to end.
nlohmann::json runLab(int seconds) {
    auto dir = std::filesystem::temp_directory_path() / ("bikelab-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string cmd = std::string(LS_BINARY) + " --headless --scene BikeLab --summary --seconds " +
                      std::to_string(seconds) + " --data-dir " + dir.string() + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    auto start = out.find('{');
    return start == std::string::npos ? nlohmann::json() : nlohmann::json::parse(out.substr(start));
}

TEST(BikeLab, FullThrottleThenCoastGivesTheTunedFigures) {
    nlohmann::json s = runLab(30);
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["scene"], "BikeLab");
    // The type is asserted first because get<double> throws on a value that is not a number.
    ASSERT_TRUE(s["time_to_100_s"].is_number());
    EXPECT_GE(s["time_to_100_s"].get<double>(), 4.0);
    EXPECT_LE(s["time_to_100_s"].get<double>(), 7.0);
    // The starter bike's governor holds it at its limit of 200.
    EXPECT_NEAR(s["top_speed"].get<double>(), 200.0, 2.0);
    // Together with the two coasting bounds this catches a gearbox that sticks and an engine brake
    // that is too weak or too strong.
    EXPECT_GE(s["gear_changes"].get<int>(), 5);  // up through all five
    EXPECT_LT(s["coast_speed_after_5s"].get<double>(), 170.0);
    EXPECT_GT(s["coast_speed_after_5s"].get<double>(), 20.0);
    EXPECT_EQ(s["log_errors"], 0);
}

}  // namespace
