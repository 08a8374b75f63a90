// Twenty minutes of the city bot on each of the seeds 1 to 20, as the command line starts it: no
// body ever moves faster than the bike's governor lets it, and the scene does not swell. A bike
// that hung nose high rode straight out through the avenue's gate, off the plain's edge and
// into a fall that sped up for ever, with traffic spawning round it as it fell.
// Each seed is its own test, so CTest runs them side by side.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/process.h"

namespace {

class CitySweep : public ::testing::TestWithParam<int> {};

TEST_P(CitySweep, TwentyMinutesStayWithinTheBikesTopSpeedAndTheSceneStaysItsSize) {
    e2e::TempDir d;
    const std::string seed = std::to_string(GetParam());
    e2e::Result r = e2e::game(
        "--headless --scene A_MainMap --mode city --bot --seconds 1200 --summary --seed " + seed,
        {"--data-dir", d.path});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = r.summary();
    ASSERT_FALSE(j.is_discarded()) << r.out;
    ASSERT_TRUE(j.contains("city")) << r.out;
    const auto& c = j["city"];
    const double limit = c["bike_speed_limit"];
    ASSERT_GT(limit, 100);
    EXPECT_LE(c["bike_speed_max"].get<double>(), limit) << "seed " << seed;
    EXPECT_LE(c["body_speed_max"].get<double>(), limit) << "seed " << seed;
    // About 900 objects make the city with its traffic; a runaway doubled that.
    EXPECT_LT(c["live_objects_max"].get<double>(), 1200) << "seed " << seed;
    // The ride went round the city rather than out of it: 20 minutes make about 10 km.
    EXPECT_LT(c["distance_km"].get<double>(), 40) << "seed " << seed;
    std::cout << "seed " << seed << ": top " << c["bike_speed_max"] << ", bodies "
              << c["body_speed_max"] << ", live " << c["live_objects_max"] << ", km "
              << c["distance_km"] << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CitySweep, ::testing::Range(1, 21));

}  // namespace
