// The desert's templates, made once per process on first use and shared by every ride.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace content {

// Slots 0..21 of the environment spawner: the 20 buildings its placement and facing rules name,
// then two more. Every building fades in and removes itself once passed.
const std::vector<ls::TemplateRef>& buildingTemplates();
// Slots 22..27: road repair, concrete barrier, garbage, fire truck, police car, coin.
const std::vector<ls::TemplateRef>& roadsideTemplates();
// The four large road pieces.
struct RoadPieces {
    ls::TemplateRef bridge, tramWay, roadAddon, bridgeDoubleNew;
};
const RoadPieces& roadPieceTemplates();
// Traffic: cars, taxi, van, pickup, bus, truck.
const std::vector<ls::TemplateRef>& vehicleTemplates();

// The layer traffic drives on; it passes through the jump ramps' layer.
inline constexpr int kTrafficLayer = 11;
inline constexpr int kRampLayer = 12;

}  // namespace content
