// A key press at speed, as a newcomer rides it: every bike of the roster, at 100 and at 200,
// moves about a lane for a 0.3 s press and rides on straight, without a counter-press and
// without touching the sand.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/bikes/bikes.h"
#include "content/scenes/bikelab.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

struct Case {
    int roster;
    float speed;
};

class LaneChangeTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ls::log::setQuiet(true);
        ls::SettingsStore::openInMemory();
        ls::SettingsStore::deleteAll();
        ls::input::reset();
    }
    void TearDown() override { ls::input::reset(); }
};

TEST_P(LaneChangeTest, AShortPressMovesAboutALaneAndTheBikeRidesOnStraight) {
    const Case c = GetParam();
    const content::LaneChange r = content::measureLaneChange(c.roster, c.speed);
    std::printf("%s at %d: %.2f m, heading %.1f deg after, %.1f deg at most\n",
                content::bikeObjectName(c.roster), int(c.speed), r.sideways, r.headingDeg,
                r.maxHeadingDeg);
    EXPECT_NEAR(r.startSpeed, c.speed, 8) << "up to speed before the press";
    EXPECT_GE(r.sideways, 2.0f);
    EXPECT_LE(r.sideways, 6.0f);
    EXPECT_LE(r.headingDeg, 10.0f) << "back along the road without a counter-press";
    EXPECT_LE(r.maxHeadingDeg, 30.0f) << "no spin";
    EXPECT_FALSE(r.offRoad);
}

INSTANTIATE_TEST_SUITE_P(
    Roster, LaneChangeTest,
    ::testing::Values(Case{content::kStarterBike, 100}, Case{content::kStarterBike, 200},
                      Case{content::kSuperbike, 100}, Case{content::kSuperbike, 200},
                      Case{content::kPoliceBike, 100}, Case{content::kPoliceBike, 200}),
    [](const auto& p) {
        return std::string(content::bikeObjectName(p.param.roster)) + "_at_" +
               std::to_string(int(p.param.speed));
    });

}  // namespace
