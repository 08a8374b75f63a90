/*
 * Turns a fixed table of two-colour looks into the rider skins' names and materials. A caller
 * passes a skin number counted from 1, which becomes a table index one lower. The first request
 * for a material paints a small texture for every look and keeps the results in one static array,
 * which later requests share. Names come straight from the table and build nothing. The table's
 * order is therefore the skin numbering, and moving an entry changes which skin a number means.
 */
#include "content/skins/skins.h"

#include <cassert>
#include <vector>

namespace content {

using ls::Color;

namespace {

enum class Pattern { Plain, Stripes, Bands, Checks, Speckles };

// The name does more than label the skin: it also seeds the speckle pattern and forms the texture
// and material names, so renaming a speckled skin moves its dots.
struct SkinLook {
    const char* name;
    Color main;
    Color accent;
    Pattern pattern;
};

// Must hold exactly kSkinCount entries. One too many does not compile, but one too few does,
// leaving a null name that patternTexture would read through.
constexpr std::array<SkinLook, kSkinCount> kLooks = {{
    {"Rocker", {0.12f, 0.12f, 0.13f, 1}, {0.85f, 0.1f, 0.1f, 1}, Pattern::Bands},
    {"Policeman", {0.1f, 0.18f, 0.45f, 1}, {0.95f, 0.95f, 0.95f, 1}, Pattern::Bands},
    {"Swat", {0.08f, 0.08f, 0.09f, 1}, {0.3f, 0.3f, 0.32f, 1}, Pattern::Speckles},
    {"Sheriff", {0.62f, 0.5f, 0.3f, 1}, {0.85f, 0.72f, 0.2f, 1}, Pattern::Plain},
    {"Mountie", {0.75f, 0.08f, 0.08f, 1}, {0.1f, 0.1f, 0.2f, 1}, Pattern::Bands},
    {"Doctor", {0.95f, 0.96f, 0.97f, 1}, {0.3f, 0.7f, 0.65f, 1}, Pattern::Plain},
    {"Robber", {0.1f, 0.1f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}, Pattern::Stripes},
    {"Punk", {0.2f, 0.2f, 0.2f, 1}, {0.9f, 0.2f, 0.7f, 1}, Pattern::Checks},
    {"Wife", {0.9f, 0.55f, 0.65f, 1}, {1, 0.9f, 0.9f, 1}, Pattern::Speckles},
    {"Prostitute", {0.85f, 0.1f, 0.35f, 1}, {0.1f, 0.05f, 0.1f, 1}, Pattern::Checks},
    {"Pimp", {0.55f, 0.15f, 0.6f, 1}, {0.95f, 0.8f, 0.2f, 1}, Pattern::Stripes},
    {"Businessman", {0.22f, 0.24f, 0.28f, 1}, {0.55f, 0.57f, 0.6f, 1}, Pattern::Stripes},
    {"Roadworker", {1, 0.5f, 0.05f, 1}, {0.9f, 0.9f, 0.2f, 1}, Pattern::Bands},
    {"Waitress", {0.2f, 0.2f, 0.22f, 1}, {0.95f, 0.95f, 0.9f, 1}, Pattern::Checks},
    {"Firefighter", {0.35f, 0.3f, 0.15f, 1}, {0.95f, 0.9f, 0.1f, 1}, Pattern::Bands},
    {"Trucker", {0.65f, 0.12f, 0.1f, 1}, {0.15f, 0.2f, 0.45f, 1}, Pattern::Checks},
    {"Hobo", {0.4f, 0.33f, 0.22f, 1}, {0.3f, 0.35f, 0.25f, 1}, Pattern::Speckles},
    {"Beachbabe", {0.2f, 0.7f, 0.85f, 1}, {1, 0.85f, 0.3f, 1}, Pattern::Speckles},
    {"Streetman", {0.3f, 0.45f, 0.3f, 1}, {0.15f, 0.15f, 0.15f, 1}, Pattern::Stripes},
    {"Cheerleader", {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.35f, 0.85f, 1}, Pattern::Bands},
    {"Grandma", {0.7f, 0.55f, 0.75f, 1}, {0.95f, 0.9f, 0.85f, 1}, Pattern::Speckles},
    {"Grandpa", {0.55f, 0.45f, 0.35f, 1}, {0.3f, 0.25f, 0.2f, 1}, Pattern::Checks},
    {"Nerd", {0.45f, 0.6f, 0.3f, 1}, {0.9f, 0.85f, 0.6f, 1}, Pattern::Checks},
    {"Prisoner", {1, 0.45f, 0.1f, 1}, {1, 0.6f, 0.3f, 1}, Pattern::Plain},
    {"Racer", {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.1f, 0.1f, 1}, Pattern::Checks},
    {"Runner", {0.1f, 0.8f, 0.45f, 1}, {0.95f, 0.95f, 0.95f, 1}, Pattern::Stripes},
    {"Shopkeeper", {0.2f, 0.4f, 0.7f, 1}, {0.95f, 0.95f, 0.95f, 1}, Pattern::Plain},
    {"Tourist", {0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.6f, 0.3f, 1}, Pattern::Speckles},
    {"Luchador", {0.1f, 0.25f, 0.8f, 1}, {0.95f, 0.8f, 0.1f, 1}, Pattern::Bands},
    {"Hippie", {0.8f, 0.4f, 0.7f, 1}, {0.3f, 0.8f, 0.4f, 1}, Pattern::Stripes},
    {"Emo", {0.05f, 0.05f, 0.07f, 1}, {0.6f, 0.1f, 0.35f, 1}, Pattern::Stripes},
    {"Clown", {0.95f, 0.2f, 0.2f, 1}, {0.2f, 0.45f, 0.95f, 1}, Pattern::Checks},
    {"Footballer", {0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.1f, 0.15f, 1}, Pattern::Stripes},
    {"Redneck", {0.3f, 0.45f, 0.75f, 1}, {0.7f, 0.15f, 0.12f, 1}, Pattern::Checks},
}};

// Maps 0..1 to 0..255, clamping first so that out-of-range colours cannot wrap. Adding 0.5 rounds
// to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(ls::clamp01(v) * 255 + 0.5f);
}

// A small tileable RGBA image; the material colour stays white so the pattern shows as made.
ls::TextureRef patternTexture(const SkinLook& look) {
    // The stripes repeat every 8 pixels and the checks every 16, and both divide 32, so the edges
    // meet when the image tiles. The row limits in the switch also assume this size.
    constexpr int n = 32;
    std::vector<std::uint8_t> px(n * n * 4);
    // An FNV-1a hash of the name, relying on unsigned wrap-around. Each skin gets its own
    // speckles, and the same ones on every run.
    std::uint32_t seed = 2166136261u;
    for (const char* c = look.name; *c; ++c) seed = (seed ^ std::uint8_t(*c)) * 16777619u;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            bool accent = false;
            switch (look.pattern) {
                case Pattern::Plain:
                    accent = y >= 28;
                    break;  // a thin trim
                case Pattern::Stripes:
                    // Columns 4 to 7 of every 8 take the accent: x = 5 gives 1, odd, and x = 9
                    // gives 2, even.
                    accent = (x / 4) % 2 == 1;
                    break;
                case Pattern::Bands:
                    accent = y >= 12 && y < 20;
                    break;
                case Pattern::Checks:
                    // Squares of 8 pixels: (9, 3) gives 1 + 0, the accent, while (9, 9) gives 1 +
                    // 1, the main colour.
                    accent = ((x / 8) + (y / 8)) % 2 == 1;
                    break;
                case Pattern::Speckles:
                    // One linear congruential step per pixel, in row order. The test uses the top
                    // byte because the low bits of such a generator repeat quickly; 48 of 256
                    // values pass, so about 19% of the pixels are speckled.
                    seed = seed * 1664525u + 1013904223u;
                    accent = (seed >> 24) < 48;
                    break;
            }
            const Color& c = accent ? look.accent : look.main;
            // Four bytes per pixel, row by row: x = 3, y = 2 starts at byte (2 * 32 + 3) * 4 =
            // 268.
            std::uint8_t* p = &px[std::size_t(y * n + x) * 4];
            p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = 255;
        }
    }
    return std::make_shared<ls::Texture>(std::string("skin_") + look.name, n, n, 4, px.data());
}

const std::array<ls::MaterialRef, kSkinCount>& materials() {
    // A function-local static is initialised once, on the first call, even if several threads
    // arrive together. The array is never resized, so references into it stay valid.
    static const std::array<ls::MaterialRef, kSkinCount> all = [] {
        std::array<ls::MaterialRef, kSkinCount> out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = ls::Material::make({1, 1, 1, 1});
            out[i]->name = std::string("_skin_") + kLooks[i].name;
            out[i]->mainTexture = patternTexture(kLooks[i]);
        }
        return out;
    }();
    return all;
}

}  // namespace

const char* skinName(int n) {
    // Skin 1 is index 0 and skin 34 is index 33. The assert vanishes in builds with NDEBUG, so
    // callers must keep n in range themselves.
    assert(n >= 1 && n <= kSkinCount);
    return kLooks[std::size_t(n - 1)].name;
}

// Returns a reference to the shared entry, so a change made through it shows on every rider
// wearing that skin. The first call pays for painting all the textures.
const ls::MaterialRef& skinMaterial(int n) {
    assert(n >= 1 && n <= kSkinCount);
    return materials()[std::size_t(n - 1)];
}

}  // namespace content
