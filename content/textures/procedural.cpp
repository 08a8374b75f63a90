// Pixels of the procedural textures, from small deterministic hash noise.
#include "content/textures/procedural.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ls {

namespace textures {
namespace {

// Small deterministic hash noise: the same seed gives the same texture on every run.
float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps modulo 2^32, so large products are well defined and give the same
    // bits on every platform.
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeping 24 bits lets a float hold the integer exactly; the result runs from 0 to 1, both
    // ends included.
    return float(h & 0xffffff) / float(0xffffff);
}

// Clamping comes first because converting an out-of-range float to an integer is undefined. Adding
// 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
std::uint8_t byte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Rows of RGBA bytes, starting as opaque white. set() does no bounds check, so callers must keep x
// and y inside w and h.
struct Canvas {
    int w, h;
    std::vector<std::uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(std::size_t(w_) * h_ * 4, 255) {}
    void set(int x, int y, Color c) {
        auto* p = &px[(std::size_t(y) * w + x) * 4];
        p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    }
    TextureRef make(const std::string& name, render::TextureParams params = {true, true, true}) {
        return std::make_shared<Texture>(name, w, h, 4, px.data(), params);
    }
};

Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

TextureRef asphalt(int size, Color base, std::uint32_t seed) {
    Canvas cv(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division gives each 4 x 4 block one shared value, laying coarse mottling
            // under the per-pixel grain. Brightness ranges from 0.88 to 1.14.
            float n = 0.88f + 0.2f * hash01(x, y, seed) + 0.06f * hash01(x / 4, y / 4, seed + 1);
            cv.set(x, y, shade(base, n));
        }
    return cv.make("asphalt");
}

TextureRef road(const std::vector<LaneLine>& lines, int width, int height, Color asphaltColor,
                Color paint) {
    Canvas cv(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1.
            float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            float n = 0.9f + 0.16f * hash01(x, y, 5) + 0.05f * hash01(x / 8, y / 8, 6);
            Color c = shade(asphaltColor, n);
            // Where lines overlap, the later one in the list wins, since it replaces the colour.
            for (auto& l : lines) {
                bool inLine = std::fabs(u - l.u) <= l.width * 0.5f;
                bool painted = !l.dashed || v < 0.5f;
                if (inLine && painted) c = shade(paint, 0.92f + 0.08f * hash01(x, y, 9));
            }
            cv.set(x, y, c);
        }
    return cv.make("road");
}

TextureRef stripes(Color a, Color b, int count, int size) {
    Canvas cv(size, 4);
    // At least one a/b pair. With count 2 and size 64, x * 4 / 64 changes every 16 pixels, giving
    // a, b, a, b.
    count = std::max(count, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < size; ++x) cv.set(x, y, ((x * count * 2) / size) % 2 ? b : a);
    return cv.make("stripes", {true, false, false});
}

TextureRef windowGrid(int cols, int rows, Color wall, Color window, Color lit, float litShare,
                      std::uint32_t seed) {
    cols = std::max(cols, 1), rows = std::max(rows, 1);
    const int cell = 16;
    Canvas cv(cols * cell, rows * cell);
    for (int y = 0; y < cv.h; ++y)
        for (int x = 0; x < cv.w; ++x) {
            int cx = x / cell, cy = y / cell, lx = x % cell, ly = y % cell;
            // Glass fills 10 x 9 pixels of each 16 x 16 cell; the rest is wall.
            bool glass = lx >= 3 && lx < 13 && ly >= 3 && ly < 12;
            Color c = shade(wall, 0.94f + 0.06f * hash01(x, y, seed));
            // Hashing the cell, not the pixel, makes a whole window lit or dark together. The
            // strict comparison means a litShare of 0 lights none.
            if (glass) c = hash01(cx, cy, seed + 17) < litShare ? lit : window;
            cv.set(x, y, c);
        }
    return cv.make("windows");
}

TextureRef noise(Color base, float amount, int size, std::uint32_t seed) {
    Canvas cv(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Both terms centre on 1: an amount of 0.2 gives up to 0.2 either way per pixel plus
            // 0.05 per 6 x 6 block, so 0.75 to 1.25.
            float n = 1 + amount * (hash01(x, y, seed) - 0.5f) * 2 +
                      amount * 0.5f * (hash01(x / 6, y / 6, seed + 3) - 0.5f);
            cv.set(x, y, shade(base, n));
        }
    return cv.make("noise");
}

}  // namespace textures
}  // namespace ls
