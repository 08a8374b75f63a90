// Glyphs from FreeType, packed into one coverage atlas on shelves. The atlas keeps a fixed
// width and doubles its height when full, so glyphs already in it never move; only once it
// hits the size cap is it cleared and refilled.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/shelf.h"

namespace ls::text {
namespace detail {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1;
constexpr int kMaxPixelSize = 512;

struct Face {
    FT_Face face = nullptr;
    std::string path;
    // Set on the first attempt, so a null face with tried set means a failure that is not repeated
    // until dropFaces().
    bool tried = false;
};

struct State {
    FT_Library lib = nullptr;
    bool libTried = false;
    Face faces[3];  // Latin, LatinBold, Cjk
    bool overridden = false;
    std::string overridePaths[3];
    bool loggedNoFont = false;

    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kAtlasWidth * kAtlasStartHeight);
    ui::detail::ShelfPacker packer{kAtlasWidth, kAtlasStartHeight, kAtlasMaxHeight, kPad};
    // version changes with the pixels, generation when the atlas height changes or it is cleared,
    // so stored UVs are stale, and clears only when Glyph pointers die.
    std::uint64_t version = 1, generation = 1, clears = 0;
};

State& st() {
    static State s;
    return s;
}

FT_Library library() {
    State& s = st();
    if (!s.libTried) {
        s.libTried = true;
        if (FT_Init_FreeType(&s.lib) != 0) {
            s.lib = nullptr;
            log::error("text: FreeType failed to start; no text will be drawn");
        }
    }
    return s.lib;
}

FT_Face face(FontKind kind) {
    State& s = st();
    int i = static_cast<int>(kind);
    if (i < 0 || i > 2) return nullptr;
    Face& f = s.faces[i];
    if (f.tried) return f.face;
    f.tried = true;
    // An override replaces discovery completely: an empty override path leaves that face null and
    // does not fall back to fontconfig.
    if (s.overridden)
        f.path = s.overridePaths[i];
    else
        f.path = kind == FontKind::Cjk ? findCjkFont() : findLatinFont(kind == FontKind::LatinBold);
    // The library() call also fills s.lib, which the next line uses, so it has to come first.
    if (f.path.empty() || !library()) return nullptr;
    if (FT_New_Face(s.lib, f.path.c_str(), 0, &f.face) != 0) {
        f.face = nullptr;
        log::warn("text: cannot load font " + f.path);
    }
    return f.face;
}

void dropFaces() {
    State& s = st();
    for (Face& f : s.faces) {
        if (f.face) FT_Done_Face(f.face);
        // Resetting the whole entry clears tried, so the next face() call opens the font again.
        // Cached glyphs are not touched here; the callers follow up with clearAtlas().
        f = Face{};
    }
    s.loggedNoFont = false;
}

void clearAtlas() {
    State& s = st();
    // Every pointer handed out by glyph() dangles after this, which callers can detect through
    // atlasClears().
    s.glyphs.clear();
    s.packer = ui::detail::ShelfPacker{kAtlasWidth, kAtlasStartHeight, kAtlasMaxHeight, kPad};
    s.pixels.assign(std::size_t(kAtlasWidth) * kAtlasStartHeight, 0);
    ++s.version, ++s.generation, ++s.clears;
}

bool place(int w, int h, int& x, int& y) {
    State& s = st();
    int before = s.packer.height;
    if (!s.packer.place(w, h, x, y)) return false;
    if (s.packer.height != before) {
        // The width is fixed, so growing only appends rows and packed glyphs keep their pixel
        // positions. Their UVs still change, as those are fractions of the height, hence the new
        // generation.
        s.pixels.resize(std::size_t(kAtlasWidth) * s.packer.height, 0);
        ++s.generation;
    }
    return true;
}

FontKind pickFont(char32_t cp, bool bold, FT_UInt& index) {
    FontKind latin = FontKind::Latin;
    if (bold && face(FontKind::LatinBold)) latin = FontKind::LatinBold;
    // The Latin face comes first, so a character that both fonts contain is drawn from it.
    // FreeType returns index 0 for a character the face lacks, which moves the search on to the
    // CJK face.
    for (FontKind k : {latin, FontKind::Cjk}) {
        if (FT_Face f = face(k)) {
            index = FT_Get_Char_Index(f, cp);
            if (index) return k;
        }
    }
    index = 0;  // the missing-glyph box of whichever font exists
    for (FontKind k : {latin, FontKind::Cjk})
        if (face(k)) return k;
    return FontKind::None;
}

}  // namespace

const Glyph* glyph(char32_t cp, int pixelSize, bool bold) {
    State& s = st();
    // Also keeps the size inside its field of the cache key below.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    FT_UInt index = 0;
    FontKind kind = pickFont(cp, bold, index);
    if (kind == FontKind::None) {
        if (!s.loggedNoFont) log::error("text: no font could be loaded; text is not drawn");
        s.loggedNoFont = true;
        return nullptr;
    }
    // Bold without a bold face is synthesized, so it needs its own cache entry.
    bool synthBold = bold && kind != FontKind::LatinBold;
    // Bit 0 holds the synthetic bold flag, the bits from 1 the font, from 4 the size (at most 512,
    // so well below bit 24) and from 24 the glyph index. Using the index and not the code point
    // lets all characters missing from a face share one box per size and style.
    std::uint64_t key = (std::uint64_t(index) << 24) | (std::uint64_t(pixelSize) << 4) |
                        (std::uint64_t(kind) << 1) | std::uint64_t(synthBold);
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return &it->second;

    FT_Face f = face(kind);
    Glyph g;
    g.font = kind;
    if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize)) != 0 ||
        FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0) {
        // A failed glyph is cached with no size and no advance, so the load is not tried again on
        // every lookup.
        return &s.glyphs.emplace(key, g).first->second;
    }
    // Has to come before rendering, since it thickens the outline that the bitmap is made from.
    if (synthBold) FT_GlyphSlot_Embolden(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return &s.glyphs.emplace(key, g).first->second;
    const FT_Bitmap& bm = f->glyph->bitmap;
    // FreeType gives the advance in 64ths of a pixel, so 640 means 10 pixels.
    g.advance = float(f->glyph->advance.x) / 64.0f;
    g.bearingX = float(f->glyph->bitmap_left);
    g.bearingY = float(f->glyph->bitmap_top);
    int w = int(bm.width), h = int(bm.rows);
    // A space has an advance but no bitmap; it skips the atlas and is cached with zero size.
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!place(w, h, x, y)) {
            log::warn("text: glyph atlas full, starting it again");
            // Empties the glyph map as well, so this glyph becomes the first entry of the new
            // atlas. The rendered bitmap lives in the FreeType face and survives the clear. If the
            // second attempt fails too, the glyph is cached without ink but keeps its advance.
            clearAtlas();
            if (!place(w, h, x, y)) return &s.glyphs.emplace(key, g).first->second;
        }
        // Copied row by row because the rows are pitch bytes apart in the bitmap, which may be
        // more than its width, and kAtlasWidth bytes apart in the atlas.
        for (int row = 0; row < h; ++row)
            std::memcpy(&s.pixels[std::size_t(y + row) * kAtlasWidth + x],
                        bm.buffer + std::ptrdiff_t(row) * bm.pitch, std::size_t(w));
        g.atlasX = x, g.atlasY = y, g.width = w, g.height = h;
        ++s.version;
    }
    // An unordered_map keeps its elements in place when it rehashes, so pointers returned earlier
    // survive this insertion.
    return &s.glyphs.emplace(key, g).first->second;
}

LineMetrics lineMetrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    LineMetrics m;
    FT_Face f = face(FontKind::Latin);
    if (!f) f = face(FontKind::Cjk);
    if (!f || FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize)) != 0) {
        // Without a usable face the metrics are estimated from the size, so layout still gets
        // sensible lines: 20 pixels gives 16 above the baseline, 4 below and a line height of 20.
        m.ascender = pixelSize * 0.8f, m.descender = -pixelSize * 0.2f, m.lineHeight = pixelSize;
        return m;
    }
    m.ascender = float(f->size->metrics.ascender) / 64.0f;
    m.descender = float(f->size->metrics.descender) / 64.0f;
    m.lineHeight = float(f->size->metrics.height) / 64.0f;
    return m;
}

int atlasHeight() {
    return st().packer.height;
}
std::uint64_t atlasClears() {
    return st().clears;
}

}  // namespace detail

AtlasView atlas() {
    auto& s = detail::st();
    // The pixel pointer goes stale when the atlas grows, as the resize may move the buffer, so
    // fetch a new view after glyph lookups.
    return {detail::kAtlasWidth, s.packer.height, 1, s.pixels.data(), s.version, s.generation};
}

bool hasFont(FontKind kind) {
    // Loads the font if it has not been tried yet, so the first call can be slow.
    return detail::face(kind) != nullptr;
}

std::string fontPath(FontKind kind) {
    // face() runs first because it is what fills in the path; a path whose font failed to load is
    // reported as empty.
    return detail::face(kind) ? detail::st().faces[int(kind)].path : "";
}

void setFontPaths(const std::string& latin, const std::string& latinBold, const std::string& cjk) {
    auto& s = detail::st();
    detail::dropFaces();
    s.overridden = true;
    s.overridePaths[0] = latin, s.overridePaths[1] = latinBold, s.overridePaths[2] = cjk;
    // Cached glyphs are keyed by glyph indices of the old fonts, which mean other characters in
    // the new ones, so they must go. The new files are opened on the next lookup.
    detail::clearAtlas();
}

void resetFonts() {
    auto& s = detail::st();
    detail::dropFaces();
    // With the faces dropped and the override off, the next lookup goes through fontconfig again.
    s.overridden = false;
    detail::clearAtlas();
}

}  // namespace ls::text
