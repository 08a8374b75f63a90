// The garage's rosters: the three bikes' names (also their owned-flag keys) and play-time
// prices, and the 34 skins' display names in both languages.
#pragma once
#include <array>

namespace content {

struct BikeEntry {
    const char* name;    // English; the key of the bike's owned flag
    const char* chName;  // Chinese
    int minutes;         // play time before it is ready to unlock (bikes 1 and 2)
};
extern const std::array<BikeEntry, 3> kGarageBikes;

struct SkinEntry {
    const char* name;
    const char* chName;
};
// Skin n is entry n - 1.
extern const std::array<SkinEntry, 34> kGarageSkins;

}  // namespace content
