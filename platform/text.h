// Text: fonts, a glyph atlas and string layout (FreeType and fontconfig behind it).
//
// Rules of use:
// - Fonts are found on first use: DejaVu Sans (regular and bold) for Latin text and a CJK font
//   (WenQuanYi Micro Hei preferred) for Chinese. A missing font is a logged line; text then
//   lays out with whatever font exists, and with no font at all layout() returns no quads.
//   Each code point uses the first font that has it (Latin, then CJK); otherwise the Latin
//   font's missing-glyph box.
// - Strings are UTF-8; malformed bytes read as U+FFFD.
// - The atlas is one single-channel (coverage) image that grows as glyphs are needed. Its
//   version changes whenever its pixels change; its generation changes whenever earlier UVs
//   become invalid (it grew or was cleared). A Layout's UVs are valid for the atlas generation
//   it records.
// - Everything here runs on the main thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mathx.h"
#include "platform/rect.h"

namespace ls::text {

enum class Align {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class Style { Normal, Bold };

// Which font a glyph came from.
enum class FontKind { Latin, LatinBold, Cjk, None };

struct LayoutParams {
    float pixelSize = 16;  // em size in pixels
    Align align = Align::UpperLeft;
    Rect box;               // the area to align in (pixels, y up)
    float wrapWidth = 0;    // > 0: break lines at spaces (or anywhere in CJK) to fit
    float lineSpacing = 1;  // multiple of the font's line height
    Style style = Style::Normal;
    bool operator==(const LayoutParams&) const = default;
};

struct GlyphQuad {
    Rect screen;  // pixels, y up
    Rect uv;      // in the atlas, see platform/rect.h
    char32_t codepoint = 0;
    FontKind font = FontKind::None;
    int line = 0;
};

struct Layout {
    std::vector<GlyphQuad> quads;  // only glyphs with ink (no quads for spaces)
    Vec2 size{0, 0};               // width of the widest line, height of all lines
    int lines = 0;
    std::uint64_t atlasGeneration = 0;
};

Layout layout(const std::string& utf8, const LayoutParams& params);
// Width and height the text would take (no wrapping unless wrapWidth > 0).
Vec2 measure(const std::string& utf8, float pixelSize, float wrapWidth = 0,
             Style style = Style::Normal);

struct AtlasView {
    int width = 0, height = 0;
    int channels = 1;
    const std::uint8_t* pixels = nullptr;  // width * height * channels, row 0 first; valid
                                           // until the next layout() or measure()
    std::uint64_t version = 0;
    std::uint64_t generation = 0;
};
AtlasView atlas();

// Font discovery, for diagnostics and tests.
bool hasFont(FontKind kind);
std::string fontPath(FontKind kind);  // "" when missing
// Overrides the fonts fontconfig would find (tests: "" or a bad path makes a font missing).
// Drops every glyph, so the atlas generation changes.
void setFontPaths(const std::string& latin, const std::string& latinBold, const std::string& cjk);
// Back to fontconfig's choices.
void resetFonts();

std::u32string decodeUtf8(const std::string& s);

}  // namespace ls::text
