// The texture table: CPU copies of every texture, uploaded by the backend when they change.
// Keeping the pixels lets headless runs and tests read what would be drawn.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls {
namespace render {
namespace {

std::vector<detail::TextureEntry>& table() {
    static std::vector<detail::TextureEntry> t;
    return t;
}
std::vector<TextureId>& freeIds() {
    static std::vector<TextureId> f;
    return f;
}

}  // namespace

namespace detail {
TextureEntry* texture(TextureId id) {
    auto& t = table();
    if (id == 0 || id > t.size() || !t[id - 1].live) return nullptr;
    return &t[id - 1];
}
TextureEntry& textureSlot(TextureId id) {
    return table()[id - 1];
}
std::size_t textureSlots() {
    return table().size();
}
}  // namespace detail

TextureId createTexture(int w, int h, int channels, const std::uint8_t* pixels,
                        TextureParams params) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 ||
        (channels != 1 && channels != 3 && channels != 4)) {
        log::error("render: bad texture " + std::to_string(w) + "x" + std::to_string(h) + "x" +
                   std::to_string(channels));
        return 0;
    }
    TextureId id;
    if (!freeIds().empty()) {
        id = freeIds().back();
        freeIds().pop_back();
    } else {
        table().emplace_back();
        id = TextureId(table().size());
    }
    auto& e = table()[id - 1];
    e.w = w, e.h = h, e.channels = channels, e.params = params;
    std::size_t bytes = std::size_t(w) * h * channels;
    if (pixels)
        e.pixels.assign(pixels, pixels + bytes);
    else
        e.pixels.assign(bytes, 0);
    e.live = true;
    ++e.version;
    return id;
}

void updateTexture(TextureId id, int x, int y, int w, int h, const std::uint8_t* pixels) {
    auto* e = detail::texture(id);
    if (!e) {
        log::warn("render: update of unknown texture " + std::to_string(id));
        return;
    }
    if (!pixels || w <= 0 || h <= 0) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, e->w), y1 = std::min(y + h, e->h);
    if (x0 >= x1 || y0 >= y1) return;
    int c = e->channels;
    for (int row = y0; row < y1; ++row)
        std::memcpy(&e->pixels[(std::size_t(row) * e->w + x0) * c],
                    pixels + (std::size_t(row - y) * w + (x0 - x)) * c, std::size_t(x1 - x0) * c);
    ++e->version;
}

void destroyTexture(TextureId id) {
    auto* e = detail::texture(id);
    if (!e) return;
    e->live = false;
    e->pixels.clear();
    e->pixels.shrink_to_fit();
    ++e->version;
    freeIds().push_back(id);
}

TextureInfo textureInfo(TextureId id) {
    auto* e = detail::texture(id);
    if (!e) return {};
    return {e->w, e->h, e->channels, true};
}

const std::vector<std::uint8_t>* texturePixels(TextureId id) {
    auto* e = detail::texture(id);
    return e ? &e->pixels : nullptr;
}

}  // namespace render

Texture::Texture(std::string name, int w, int h, int channels, const std::uint8_t* pixels,
                 render::TextureParams params)
    : name_(std::move(name)) {
    id_ = render::createTexture(w, h, channels, pixels, params);
    if (id_) w_ = w, h_ = h;
}

Texture::~Texture() {
    render::destroyTexture(id_);
}

namespace textures {
namespace {

// Small deterministic hash noise: the same seed gives the same texture on every run.
float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffff) / float(0xffffff);
}

std::uint8_t byte(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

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
            float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            float n = 0.9f + 0.16f * hash01(x, y, 5) + 0.05f * hash01(x / 8, y / 8, 6);
            Color c = shade(asphaltColor, n);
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
            bool glass = lx >= 3 && lx < 13 && ly >= 3 && ly < 12;
            Color c = shade(wall, 0.94f + 0.06f * hash01(x, y, seed));
            if (glass) c = hash01(cx, cy, seed + 17) < litShare ? lit : window;
            cv.set(x, y, c);
        }
    return cv.make("windows");
}

TextureRef noise(Color base, float amount, int size, std::uint32_t seed) {
    Canvas cv(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = 1 + amount * (hash01(x, y, seed) - 0.5f) * 2 +
                      amount * 0.5f * (hash01(x / 6, y / 6, seed + 3) - 0.5f);
            cv.set(x, y, shade(base, n));
        }
    return cv.make("noise");
}

}  // namespace textures
}  // namespace ls
