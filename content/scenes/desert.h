// The build's scene list as the game relies on it: position 0 the start scene (Play Games signs
// in there), 1 the ride scene driven by the ride controller, 2 the city map, then the garage.
// The back key acts only at positions 1 and 2.
#pragma once
#include <vector>

#include "platform/render.h"

namespace content {

inline constexpr const char* kStartScene = "Start";
inline constexpr int kStartIndex = 0;
inline constexpr const char* kDesertScene = "Desert";
inline constexpr int kDesertIndex = 1;
inline constexpr const char* kCityScene = "A_MainMap";
inline constexpr int kCityIndex = 2;
inline constexpr const char* kGarageScene = "Garage";
inline constexpr int kGarageIndex = 3;

// What a ride's first frame draws, first to last (for the shader warm-up): the sky and the sun,
// the near and the fogged scenery, the rider, skid marks and shadows, see-through things and
// particles, then the HUD.
const std::vector<ls::render::WarmUpDraw>& rideWarmUpDraws();

}  // namespace content
