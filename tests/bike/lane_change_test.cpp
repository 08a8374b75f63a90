// Key presses at speed, as a newcomer rides them. Every bike of the roster, at 100 and at 200,
// moves about a lane for a 0.3 s press and rides on straight, without a counter-press and
// without touching the sand. Lane taps: one lane per tap whatever its length, settled straight
// on the lane's centre by itself; a second tap or a held key goes on to the next lane and stops
// at the edge lane; the tilt's stand-in keeps a short tap on the road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "bike/LaneAssist.h"
#include "content/bikes/bikes.h"
#include "content/scenes/bikelab.h"
#include "frontend/Bindings.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

using ls::LaneAssist;
using Mode = LaneAssist::Mode;

struct Case {
    int roster;
    float speed;
};

// A store and input of their own for every ride.
class KeyRide : public ::testing::Test {
protected:
    void SetUp() override {
        ls::log::setQuiet(true);
        ls::SettingsStore::openInMemory();
        ls::SettingsStore::deleteAll();
        ls::input::reset();
    }
    void TearDown() override { ls::input::reset(); }
};

class LaneChangeTest : public KeyRide, public ::testing::WithParamInterface<Case> {};
using LaneTapTest = KeyRide;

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

// The lane picked by the keys, frame by frame (0.02 s): the side held, where the bike is across
// the road, the mode expected and (in Lane mode) the lane.
struct Frame {
    int side;
    float across;
    Mode mode;
    float target;  // checked in Lane mode
};

void play(const char* name, const std::vector<Frame>& frames) {
    LaneAssist a;
    a.centres = {-6, -2, 2, 6};
    int i = 0;
    for (const Frame& f : frames) {
        const Mode m = a.update(f.side, f.across, 0.02f);
        EXPECT_EQ(int(m), int(f.mode)) << name << ", frame " << i;
        if (m == Mode::Lane && f.mode == Mode::Lane)
            EXPECT_EQ(a.target(), f.target) << name << ", frame " << i;
        ++i;
    }
}

TEST_F(LaneTapTest, KeysPickTheLanes) {
    play("a tap moves one lane",
         {{+1, -2, Mode::Lane, 2}, {0, -1.5f, Mode::Lane, 2}, {0, 1.9f, Mode::Lane, 2}});
    play("a second tap during the change queues the next",
         {{+1, -2, Mode::Lane, 2}, {0, -1, Mode::Lane, 2}, {+1, -0.5f, Mode::Lane, 6}});
    play("the other side during a change goes back",
         {{+1, -2, Mode::Lane, 2}, {0, -1, Mode::Lane, 2}, {-1, -1, Mode::Lane, -2}});
    play("off centre, a tap still goes to the next lane", {{-1, 1.5f, Mode::Lane, -2}});
    play("a tap outward in the edge lane keeps to it",
         {{+1, 6.3f, Mode::Lane, 6}, {0, 6.2f, Mode::Lane, 6}});
}

TEST_F(LaneTapTest, AHeldKeyChangesLaneAfterLaneAndStopsAtTheEdgeUnlessHeldOn) {
    LaneAssist a;
    a.centres = {-6, -2, 2, 6};
    auto hold = [&](float seconds, float across) {
        Mode m = Mode::Idle;
        for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) m = a.update(+1, across, 0.02f);
        return m;
    };
    EXPECT_EQ(hold(0.3f, -6), Mode::Lane);
    EXPECT_EQ(a.target(), -2) << "within the repeat delay: one lane";
    EXPECT_EQ(hold(0.3f, -3), Mode::Lane);
    EXPECT_EQ(a.target(), 2) << "held on near the lane: the next one";
    EXPECT_EQ(hold(0.3f, 1), Mode::Lane);
    EXPECT_EQ(a.target(), 6);
    EXPECT_EQ(hold(0.4f, 5.5f), Mode::Lane) << "at the edge lane it stops";
    EXPECT_EQ(a.target(), 6);
    EXPECT_EQ(hold(0.7f, 5.9f), Mode::Free) << "held on past it, the bike may leave the lanes";
    EXPECT_EQ(a.update(0, 6.5f, 0.02f), Mode::Idle) << "let go: it comes straight";

    LaneAssist none;
    EXPECT_EQ(none.update(+1, 0, 0.02f), Mode::Free) << "no lanes: the key steers";
    EXPECT_EQ(none.update(0, 0, 0.02f), Mode::Idle);
}

// Through the desktop key path on the lab road, on the starter bike.
TEST_F(LaneTapTest, ATapMovesOneLaneAndSettlesStraightAtEverySpeed) {
    // Game seconds to settle: 1.2 s up to 100 km/h, 0.9 s from 200 on.
    struct Speed {
        float kmh, settleWithin;
    };
    for (Speed sp : {Speed{60, 1.2f}, Speed{100, 1.2f}, Speed{200, 0.9f}, Speed{250, 0.9f}})
        for (float tap : {0.1f, 0.4f}) {
            const float kmh = sp.kmh;
            const content::LaneTap r = content::measureLaneTap(content::kStarterBike, kmh, tap);
            std::printf("%.1f s at %d: %.2f units, settled %.2f s, overshoot %.2f, lag %.2f s\n",
                        tap, int(kmh), r.moved, r.settleSeconds, r.overshoot, r.lagSeconds);
            SCOPED_TRACE(testing::Message() << tap << " s at " << kmh);
            EXPECT_NEAR(r.startKmh, kmh, 6) << "up to speed before the press";
            EXPECT_NEAR(r.moved, 4, 0.4f) << "one lane";
            EXPECT_LE(r.overshoot, 0.5f);
            EXPECT_GE(r.settleSeconds, 0) << "settled on the lane by itself";
            EXPECT_LE(r.settleSeconds, sp.settleWithin);
            EXPECT_FALSE(r.offRoad);
        }
}

TEST_F(LaneTapTest, ASecondTapOrAHeldKeyGoesOnToTheNextLane) {
    const content::LaneTap twice = content::measureLaneTap(content::kStarterBike, 150, 0.2f, 0.5f);
    EXPECT_NEAR(twice.moved, 8, 0.4f) << "two taps, two lanes";
    EXPECT_FALSE(twice.offRoad);
    // From the lane at -2, held for 1.6 s: two lanes and it stops in the edge lane at 6.
    const content::LaneTap held = content::measureLaneTap(content::kStarterBike, 150, 1.6f);
    EXPECT_NEAR(held.moved, 8, 0.4f);
    EXPECT_GE(held.settleSeconds, 0);
    EXPECT_FALSE(held.offRoad);
}

TEST_F(LaneTapTest, TheTiltStandInKeepsAShortTapOnTheRoad) {
    // The default key, then J after steering left was bound to it (the arrow no longer steers).
    for (bool rebound : {false, true}) {
        SCOPED_TRACE(rebound ? "J bound to steer left" : "the left arrow");
        if (rebound) {
            ls::SettingsStore::setString("bind_steer_left", "J||");
            ls::bindings::load();
        }
        const content::TiltTap r =
            content::measureTiltTap(content::kStarterBike, 70, 0.3f,
                                    rebound ? ls::input::Key::J : ls::input::Key::LeftArrow);
        std::printf("tilt tap at 70: %.2f units, heading %.1f deg after, %.1f at most\n", r.moved,
                    r.headingDeg, r.maxHeadingDeg);
        EXPECT_FALSE(r.offRoad);
        EXPECT_FALSE(r.crashed);
        EXPECT_GT(r.moved, 1.0f) << "it steers";
        EXPECT_LT(r.moved, 7.0f);
        EXPECT_LE(r.headingDeg, 3.0f) << "and comes straight again";
    }
    const content::TiltTap arrow = content::measureTiltTap(content::kStarterBike, 70, 0.3f);
    EXPECT_LT(std::fabs(arrow.moved), 0.3f) << "an arrow no longer bound steers nothing";
}

}  // namespace
