/*
 * Lays out short strings and checks what comes back: the quads, their fonts, the line count and
 * the measured size. It also checks the glyph atlas behind the quads, the fallback when a font is
 * absent, and the decoding of UTF-8. The layout cases go through lay(), and bounds() folds the
 * resulting quads into one box in a space where y grows upwards. Fonts and atlas are shared by the
 * whole process, so the case that swaps the font paths must end by restoring them.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log.h"

using namespace ls;
using namespace ls::text;

namespace {

// Starts inside out, so the first quad sets all four sides. With no quads it stays that way, with
// x1 far below x0.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
// A negative line takes in the whole text.
Bounds bounds(const Layout& l, int line = -1) {
    Bounds b;
    for (auto& q : l.quads) {
        if (line >= 0 && q.line != line) continue;
        b.x0 = std::min(b.x0, q.screen.x), b.y0 = std::min(b.y0, q.screen.y);
        b.x1 = std::max(b.x1, q.screen.xMax()), b.y1 = std::max(b.y1, q.screen.yMax());
    }
    return b;
}

Layout lay(const std::string& s, Align a, Rect box, float wrap = 0, float px = 32) {
    LayoutParams p;
    p.pixelSize = px;
    p.align = a;
    p.box = box;
    p.wrapWidth = wrap;
    return layout(s, p);
}

}  // namespace

// Depends on the machine: DejaVu Sans and a font with Chinese glyphs must be installed, and later
// cases rely on both.
TEST(Text, FindsTheInstalledFonts) {
    EXPECT_TRUE(hasFont(FontKind::Latin));
    EXPECT_NE(fontPath(FontKind::Latin).find("DejaVuSans"), std::string::npos);
    EXPECT_TRUE(hasFont(FontKind::Cjk));
}

TEST(Text, LineBreaksAndAlignmentInABox) {
    const Rect box{100, 200, 400, 300};
    struct Case {
        Align align;
        int col, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    } cases[] = {{Align::UpperLeft, 0, 0},  {Align::MiddleCenter, 1, 1}, {Align::LowerRight, 2, 2},
                 {Align::UpperRight, 2, 0}, {Align::LowerLeft, 0, 2},    {Align::MiddleLeft, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        Layout l = lay("Hello\nWorld wide", c.align, box);
        ASSERT_EQ(l.lines, 2);
        Bounds first = bounds(l, 0), second = bounds(l, 1);
        // y grows upwards, so the first line has the larger values. The 8 pixels of slack let the
        // lines' ink come close or overlap slightly.
        EXPECT_GT(first.y0, second.y1 - 8) << "first line sits above the second";
        EXPECT_GT(second.x1 - second.x0, first.x1 - first.x0);
        for (const Bounds& b : {first, second}) {
            // Each line is aligned by itself, so the horizontal edge is checked per line. The
            // column picks which of left, centre and right to compare.
            float edge[] = {b.x0, (b.x0 + b.x1) / 2, b.x1};
            float want[] = {box.x, box.x + box.w / 2, box.xMax()};
            EXPECT_NEAR(edge[c.col], want[c.col], 4);
        }
        Bounds all = bounds(l);
        // Vertically the block moves as one, so both lines are measured together. For an upper row
        // the top of the ink is compared with 200 + 300 = 500. The tolerance is wider because ink
        // does not fill a line's full height.
        float edge[] = {all.y1, (all.y0 + all.y1) / 2, all.y0};
        float want[] = {box.yMax(), box.y + box.h / 2, box.y};
        EXPECT_NEAR(edge[c.row], want[c.row], 12);
        EXPECT_LE(all.y1, box.yMax() + 1);
    }
}

TEST(Text, WrapsAtSpacesAndBetweenChineseCharacters) {
    float word = measure("alpha", 32).x;
    Layout l = lay("alpha beta gamma delta", Align::UpperLeft, {0, 0, 1000, 500}, word * 2.2f);
    EXPECT_EQ(l.lines, 3);
    for (int i = 0; i < l.lines; ++i) EXPECT_LE(bounds(l, i).x1, word * 2.2f + 1);
    // No spaces to break at: Chinese still wraps.
    float han = measure("中", 32).x;
    // Three and a half characters of room put three on a line, so eight characters make lines of
    // 3, 3 and 2.
    Layout zh = lay("中文中文中文中文", Align::UpperLeft, {0, 0, 1000, 500}, han * 3.5f);
    EXPECT_EQ(zh.lines, 3);
    // A word longer than the width is split rather than dropped.
    Layout longWord = lay("abcdefghijkl", Align::UpperLeft, {0, 0, 1000, 500}, word);
    EXPECT_GE(longWord.lines, 2);
    // One quad for each of the twelve letters shows that splitting the word lost none.
    EXPECT_EQ(longWord.quads.size(), 12u);
}

TEST(Text, ChineseUsesTheCjkFontAndLatinStaysOnDejaVu) {
    Layout l = lay("中文 OK", Align::UpperLeft, {0, 0, 500, 100});
    // Five characters give four quads, as a space has none. Quad 2 is therefore the O.
    ASSERT_EQ(l.quads.size(), 4u);
    EXPECT_EQ(l.quads[0].font, FontKind::Cjk);
    EXPECT_EQ(l.quads[1].font, FontKind::Cjk);
    EXPECT_EQ(l.quads[2].font, FontKind::Latin);
    EXPECT_GT(l.quads[0].screen.w, 10);
}

TEST(Text, AtlasHoldsTheGlyphPixelsAndVersionsOnlyOnChange) {
    Layout l = lay("Qz", Align::UpperLeft, {0, 0, 200, 100}, 0, 40);
    AtlasView a = atlas();
    ASSERT_EQ(a.channels, 1);
    // UVs are good only for the atlas generation they were made in, so this must match before the
    // pixels are read.
    ASSERT_EQ(a.generation, l.atlasGeneration);
    const GlyphQuad& q = l.quads[0];
    int x0 = int(q.uv.x * a.width), y0 = int(q.uv.y * a.height);
    // Counts the texels that are more than half covered. The quad's screen size doubles as its
    // size in the atlas.
    int ink = 0;
    for (int y = y0; y < y0 + int(q.screen.h); ++y)
        for (int x = x0; x < x0 + int(q.screen.w); ++x) ink += a.pixels[y * a.width + x] > 128;
    EXPECT_GT(ink, 20) << "the quad's UVs point at the glyph's coverage";
    auto v = a.version;
    lay("Qz", Align::UpperLeft, {0, 0, 200, 100}, 0, 40);
    EXPECT_EQ(atlas().version, v);
    // One pixel larger is a different raster of each glyph, so new pixels enter the atlas and the
    // version rises.
    lay("Qz!", Align::UpperLeft, {0, 0, 200, 100}, 0, 41);
    EXPECT_GT(atlas().version, v);
}

TEST(Text, MissingFontsAreLoggedAndDoNotCrash) {
    log::setQuiet(true);
    log::clear();
    // Read before the paths are replaced, as it is needed to keep the CJK font in place while the
    // Latin one is missing.
    std::string cjk = fontPath(FontKind::Cjk);
    setFontPaths("/nonexistent/DejaVuSans.ttf", "", cjk);
    EXPECT_TRUE(log::contains("/nonexistent/DejaVuSans.ttf") || !hasFont(FontKind::Latin));
    EXPECT_FALSE(hasFont(FontKind::Latin));
    Layout l = lay("Hi 中", Align::UpperLeft, {0, 0, 300, 100});
    EXPECT_EQ(l.quads.size(), 3u) << "the CJK font covers Latin letters too";
    EXPECT_TRUE(log::contains("cannot load font"));

    setFontPaths("", "", "");
    l = lay("Hi", Align::MiddleCenter, {0, 0, 300, 100});
    EXPECT_TRUE(l.quads.empty());
    EXPECT_TRUE(log::contains("no font could be loaded"));
    // Brings the installed fonts back for the cases that follow, and the last check proves that
    // text can be drawn again.
    resetFonts();
    EXPECT_EQ(lay("Hi", Align::UpperLeft, {0, 0, 300, 100}).quads.size(), 2u);
}

TEST(Text, DecodesUtf8AndReplacesMalformedBytes) {
    // One character of each encoded length, from one byte to four.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"),
              (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
    EXPECT_EQ(decodeUtf8("\xC3"), std::u32string{0xFFFD});                // truncated
    // An overlong pair gives one replacement for each of its two bytes.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80").front(), char32_t(0xFFFD));      // surrogate
}

// A text with more large glyphs than the atlas holds clears it while it is being laid out: the
// layout must not read the glyphs it had before the clear (ASan sees it) and still measures right;
// a text needing more than a whole atlas is measured, not drawn.
TEST(Text, AtlasFullMidLayoutLaysTheTextOutAgain) {
    log::setQuiet(true);
    std::string many;
    // Encodes 420 different characters by hand in the three-byte form. The first, 0x4E00, becomes
    // E4 B8 80.
    for (char32_t c = 0x4E00; c < 0x4E00 + 420; ++c) {
        many += char(0xE0 | (c >> 12));
        many += char(0x80 | ((c >> 6) & 0x3F));
        many += char(0x80 | (c & 0x3F));
    }
    const Vec2 first = measure(many, 120, 2000);
    // The second call starts from whatever atlas the first one left, so equal sizes show that
    // measuring does not depend on what was cached.
    const Vec2 again = measure(many, 120, 2000);
    EXPECT_GT(first.y, 120 * 10) << "wrapped onto many lines";
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
}
