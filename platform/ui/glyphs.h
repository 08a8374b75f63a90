// Internal to the text facility: the glyph cache over FreeType and the atlas it fills.
#pragma once
#include <cstdint>
#include <string>

#include "platform/text.h"

namespace ls::text::detail {

struct Glyph {
    int atlasX = 0, atlasY = 0, width = 0, height = 0;  // pixels in the atlas; 0 size: no ink
    float bearingX = 0, bearingY = 0;  // pen to bitmap's left edge, baseline to its top
    float advance = 0;
    FontKind font = FontKind::None;
};

struct LineMetrics {
    float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
};

// The glyph of a code point at an integer pixel size, rendered into the atlas on first use.
// Null when no font can be loaded at all. The pointer stays valid until the atlas is cleared
// (its generation changes with a clear, so callers compare generations around a lookup).
const Glyph* glyph(char32_t cp, int pixelSize, bool bold);
LineMetrics lineMetrics(int pixelSize);
int atlasHeight();
std::uint64_t atlasClears();

// Fontconfig's choices; "" when it finds nothing suitable (logged).
std::string findLatinFont(bool bold);
std::string findCjkFont();

}  // namespace ls::text::detail
