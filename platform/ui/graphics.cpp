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

// Screen pixels per canvas unit at this element (canvas scale times the scales above it).
float pixelsPerUnit(const RectTransform& rt) {
    float k = 1;
    if (Canvas* c = rt.canvas()) k = c->scaleFactor();
    for (const RectTransform* t = &rt; t && !t->gameObject().getComponent<Canvas>();
         t = t->parentRect())
        k *= std::fabs(t->transform().localScale().y);
    return k;
}

// Nine-slice: the border keeps its size in canvas units (one sprite pixel each), the middle
// stretches; a rectangle smaller than the borders shrinks them evenly.
void sliced(DrawList& out, Rect r, const SpriteRegion& s, float ppu, Color c,
            const Component* src) {
    float bx = std::min(s.border * ppu, r.w / 2), by = std::min(s.border * ppu, r.h / 2);
    float ub = s.uv.w * float(s.border) / float(s.width),
          vb = s.uv.h * float(s.border) / float(s.height);
    float xs[4] = {r.x, r.x + bx, r.xMax() - bx, r.xMax()};
    float ys[4] = {r.yMax(), r.yMax() - by, r.y + by, r.y};  // top to bottom, like the rows
    float us[4] = {s.uv.x, s.uv.x + ub, s.uv.xMax() - ub, s.uv.xMax()};
    float vs[4] = {s.uv.y, s.uv.y + vb, s.uv.yMax() - vb, s.uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect q{xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]};
            if (q.w <= 0 || q.h <= 0) continue;
            Rect uv{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
            if (i == 1 && j == 1 && s.middle)
                out.add(q, uv, Atlas::None, mul(c, *s.middle), src);  // most of a panel's pixels
            else
                out.add(q, uv, Atlas::Sprites, c, src);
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
        sliced(out, r, s, pixelsPerUnit(*rt), c, this);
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
    p.pixelSize = float(fontSize) * pixelsPerUnit(*rt);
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
