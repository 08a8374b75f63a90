// The city map's plan. The rider starts at the east end of the avenue and rides toward -x, as
// on the Desert; the avenue keeps the Desert's four lanes (z = -6, -2, 2, 6) and its two-way
// traffic. Streets along x and z form blocks of buildings; the railway runs along z, west of
// the middle, and crosses every street on the level. The tram runs along the south street's
// east half, the police chase goes round the south-west quarter.
#pragma once
#include <array>

#include "platform/mathx.h"

namespace content::city {

// Streets along x: their centre z and half width.
struct Street {
    float at, half;
};
inline constexpr Street kAvenue{0, 8};
inline constexpr std::array<Street, 5> kStreetsAlongX{
    {{-124, 5}, {-64, 6}, {0, 8}, {64, 6}, {124, 5}}};
// Streets along z: their centre x and half width.
inline constexpr std::array<Street, 7> kStreetsAlongZ{
    {{40, 6}, {-60, 6}, {-160, 6}, {-260, 6}, {-360, 6}, {-460, 6}, {-560, 6}}};
// The city's edges: the ring of streets, then a wall of buildings.
inline constexpr float kEast = 46, kWest = -566, kNorth = 129, kSouth = -129;

// The railway along z; its crossing with the avenue has the lights, the volumes and the view.
inline constexpr float kRailX = -310;
inline constexpr float kRailHalf = 2.4f;  // sleepers
inline constexpr float kTrainEnd = 560;   // the train turns round out in the haze
inline constexpr float kTrainFirst = -216;

// The tram along the south street between its stops.
inline constexpr float kTramZ = -64;
inline constexpr std::array<float, 3> kTramStops{30, -120, -250};

// The police chase round the south-west quarter.
inline constexpr float kChaseEast = -360, kChaseWest = -560, kChaseNorth = -64, kChaseSouth = -124;

// The rider's start: the avenue's inner right lane, facing along it (toward -x).
inline constexpr ls::Vec3 kStart{30, 0, 2};
inline constexpr float kStartYaw = 270;

}  // namespace content::city
