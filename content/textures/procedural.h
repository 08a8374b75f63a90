// The game's procedural textures: road, sand, facades, stripes. Each is RGBA and deterministic
// (seeded), and made anew on each call: keep and share the result.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace ls {

namespace textures {
// Dark asphalt with fine noise; seeded so every run looks the same.
TextureRef asphalt(int size = 128, Color base = {0.23f, 0.22f, 0.22f, 1}, std::uint32_t seed = 7);
// A road surface across u (0..1 = one road width): asphalt with painted lines. Each line is
// (centre u, width in u, dashed). v runs along the road; a dash fills half the v period.
struct LaneLine {
    float u;
    float width;
    bool dashed;
};
TextureRef road(const std::vector<LaneLine>& lines, int width = 256, int height = 256,
                Color asphaltColor = {0.23f, 0.22f, 0.22f, 1},
                Color paint = {0.95f, 0.92f, 0.8f, 1});
// Alternating stripes along u (lane markings, kerbs, barriers).
TextureRef stripes(Color a, Color b, int count, int size = 64);
// A facade: a grid of windows (cols x rows), some lit.
TextureRef windowGrid(int cols, int rows, Color wall, Color window, Color lit,
                      float litShare = 0.3f, std::uint32_t seed = 3);
// Sand / dirt noise around a colour.
TextureRef noise(Color base, float amount, int size = 64, std::uint32_t seed = 11);
}  // namespace textures

}  // namespace ls
