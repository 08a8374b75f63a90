// Images and texts turned into quads. Texts lay out at their on-screen pixel size (font size
// times the canvas scale), so glyphs are rasterised for the size they are shown at.
#include <algorithm>

#include "platform/render.h"
#include "platform/ui.h"

namespace ls::ui {
namespace {

Color mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Nine-slice: the border keeps its size in canvas units (one sprite pixel each), the middle
// stretches; a rectangle smaller than the borders shrinks them evenly. Where the sprite is plain
// (its middle, and the inner part of its edges when they carry on the middle's colour) the
// pieces are plain colour, which the rasteriser fills far faster than sampled texels; they go
// after the textured pieces, so each kind is one run of quads.
void sliced(DrawList& out, Rect r, const SpriteRegion& s, float ppu, Color c,
            const Component* src) {
    float bx = std::min(s.border * ppu, r.w / 2), by = std::min(s.border * ppu, r.h / 2);
    float ub = s.uv.w * float(s.border) / float(s.width),
          vb = s.uv.h * float(s.border) / float(s.height);
    float xs[4] = {r.x, r.x + bx, r.xMax() - bx, r.xMax()};
    float ys[4] = {r.yMax(), r.yMax() - by, r.y + by, r.y};  // top to bottom, like the rows
    float us[4] = {s.uv.x, s.uv.x + ub, s.uv.xMax() - ub, s.uv.xMax()};
    float vs[4] = {s.uv.y, s.uv.y + vb, s.uv.yMax() - vb, s.uv.yMax()};
    const bool plainMiddle = s.middle.has_value();
    const Color plain = plainMiddle ? mul(c, *s.middle) : c;
    // Piece (i, j) between fractions a and b of its extent, measured from its outer side (the
    // whole piece is 0 to 1): the screen rectangle and its texture coordinates.
    auto part = [&](int i, int j, float a, float b, Rect& q, Rect& uv) {
        float x0 = xs[i], x1 = xs[i + 1], top = ys[j], bottom = ys[j + 1];
        float u0 = us[i], u1 = us[i + 1], vTop = vs[j], vBottom = vs[j + 1];
        // Moves an outer and an inner bound (and their texture coordinates alike) to a and b.
        auto cut = [&](float& outer, float& inner) {
            float o = outer, n = inner;
            outer = o + (n - o) * a, inner = o + (n - o) * b;
        };
        if (i == 1 && j == 0) cut(top, bottom), cut(vTop, vBottom);
        if (i == 1 && j == 2) cut(bottom, top), cut(vBottom, vTop);
        if (j == 1 && i == 0) cut(x0, x1), cut(u0, u1);
        if (j == 1 && i == 2) cut(x1, x0), cut(u1, u0);
        q = {x0, bottom, x1 - x0, top - bottom};
        uv = {u0, vTop, u1 - u0, vBottom - vTop};
    };
    for (int pass = 0; pass < 2; ++pass) {
        const bool plainPass = pass == 1;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] - xs[i] <= 0 || ys[j] - ys[j + 1] <= 0) continue;
                bool corner = i != 1 && j != 1, middle = i == 1 && j == 1;
                float split = 1;  // fraction of the piece from its outer side that is textured
                if (middle) split = plainMiddle ? 0 : 1;
                if (!corner && !middle && plainMiddle) {
                    int side = j == 0 ? 0 : j == 2 ? 1 : i == 0 ? 2 : 3;
                    split = float(s.edgeTextured[side]) / float(s.border);
                }
                float a = plainPass ? split : 0, b = plainPass ? 1 : split;
                if (b - a <= 0) continue;
                Rect q, uv;
                part(i, j, a, b, q, uv);
                if (q.w <= 0 || q.h <= 0) continue;
                if (plainPass)
                    out.add(q, uv, Atlas::None, plain, src);
                else
                    out.add(q, uv, Atlas::Sprites, c, src);
            }
    }
}

}  // namespace

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    return mul(color, tint_);
}

void Image::draw(DrawList& out) const {
    RectTransform* rt = rectTransform();
    float fill = clamp01(fillAmount);
    if (!rt || fill <= 0) return;
    Rect r = rt->screenRect();
    Color c = drawColor();
    if (texture) {
        out.add(r, {0, 0, 1, 1}, Atlas::Own, c, this);
        out.items.back().texture = texture->id();
        return;
    }
    SpriteRegion s = ui::sprite(sprite);
    const Atlas atlas = s.plain ? Atlas::None : Atlas::Sprites;
    if (s.border > 0 && fill >= 1) {
        sliced(out, r, s, rt->pixelsPerUnit(), c, this);
        return;
    }
    if (fill >= 1) {
        out.add(r, s.uv, atlas, c, this, &s);  // only inside the sprite's outline
        return;
    }
    Rect uv = s.uv;
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 1) r.x += r.w * (1 - fill), uv.x += uv.w * (1 - fill);
        r.w *= fill, uv.w *= fill;
    } else {
        // Screen y runs up, sprite rows run down: the bottom of the rectangle is the
        // sprite's last rows.
        if (fillOrigin == 1)
            r.y += r.h * (1 - fill);
        else
            uv.y += uv.h * (1 - fill);
        r.h *= fill, uv.h *= fill;
    }
    out.add(r, uv, atlas, c, this);
}

Vec2 Text::preferredSize() const {
    return text::measure(text, float(fontSize), 0,
                         fontStyle == FontStyle::Bold ? text::Style::Bold : text::Style::Normal);
}

void Text::draw(DrawList& out) const {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Rect r = rt->screenRect();
    text::LayoutParams p;
    p.pixelSize = float(fontSize) * rt->pixelsPerUnit();
    p.align = alignment;
    p.box = r;
    p.wrapWidth = wrap ? r.w : 0;
    p.lineSpacing = lineSpacing;
    p.style = fontStyle == FontStyle::Bold ? text::Style::Bold : text::Style::Normal;
    if (!cache_.valid || cache_.text != text || !(cache_.params == p) ||
        cache_.layout.atlasGeneration != text::atlas().generation) {
        cache_.text = text;
        cache_.params = p;
        cache_.layout = text::layout(text, p);
        cache_.valid = true;
    }
    Color c = drawColor();
    for (const auto& q : cache_.layout.quads) out.add(q.screen, q.uv, Atlas::Text, c, this);
}

}  // namespace ls::ui
