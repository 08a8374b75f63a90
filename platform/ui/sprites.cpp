// The UI sprite atlas: a handful of shapes drawn from distance functions (so their edges are
// anti-aliased at any size they are made) plus whatever the content registers. Sprites are
// kept by pixel rectangle; UVs are worked out on lookup, so the atlas may grow under them.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui/shelf.h"

namespace ls::ui {
namespace {

constexpr int kWidth = 512;
constexpr int kMaxHeight = 4096;
constexpr int kPad = 2;

struct Entry {
    int x, y, w, h, border;
    std::array<Vec2, 8> outline{};
    int outlineCorners = 0;
    std::optional<Color> middle;
    std::array<int, 4> edgeTextured{};  // see SpriteRegion
};

// A nine-slice sprite's middle, when it is one colour: then it is drawn as plain colour. The
// texels a texel beyond it count too, as the bilinear filter reaches them.
std::optional<Color> plainMiddle(int w, int h, const std::vector<std::uint8_t>& rgba, int border) {
    int x0 = std::max(border - 1, 0), x1 = std::min(w - border + 1, w);
    int y0 = std::max(border - 1, 0), y1 = std::min(h - border + 1, h);
    if (border <= 0 || x0 >= x1 || y0 >= y1) return std::nullopt;
    const std::uint8_t* first = &rgba[(std::size_t(y0) * w + x0) * 4];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!std::equal(first, first + 4, &rgba[(std::size_t(y) * w + x) * 4]))
                return std::nullopt;
    return Color{first[0] / 255.f, first[1] / 255.f, first[2] / 255.f, first[3] / 255.f};
}

// How deep each border (top, bottom, left, right) has to come from the atlas: beyond that depth
// the edge is the middle's colour right across, the texel the filter reaches outward included.
// The whole border when the middle is not plain.
std::array<int, 4> texturedEdges(int w, int h, const std::vector<std::uint8_t>& rgba, int border,
                                 const std::optional<Color>& middle) {
    std::array<int, 4> out{border, border, border, border};
    if (!middle || border <= 0) return out;
    int x0 = std::max(border - 1, 0), y0 = x0;
    const std::uint8_t* m = &rgba[(std::size_t(y0) * w + x0) * 4];
    auto same = [&](int x, int y) {
        return std::equal(m, m + 4, &rgba[(std::size_t(y) * w + x) * 4]);
    };
    // A row (or column) of the border at this depth from its side: along the middle's span,
    // with the texel the filter reaches at each end.
    auto plainAt = [&](int side, int depth) {
        bool across = side < 2;  // top and bottom run across the sprite
        int n = across ? w : h;
        for (int k = std::max(border - 1, 0); k < std::min(n - border + 1, n); ++k) {
            int x = across ? k : side == 2 ? depth : w - 1 - depth;
            int y = !across ? k : side == 0 ? depth : h - 1 - depth;
            if (!same(x, y)) return false;
        }
        return true;
    };
    for (int side = 0; side < 4; ++side)
        for (int d = border - 1; d >= 0 && plainAt(side, std::max(d - 1, 0)); --d) out[side] = d;
    return out;
}

// Clips a convex polygon to the half-plane dot(n, p) <= c.
std::vector<Vec2> clip(const std::vector<Vec2>& poly, Vec2 n, float c) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float da = glm::dot(n, a) - c, db = glm::dot(n, b) - c;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// The part of a sprite with any cover, as its bounds with the corners cut at 45 degrees
// (fractions across and down). Each covered texel counts with a texel of margin all round, for
// the bilinear filter's reach when the sprite is scaled up. No corners when the outline would
// keep nearly all of the sprite, or nothing is covered.
int outlineOf(int w, int h, const std::vector<std::uint8_t>& rgba, std::array<Vec2, 8>& out) {
    constexpr float kBig = 1e9f;
    float x0 = kBig, x1 = -kBig, y0 = kBig, y1 = -kBig;  // bounds
    float s0 = kBig, s1 = -kBig, d0 = kBig, d1 = -kBig;  // x + y and x - y
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (rgba[(std::size_t(y) * w + x) * 4 + 3] == 0) continue;
            for (float cy : {float(y - 1), float(y + 2)})
                for (float cx : {float(x - 1), float(x + 2)}) {
                    x0 = std::min(x0, cx), x1 = std::max(x1, cx);
                    y0 = std::min(y0, cy), y1 = std::max(y1, cy);
                    s0 = std::min(s0, cx + cy), s1 = std::max(s1, cx + cy);
                    d0 = std::min(d0, cx - cy), d1 = std::max(d1, cx - cy);
                }
        }
    if (x0 > x1) return 0;
    x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f);
    x1 = std::min(x1, float(w)), y1 = std::min(y1, float(h));
    std::vector<Vec2> poly = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    poly = clip(poly, {1, 1}, s1);
    poly = clip(poly, {-1, -1}, -s0);
    poly = clip(poly, {1, -1}, d1);
    poly = clip(poly, {-1, 1}, -d0);
    if (poly.size() < 3 || poly.size() > 8) return 0;
    float area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) / 2 > 0.98f * float(w) * float(h)) return 0;
    for (std::size_t i = 0; i < poly.size(); ++i)
        out[i] = {poly[i].x / float(w), poly[i].y / float(h)};
    return int(poly.size());
}

struct SpriteStore {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(kWidth) * 256 * 4);
    detail::ShelfPacker packer{kWidth, 256, kMaxHeight, kPad};
    std::uint64_t version = 1;
    std::map<std::string, Entry> entries;
    std::set<std::string> warned;
    bool builtIns = false;
};

SpriteStore& at() {
    static SpriteStore a;
    return a;
}

bool place(int w, int h, int& x, int& y) {
    SpriteStore& a = at();
    if (!a.packer.place(w, h, x, y)) return false;
    a.pixels.resize(std::size_t(kWidth) * a.packer.height * 4, 0);
    return true;
}

// Coverage of a shape given by its signed distance (pixels, negative inside).
std::vector<std::uint8_t> shape(int w, int h, const SpriteShape& d) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Image rows run top-down; the distance functions think y up.
            float a = clamp01(0.5f - d(x + 0.5f, float(h) - (y + 0.5f)));
            px[(std::size_t(y) * w + x) * 4 + 3] = std::uint8_t(std::lround(a * 255));
        }
    return px;
}

void makeBuiltIns() {
    SpriteStore& a = at();
    if (a.builtIns) return;
    a.builtIns = true;
    registerSprite("white", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    registerShape("circle", 64, 64,
                  [](float x, float y) { return std::hypot(x - 32, y - 32) - 31; });
    registerShape("ring", 64, 64,
                  [](float x, float y) { return std::fabs(std::hypot(x - 32, y - 32) - 28) - 3; });
    registerShape(
        "rounded", 32, 32, [](float x, float y) { return shapes::box(x, y, 16, 16, 16, 16, 12); },
        12);
}

}  // namespace

namespace shapes {
float box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// A convex polygon (counter-clockwise); exact enough for arrow heads at these sizes.
float polygon(float x, float y, const std::vector<Vec2>& pts) {
    float d = -1e9f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        Vec2 e = glm::normalize(b - a);
        Vec2 n{e.y, -e.x};  // outward for counter-clockwise order
        d = std::max(d, glm::dot(Vec2{x, y} - a, n));
    }
    return d;
}

}  // namespace shapes

void registerShape(const std::string& name, int width, int height, const SpriteShape& d,
                   int border) {
    registerSprite(name, width, height, shape(width, height, d), border);
}

void registerSprite(const std::string& name, int width, int height,
                    const std::vector<std::uint8_t>& rgba, int border) {
    makeBuiltIns();  // the built-ins first, whenever content registers its own
    SpriteStore& a = at();
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) {
        log::warn("ui: sprite \"" + name + "\" has no usable pixels");
        return;
    }
    int x = 0, y = 0;
    if (!place(width, height, x, y)) {
        log::warn("ui: sprite atlas is full, \"" + name + "\" not added");
        return;
    }
    for (int row = 0; row < height; ++row)
        std::copy_n(&rgba[std::size_t(row) * width * 4], std::size_t(width) * 4,
                    &a.pixels[(std::size_t(y + row) * kWidth + x) * 4]);
    Entry e{x, y, width, height, std::max(0, border)};
    if (e.border == 0) e.outlineCorners = outlineOf(width, height, rgba, e.outline);
    e.middle = plainMiddle(width, height, rgba, e.border);
    e.edgeTextured = texturedEdges(width, height, rgba, e.border, e.middle);
    a.entries[name] = e;
    ++a.version;
}

bool hasSprite(const std::string& name) {
    makeBuiltIns();
    return at().entries.count(name) > 0;
}

SpriteRegion sprite(const std::string& name) {
    makeBuiltIns();
    SpriteStore& a = at();
    auto it = a.entries.find(name.empty() ? std::string("white") : name);
    bool found = it != a.entries.end();
    if (!found) {
        if (a.warned.insert(name).second) log::warn("ui: no sprite named \"" + name + "\"");
        it = a.entries.find("white");
    }
    const Entry& e = it->second;
    float W = float(kWidth), H = float(a.packer.height);
    SpriteRegion r;
    if (it->first == "white") {
        // Sample the middle of the block so filtering never reaches its neighbours.
        r.uv = {(e.x + 1.5f) / W, (e.y + 1.5f) / H, 1 / W, 1 / H};
        r.plain = true;
    } else {
        r.uv = {e.x / W, e.y / H, e.w / W, e.h / H};
    }
    r.width = e.w, r.height = e.h, r.border = e.border;
    r.outline = e.outline, r.outlineCorners = e.outlineCorners;
    r.middle = e.middle;
    r.edgeTextured = e.edgeTextured;
    r.found = found || name.empty();
    return r;
}

SpriteAtlasView spriteAtlas() {
    makeBuiltIns();
    SpriteStore& a = at();
    return {kWidth, a.packer.height, a.pixels.data(), a.version};
}

}  // namespace ls::ui
