// The 34 rider skins: names in both languages' roster order and one material each, worn in
// material slots 0 (jacket and trousers) and 1 (helmet) of the rider's renderers. Each skin is
// a two-colour pattern (plain, stripes, bands, checks or speckles) so riders read apart at a
// glance, in the garage and on the road alike.
//
// The materials are made once, on first use, and shared; never edit them in place.
#pragma once
#include <array>
#include <string>

#include "platform/render.h"

namespace content {

inline constexpr int kSkinCount = 34;

// Skin n (1..34): its English name, "Rocker" to "Redneck".
const char* skinName(int n);
// Skin n's material (n in 1..34).
const ls::MaterialRef& skinMaterial(int n);

}  // namespace content
