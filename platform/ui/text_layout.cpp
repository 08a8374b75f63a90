// Line breaking and alignment. Lines break on '\n' and, with a wrap width, greedily at the last
// space or next to a CJK character (Chinese has no spaces to break at). Pen positions are
// snapped to whole pixels so text drawn at its layout size stays crisp.
#include <algorithm>
#include <cmath>

#include "platform/ui/glyphs.h"

namespace ls::text {

// Each byte that can't start or complete a sequence becomes one U+FFFD and decoding resumes at the
// very next byte, so bad input can't swallow valid text after it. A cut-off E4 BD gives two: the
// first byte wants three bytes, the second is a lone continuation byte.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point each length may encode, indexed by len. C0 80 decodes to 0, below
        // 0x80, so it is rejected as overlong; surrogates and values above 0x10FFFF fail too.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

namespace {

// The ranges also take in kana, Hangul syllables, CJK punctuation and full-width forms, so a line
// may break right before a mark such as U+3002.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// A copy of the glyph, not the atlas's own: a later glyph of the same text may clear the atlas
// and free it (build() then lays the text out again).
struct Item {
    char32_t cp;
    bool has;  // a font had the glyph
    detail::Glyph g;
    float x;    // pen position within the line
    float adv;  // the pen's advance over it
};
struct Line {
    std::vector<Item> items;
    float width = 0;  // without trailing spaces
};

// A tab is four spaces wide wherever it falls, with no tab stops; if there is no space glyph it
// takes 4 * 0.3 * px, which is 24 at px 20.
float advanceOf(char32_t cp, const detail::Glyph* g, int px, bool bold) {
    if (cp == '\t') {
        const detail::Glyph* space = detail::glyph(' ', px, bold);
        return 4 * (space ? space->advance : px * 0.3f);
    }
    return g ? g->advance : 0;
}

void finish(Line& line) {
    float w = 0;
    for (const Item& it : line.items)
        if (it.cp != ' ' && it.cp != '\t') w = std::max(w, it.x + it.g.advance);
    line.width = w;
}

std::vector<Line> breakLines(const std::u32string& cps, int px, bool bold, float wrap) {
    std::vector<Line> lines(1);
    float pen = 0;
    int breakAt = -1;  // index in the current line where it may be split
    for (char32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            finish(lines.back());
            lines.emplace_back();
            pen = 0, breakAt = -1;
            continue;
        }
        const detail::Glyph* g = cp == '\t' ? nullptr : detail::glyph(cp, px, bold);
        float adv = advanceOf(cp, g, px, bold);
        Line& line = lines.back();
        bool blank = cp == ' ' || cp == '\t';
        if (wrap > 0 && !blank && pen + (g ? g->advance : 0) > wrap && !line.items.empty()) {
            int split = isCjk(cp) ? int(line.items.size()) : breakAt;
            if (split <= 0) split = int(line.items.size());
            Line next;
            std::vector<Item> rest(line.items.begin() + split, line.items.end());
            line.items.resize(std::size_t(split));
            // The spaces the line broke at are dropped from the start of the next one.
            std::size_t skip = 0;
            while (skip < rest.size() && (rest[skip].cp == ' ' || rest[skip].cp == '\t')) ++skip;
            float shift = skip < rest.size() ? rest[skip].x : 0;
            for (std::size_t k = skip; k < rest.size(); ++k) {
                rest[k].x -= shift;
                next.items.push_back(rest[k]);
            }
            pen = next.items.empty() ? 0 : next.items.back().x + next.items.back().adv;
            finish(line);
            lines.push_back(std::move(next));
            breakAt = -1;
        }
        Line& cur = lines.back();
        if (blank)
            breakAt = int(cur.items.size()) + 1;
        else if (isCjk(cp))
            breakAt = int(cur.items.size());
        cur.items.push_back({cp, g != nullptr, g ? *g : detail::Glyph{}, pen, adv});
        pen += adv;
        if (isCjk(cp)) breakAt = int(cur.items.size());
    }
    finish(lines.back());
    return lines;
}

Layout build(const std::string& utf8, const LayoutParams& p) {
    Layout out;
    int px = std::max(1, int(std::lround(p.pixelSize)));
    bool bold = p.style == Style::Bold;
    std::u32string cps = decodeUtf8(utf8);
    std::uint64_t clears = detail::atlasClears();
    std::vector<Line> lines = breakLines(cps, px, bold, p.wrapWidth);
    if (detail::atlasClears() != clears) {
        clears = detail::atlasClears();
        lines = breakLines(cps, px, bold, p.wrapWidth);
    }
    // More glyphs than the atlas holds at once: the text is measured, not drawn.
    const bool drawable = detail::atlasClears() == clears;

    detail::LineMetrics m = detail::lineMetrics(px);
    float step = m.lineHeight * p.lineSpacing;
    float height = (m.ascender - m.descender) + step * float(lines.size() - 1);
    float width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    out.size = {width, height};
    out.lines = int(lines.size());

    int col = int(p.align) % 3, row = int(p.align) / 3;
    float top = row == 0   ? p.box.yMax()
                : row == 1 ? p.box.y + (p.box.h + height) * 0.5f
                           : p.box.y + height;
    float atlasH = float(detail::atlasHeight());
    float atlasW = float(atlas().width);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x0 = col == 0   ? p.box.x
                   : col == 1 ? p.box.x + (p.box.w - l.width) * 0.5f
                              : p.box.xMax() - l.width;
        x0 = std::round(x0);
        float baseline = std::round(top - m.ascender - step * float(li));
        for (const Item& it : l.items) {
            if (!drawable || !it.has || it.g.width == 0) continue;
            GlyphQuad q;
            q.screen = {x0 + std::round(it.x) + it.g.bearingX,
                        baseline + it.g.bearingY - float(it.g.height), float(it.g.width),
                        float(it.g.height)};
            q.uv = {float(it.g.atlasX) / atlasW, float(it.g.atlasY) / atlasH,
                    float(it.g.width) / atlasW, float(it.g.height) / atlasH};
            q.codepoint = it.cp;
            q.font = it.g.font;
            q.line = int(li);
            out.quads.push_back(q);
        }
    }
    out.atlasGeneration = atlas().generation;
    return out;
}

}  // namespace

Layout layout(const std::string& utf8, const LayoutParams& params) {
    return build(utf8, params);
}

// Box and alignment don't affect the size and stay at their defaults. Line spacing does too, so
// the height of several lines is the one for default spacing.
Vec2 measure(const std::string& utf8, float pixelSize, float wrapWidth, Style style) {
    LayoutParams p;
    p.pixelSize = pixelSize;
    p.wrapWidth = wrapWidth;
    p.style = style;
    return build(utf8, p).size;
}

}  // namespace ls::text
