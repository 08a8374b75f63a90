// 3D text: laid out once at a fixed raster size, then each glyph is scaled into world units.
#include "platform/ui.h"
#include "platform/ui/registry.h"

namespace ls::ui {
namespace {
constexpr float kRasterPixels = 64;  // sharp enough for a speedometer filling the screen's corner
constexpr int kDefaultFontSize = 13;
}  // namespace

void TextMesh::OnEnable() {
    detail::registry<TextMesh>().add(this);
}
void TextMesh::OnDisable() {
    detail::registry<TextMesh>().remove(this);
}

void drawTextMesh(const TextMesh& t, std::vector<WorldItem>& out) {
    if (t.text.empty()) return;
    text::Style style = t.fontStyle == FontStyle::Bold ? text::Style::Bold : text::Style::Normal;
    Vec2 size = text::measure(t.text, kRasterPixels, 0, style);
    int anchorCol = int(t.anchor) % 3, anchorRow = int(t.anchor) / 3;
    // The anchor places the block; the alignment places each line inside it.
    text::LayoutParams p;
    p.pixelSize = kRasterPixels;
    p.box = {-size.x * 0.5f * float(anchorCol), 0, size.x, 0};
    p.align = text::Align(anchorRow * 3 + int(t.alignment));
    p.lineSpacing = t.lineSpacing;
    p.style = style;
    text::Layout l = text::layout(t.text, p);

    float em = t.characterSize * float(t.fontSize > 0 ? t.fontSize : kDefaultFontSize) / 10.0f;
    float k = em / kRasterPixels;  // world units per raster pixel
    Mat4 toWorld = t.transform().localToWorld();
    for (const auto& q : l.quads) {
        Vec3 centre{(q.screen.x + q.screen.w * 0.5f) * k, (q.screen.y + q.screen.h * 0.5f) * k, 0};
        Mat4 local = glm::translate(Mat4(1.0f), centre) *
                     glm::scale(Mat4(1.0f), Vec3{q.screen.w * k, q.screen.h * k, 1});
        out.push_back({toWorld * local, q.uv, t.color, &t});
    }
}

}  // namespace ls::ui
