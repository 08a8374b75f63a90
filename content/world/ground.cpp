#include "content/world/ground.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/textures/procedural.h"
#include "content/world/kit.h"
#include "platform/physics.h"
#include "world/moveroad.h"
#include "world/respawner.h"

using namespace ls;
using namespace content::kit;

namespace content {
namespace {

// The road scroller advances textures by speed x 0.025 per second, speed being 2.7 x units per
// second: one texture repeat along the road is 1 / (2.7 x 0.025) units, so the paint stays put.
constexpr float kTile = 1.0f / (2.7f * 0.025f);
constexpr float kLength = 1400;     // road and sand along x, centred on the road object
constexpr float kRoadHalf = 9;      // asphalt from -9 to 9
constexpr float kSandHalf = 420;    // sand to the sides
constexpr float kRoadBehind = -10;  // the road object sits 10 units behind the rider

// The ground is cut across 80 units ahead of the rider. Everything behind the cut lies nearer
// than the haze starts (90 units from the eye), so the renderer draws it without working the
// haze out per pixel; only the part ahead of the cut pays for it.
struct Span {
    float x0, x1;
};
constexpr float kCut = kRoadBehind - 80;
constexpr Span kAhead{-kLength / 2, kCut}, kNear{kCut, kLength / 2};

// Asphalt with the lane paint, u along the road (toward -x), v across (z -9 to 9).
TextureRef roadTexture() {
    const int W = 256, H = 128;
    std::vector<std::uint8_t> px(std::size_t(W * H * 4));
    auto zOfRow = [&](int r) { return -kRoadHalf + (float(r) + 0.5f) / H * 2 * kRoadHalf; };
    for (int r = 0; r < H; ++r) {
        float z = zOfRow(r);
        for (int c = 0; c < W; ++c) {
            float u = (float(c) + 0.5f) / W;  // 0..1 along one tile
            float n = hash01(unsigned(r * 7919 + c * 104729)) * 0.06f;
            float lane = std::fmod(std::abs(z) + 2.0f, 4.0f);  // 2 at lane centres
            float wear = std::abs(lane - 2.0f) > 0.6f && std::abs(lane - 2.0f) < 1.2f ? -0.03f : 0;
            Color col{0.25f + n + wear, 0.24f + n + wear, 0.235f + n + wear, 1};
            bool paint = false;
            Color p = pal::white;
            if (std::abs(std::abs(z) - 7.7f) < 0.14f) paint = true;             // edges
            if (std::abs(std::abs(z) - 4.0f) < 0.1f && u < 0.5f) paint = true;  // lane dashes
            if (std::abs(std::abs(z) - 0.18f) < 0.08f) {                        // centre
                paint = true;
                p = {0.95f, 0.78f, 0.25f, 1};
            }
            if (paint) col = lerp(p, col, n * 2);
            if (std::abs(z) > 8.2f) col = lerp(col, pal::sandDark, 0.5f);  // dusty shoulder
            std::uint8_t* o = &px[(std::size_t(r) * W + c) * 4];
            o[0] = std::uint8_t(clamp01(col.r) * 255);
            o[1] = std::uint8_t(clamp01(col.g) * 255);
            o[2] = std::uint8_t(clamp01(col.b) * 255);
            o[3] = 255;
        }
    }
    render::TextureParams params;
    params.mipmaps = true;
    return std::make_shared<Texture>("desert road", W, H, 4, px.data(), params);
}

// A flat strip from z0 to z1 over the span's x, its texture repeating every kTile along x (u
// grows toward -x, as the scroller moves it, and runs on across the cut) and `vRepeat` times
// across.
void strip(MeshBuilder& mb, Span s, float y, float z0, float z1, Color c, float vRepeat) {
    auto u = [](float x) { return (kLength / 2 - x) / kTile; };
    float u0 = u(s.x0), u1 = u(s.x1);
    mb.quad({s.x0, y, z0}, {s.x0, y, z1}, {s.x1, y, z1}, {s.x1, y, z0}, c,
            {Vec2{u0, 0}, Vec2{u0, vRepeat}, Vec2{u1, vRepeat}, Vec2{u1, 0}});
}

void hills(MeshBuilder& mb) {
    for (int i = 0; i < 26; ++i) {
        float side = i % 2 ? 1.0f : -1.0f;
        float x = -kLength / 2 + 40 + float(i) * 52 + hash01(900 + unsigned(i)) * 30;
        float z = side * (300 + hash01(950 + unsigned(i)) * 90);
        float r = 50 + hash01(990 + unsigned(i)) * 60, h = 25 + hash01(1020 + unsigned(i)) * 45;
        Color c = lerp(pal::terracotta, pal::sandDark, hash01(1050 + unsigned(i)));
        mb.cone(r, r * 0.25f, h, c, {{x, h / 2 - 2, z}}, 7);
        mb.cone(r * 0.3f, 2, h * 0.35f, c, {{x, h + h * 0.17f - 2, z}}, 5);
    }
}

// Below the top quality the road and the sand are drawn without textures (a software
// rasteriser pays most for texture reads, and they cover most of the screen): flat asphalt with
// its paint and dusty shoulders as geometry, and sand with darker and lighter drifts.
// Both patterns repeat every kTile, like the textures, so they can follow the textures' scroll.
constexpr Color kAsphalt{0.27f, 0.26f, 0.25f, 1};

// The paint across the road (z), each band along its whole length or, dashed, on the first
// half of every tile. Sorted across the road, none overlapping another.
//
// Thin bands are what a software rasteriser pays most for per pixel: it shades whole 4x4
// blocks wherever an edge passes, and both triangles of a long band run its whole length. So
// the flat road keeps to the paint a driver reads (edge lines, the centre line, the dashes and
// the dusty shoulders) and leaves the tyre wear to the textured road.
struct Band {
    float z0, z1, y;
    Color c;
    bool dashed = false;
};
constexpr float kDust = 8.2f;  // the shoulders' dust from here to the road's edge
std::vector<Band> paintBands() {
    Color dust = lerp(kAsphalt, pal::sandDark, 0.5f);
    const Color centre{0.95f, 0.78f, 0.25f, 1};
    std::vector<Band> bands;
    for (float side : {-1.0f, 1.0f}) {
        auto add = [&](float a, float b, float y, Color c, bool dashed = false) {
            bands.push_back(
                {std::min(side * a, side * b), std::max(side * a, side * b), y, c, dashed});
        };
        add(kDust, kRoadHalf, 0.006f, dust);
        add(7.7f - 0.14f, 7.7f + 0.14f, 0.012f, pal::white);
        add(0.18f - 0.08f, 0.18f + 0.08f, 0.012f, centre);
        add(4 - 0.1f, 4 + 0.1f, 0.012f, pal::white, true);
    }
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.z0 < b.z0; });
    return bands;
}

// The paint over one span of the road. The pattern moves up to a tile toward +x as it follows
// the scroll, so its outer ends reach a tile further; the dashes keep one phase across the cut.
MeshRef paintMesh(Span s, const char* name) {
    MeshBuilder mb;
    float x0 = s.x0 == -kLength / 2 ? s.x0 - kTile : s.x0,
          x1 = s.x1 == kLength / 2 ? s.x1 + kTile : s.x1;
    auto band = [&](float z0, float z1, float y, Color c, float a, float b) {
        mb.quad({a, y, z0}, {a, y, z1}, {b, y, z1}, {b, y, z0}, c);
    };
    for (const Band& b : paintBands()) {
        if (!b.dashed) {
            band(b.z0, b.z1, b.y, b.c, x0, x1);
            continue;
        }
        for (float x = -kLength / 2 - kTile; x < kLength / 2 + kTile; x += kTile)
            if (x >= x0 && x < x1) band(b.z0, b.z1, b.y, b.c, x, x + kTile / 2);
    }
    return mb.build(name);
}

// The flat road: one strip of asphalt between the dusty shoulders, reaching a few centimetres
// under them so no crack opens between them; the lines lie over it. (Cut around every line,
// the asphalt became a dozen long thin strips, each as dear as the lines.)
MeshRef flatRoadMesh(Span s, const char* name) {
    constexpr float kTuck = 0.03f;
    MeshBuilder mb;
    strip(mb, s, 0, -kDust - kTuck, kDust + kTuck, {1, 1, 1, 1}, 1);
    return mb.build(name);
}

MeshRef driftMesh() {
    MeshBuilder mb;
    // Only where they can be seen: the road object sits just behind the rider, who rides
    // toward -x, and past 260 units ahead the haze has taken over half the sand's colour, so a
    // drift, a faint shade of it, no longer shows (there a drift's triangles would be slivers a
    // pixel high, each costing its set-up for nothing).
    float x0 = kRoadBehind - 260, x1 = kRoadBehind + 30;
    for (int k = 0; k < 8; ++k) {  // one tile's drifts, repeated along the road
        float side = k % 2 ? 1.0f : -1.0f;
        float cx = hash01(700 + unsigned(k)) * kTile;
        float cz = side * (kRoadHalf + 3 + hash01(730 + unsigned(k)) * 70);
        float rx = 2 + hash01(760 + unsigned(k)) * 5, rz = 1.5f + hash01(790 + unsigned(k)) * 4;
        Color c = lerp(pal::sand, k % 3 ? pal::sandDark : pal::white,
                       0.2f + 0.15f * hash01(820 + unsigned(k)));
        for (float x = x0 + cx; x < x1; x += kTile) {
            Vec3 centre{x, -0.012f, cz};  // a flat hexagon
            Vec3 pts[6];
            for (int i = 0; i < 6; ++i) {
                float a = float(i) * kPi / 3;
                pts[i] = centre + Vec3{std::cos(a) * rx, 0, std::sin(a) * rz};
            }
            for (int i = 1; i + 1 < 6; ++i) mb.triangle(pts[0], pts[i], pts[i + 1], c);
        }
    }
    return mb.build("desert sand drifts");
}

// Keeps a pattern child where the scrolled texture would put its paint: the texture's offset,
// in repeats, moves its pattern by that many tiles along x.
class FollowScroll : public Behaviour {
public:
    MaterialRef source;
    void LateUpdate() override {
        if (!source) return;
        float f = source->mainTextureOffset.x - std::floor(source->mainTextureOffset.x);
        Vec3 p = transform().localPosition();
        p.x = f * kTile;
        transform().setLocalPosition(p);
    }
};

void addPattern(GameObject& parent, const char* name, const MeshRef& mesh,
                const MaterialRef& follow) {
    GameObject* o = child(parent, name);
    addMeshRenderer(*o, mesh, Material::make({1, 1, 1, 1}));
    o->addComponent<FollowScroll>()->source = follow;
}

}  // namespace

Ground buildGround(World& w) {
    static const TextureRef asphalt = roadTexture();
    static const TextureRef sandTex = textures::noise(pal::sand, 0.12f, 64, 23);
    // Each surface in two pieces, near and ahead of the cut.
    auto roadMesh = [](Span s, const char* name) {
        MeshBuilder mb;
        strip(mb, s, 0, -kRoadHalf, kRoadHalf, {1, 1, 1, 1}, 1);
        return mb.build(name);
    };
    auto sandMesh = [](Span s, const char* name) {
        MeshBuilder mb;
        strip(mb, s, -0.02f, kRoadHalf, kSandHalf, {1, 1, 1, 1}, 40);
        strip(mb, s, -0.02f, -kSandHalf, -kRoadHalf, {1, 1, 1, 1}, 40);
        return mb.build(name);
    };
    static const MeshRef texturedRoad[2] = {roadMesh(kNear, "desert road"),
                                            roadMesh(kAhead, "desert road ahead")};
    static const MeshRef flatRoad[2] = {flatRoadMesh(kNear, "desert road, flat"),
                                        flatRoadMesh(kAhead, "desert road ahead, flat")};
    static const MeshRef sand[2] = {sandMesh(kNear, "desert sand"),
                                    sandMesh(kAhead, "desert sand ahead")};
    static const MeshRef hillMesh = [] {
        MeshBuilder mb;
        hills(mb);
        return mb.build("desert hills");
    }();

    Ground g;
    bool textured = QualitySettings::level() >= 2;
    auto roadMat = Material::make(textured ? Color{1, 1, 1, 1} : kAsphalt);
    roadMat->name = "road";
    auto sandMat = Material::make(textured ? Color{1, 1, 1, 1} : pal::sand);
    sandMat->name = "sand";
    if (textured) {
        roadMat->mainTexture = asphalt;
        sandMat->mainTexture = sandTex;
    }
    g.scrolled = {roadMat, sandMat};

    GameObject* road = w.create("road");
    road->tag = "street";
    road->transform().setPosition({-kRoadBehind, 0, 0});
    const MeshRef* roadPieces = textured ? texturedRoad : flatRoad;
    addMeshRenderer(*road, roadPieces[0], roadMat);
    addMeshRenderer(*child(*road, "road ahead"), roadPieces[1], roadMat);
    // One surface for asphalt and sand, top at y = 0.
    box(*road, {kLength, 2, 2 * kSandHalf}, {0, -1, 0});
    road->addComponent<moveroad>();

    addMeshRenderer(*child(*road, "sand"), sand[0], sandMat);
    addMeshRenderer(*child(*road, "sand ahead"), sand[1], sandMat);
    if (!textured) {
        static const MeshRef paint[2] = {paintMesh(kNear, "desert road paint"),
                                         paintMesh(kAhead, "desert road paint ahead")};
        static const MeshRef drifts = driftMesh();
        addPattern(*road, "paint", paint[0], roadMat);
        addPattern(*road, "paint ahead", paint[1], roadMat);
        addPattern(*road, "drifts", drifts, sandMat);
    }
    GameObject* far = child(*road, "hills");
    addMeshRenderer(*far, hillMesh, body());

    // Anything that falls off the world restarts the ride.
    GameObject* catcher = child(*road, "catch volume", {0, -40, 0});
    box(*catcher, {kLength + 200, 10, 2 * kSandHalf + 200}, {0, 0, 0}, true);
    catcher->addComponent<respawner>();
    g.road = road;
    return g;
}

void desertLook(World& w) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0.9f, 0.78f, 0.62f, 1};
    // Clear air to 190: a car is in full colour 2.6 s ahead at 200 km/h (5.1 s at 100, 2.1 s
    // at the superbike's 240; the game's km/h are 2.7 x units a second), and the haze has begun
    // at the traffic's spawn (260) and the scenery's (300), so they fade in as they arrive.
    RenderSettings::fogStartDistance = kFogStart;
    RenderSettings::fogEndDistance = kFogEnd;
    RenderSettings::ambientLight = {0.5f, 0.44f, 0.4f, 1};
    if (RenderSettings::skybox) {
        RenderSettings::skybox->setColor("_SkyTint", {0.72f, 0.62f, 0.5f, 1});
        RenderSettings::skybox->setColor("_GroundColor", {0.8f, 0.66f, 0.5f, 1});
        RenderSettings::skybox->setFloat("_AtmosphereThickness", 1.3f);
    }
    GameObject* sun = w.create("Sun");
    // Low behind the rider's shoulder, so what comes toward the rider is in the light.
    sun->transform().setEulerAngles({40, 250, 0});
    auto* light = sun->addComponent<Light>();
    light->color = {1.0f, 0.9f, 0.75f, 1};
    light->intensity = 1.1f;
}

}  // namespace content
