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

}  // namespace content
