// "BikeLab": a long flat road and one bike, for tuning the ride. Headless (or with --bot) a
// script rides it: full throttle from a standstill for 25 s, then both pedals released. With a
// window and no bot the ride camera's controls ride it: the on-screen pedals, arrows and
// buttons, or the keys (arrows or WASD, Space handbrake, Shift boost) and a gamepad.
#pragma once
#include "platform/input.h"

namespace content {

inline constexpr int kBikeLabBuildIndex = 10;
inline constexpr float kBikeLabThrottleSeconds = 25;
inline constexpr float kBikeLabCoastSeconds = 5;

// The figures of the last scripted ride, also written to the run summary.
struct BikeLabFigures {
    bool scripted = false;
    float timeTo100 = -1;  // game seconds from the start to speed 100; -1: never
    float topSpeed = 0;
    int gearChanges = 0;
    float coastSpeed = -1;  // speed after the coast (or as far as the run got); -1: no coast
};
const BikeLabFigures& bikeLabFigures();

// A lane change as a newcomer rides it: bike `roster` at `speed` (game units, held with the
// throttle) on the lab road, the right arrow key pressed for kLaneChangePressSeconds through the
// keyboard controls, then nothing. Measured kLaneChangeAfterSeconds after the key came up:
// the sideways travel (units, + to the rider's right) and how far the heading is off the road
// (degrees, unsigned); offRoad when a wheel left the road on the way. Runs a world of its own,
// so call it between frames of any other (the summary, a test).
inline constexpr float kLaneChangePressSeconds = 0.3f;
inline constexpr float kLaneChangeAfterSeconds = 1.5f;
struct LaneChange {
    float sideways = 0;
    float headingDeg = 0;
    float maxHeadingDeg = 0;
    float startSpeed = 0;
    bool offRoad = false;
};
LaneChange measureLaneChange(int roster, float speed);

// A tap (or a hold) of the right arrow key for `tapSeconds` at `kmh` (held with the throttle; the
// governor is lifted for the run when the bike's own is lower), through the same key path a player
// uses, from the lane centred at z = -2 on the lab road. Measured over kLaneTapWatchSeconds
// from the press: where the bike ended up, when it settled for good (within kLaneTapSettleUnits
// of a lane centre, heading within kLaneTapSettleDeg of the road), how far it ran past the lane
// it ended in, and how long after the press it began to move (0.1 units sideways).
inline constexpr float kLaneTapWatchSeconds = 4;
inline constexpr float kLaneTapSettleUnits = 0.4f;
inline constexpr float kLaneTapSettleDeg = 2;
struct LaneTap {
    float tapSeconds = 0;
    float kmh = 0;             // asked for
    float startKmh = 0;        // at the press
    float moved = 0;           // units toward the tapped side at the end of the watch
    float settleSeconds = -1;  // -1: not settled within the watch
    float overshoot = 0;       // units beyond the centre of the lane it ended nearest
    float lagSeconds = -1;     // -1: never moved
    bool offRoad = false;
};
// With secondTapAt > tapSeconds, a second tap of kSecondTapSeconds starts that long after the
// first press.
inline constexpr float kSecondTapSeconds = 0.15f;
LaneTap measureLaneTap(int roster, float kmh, float tapSeconds, float secondTapAt = -1);
// The same tap of the left arrow with the bike in tilt mode on a computer (no accelerometer:
// the keys stand in for the tilt), from the lane at z = 2: sideways travel to the left, the
// heading at the end and at most, and whether a wheel left the road.
struct TiltTap {
    float moved = 0;
    float headingDeg = 0;
    float maxHeadingDeg = 0;
    bool offRoad = false;
    bool crashed = false;
};
// key: the key tapped, bound to steering left (the left arrow by default).
TiltTap measureTiltTap(int roster, float kmh, float tapSeconds,
                       ls::input::Key key = ls::input::Key::LeftArrow);

inline constexpr float kLaneTapSpeeds[] = {60, 100, 150, 200, 250};
inline constexpr float kLaneTapLengths[] = {0.1f, 0.2f, 0.3f, 0.4f};

}  // namespace content
