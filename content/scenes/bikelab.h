// "BikeLab": a long flat road and one bike, for tuning the ride. Headless (or with --bot) a
// script rides it: full throttle from a standstill for 25 s, then both pedals released. With a
// window and no bot the ride camera's controls ride it: the on-screen pedals, arrows and
// buttons, or the keys (arrows or WASD, Space handbrake, Shift boost) and a gamepad.
#pragma once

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

}  // namespace content
