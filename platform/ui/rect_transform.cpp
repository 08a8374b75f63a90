// Anchored placement. Rectangles are worked out in screen pixels from the canvas down: an
// element's offsets (anchoredPosition, sizeDelta) are in its parent's units, which are canvas
// units times every scale between the canvas and the parent.
#include <cmath>

#include "platform/device.h"
#include "platform/ui.h"
#include "platform/ui/registry.h"

namespace ls::ui {
namespace {

Vec2 screenSize() {
    return {float(device::screenWidth()), float(device::screenHeight())};
}

Vec2 scaleXY(const Transform& t) {
    return {t.localScale().x, t.localScale().y};
}

}  // namespace

// ------------------------------------------------------------------ RectTransform
void RectTransform::stretch() {
    // Anchors on the parent's corners with zero offsets fill the parent. The pivot needs no reset,
    // since at scale 1 it cancels out in screenRect().
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

RectTransform* RectTransform::parentRect() const {
    // Looks at the direct parent only; a parent without a RectTransform gives null, and
    // screenRect() then places the element against the whole screen.
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    // Starts at the element itself, so a canvas object finds its own Canvas, and with nested
    // canvases the nearest one wins.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::screenRect() const {
    if (gameObject().getComponent<Canvas>()) return {0, 0, screenSize().x, screenSize().y};
    RectTransform* parent = parentRect();
    Rect p = parent ? parent->screenRect() : Rect{0, 0, screenSize().x, screenSize().y};
    // Pixels per unit of the parent's space.
    Vec2 k{1, 1};
    if (Canvas* c = canvas()) k = Vec2(c->scaleFactor());
    for (RectTransform* r = parent; r && !r->gameObject().getComponent<Canvas>();
         r = r->parentRect())
        k *= scaleXY(r->transform()) * r->contentScale;

    Vec2 pmin{p.x, p.y}, psize{p.w, p.h};
    Vec2 amin = pmin + anchorMin * psize;
    Vec2 amax = pmin + anchorMax * psize;
    Vec2 size = (amax - amin) + sizeDelta * k;
    Vec2 pivotAt = amin + (amax - amin) * pivot + anchoredPosition * k;
    size *= scaleXY(transform());
    Vec2 min = pivotAt - size * pivot;
    // A negative size (a flipped scale) still hit-tests and draws as a positive rectangle.
    Rect r{min.x, min.y, size.x, size.y};
    if (r.w < 0) r.x += r.w, r.w = -r.w;
    if (r.h < 0) r.y += r.h, r.h = -r.h;
    return r;
}

Vec2 RectTransform::size() const {
    Rect r = screenRect();
    Vec2 k{1, 1};
    if (Canvas* c = canvas()) k = Vec2(c->scaleFactor());
    for (const RectTransform* t = this; t && !t->gameObject().getComponent<Canvas>();
         t = t->parentRect())
        k *= glm::abs(scaleXY(t->transform())) * (t == this ? 1 : t->contentScale);
    return {k.x != 0 ? r.w / k.x : 0, k.y != 0 ? r.h / k.y : 0};
}

float RectTransform::pixelsPerUnit() const {
    float k = 1;
    if (Canvas* c = canvas()) k = c->scaleFactor();
    for (const RectTransform* t = this; t && !t->gameObject().getComponent<Canvas>();
         t = t->parentRect())
        k *= std::fabs(t->transform().localScale().y) * (t == this ? 1 : t->contentScale);
    return k;
}

// ------------------------------------------------------------------ Canvas and its scaler
void Canvas::Awake() {
    static std::uint64_t next = 1;
    created_ = next++;
}

void Canvas::OnEnable() {
    detail::registry<Canvas>().add(this);
}
void Canvas::OnDisable() {
    detail::registry<Canvas>().remove(this);
}

float Canvas::scaleFactor() const {
    // A disabled scaler counts as no scaler, leaving one canvas unit per screen pixel.
    if (auto* s = gameObject().getComponent<CanvasScaler>(); s && s->enabled())
        return s->scaleFactorFor(screenSize());
    return 1;
}

Vec2 Canvas::size() const {
    float f = scaleFactor();
    return f > 0 ? screenSize() / f : screenSize();
}

void CanvasScaler::setScaleWithScreenSize(Vec2 reference, float match) {
    uiScaleMode = ScaleMode::ScaleWithScreenSize;
    referenceResolution = reference;
    matchWidthOrHeight = match;
}

float CanvasScaler::scaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    return scaleWithScreenSize(screen, referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::scaleWithScreenSize(Vec2 screen, Vec2 reference, float match) {
    // The logarithms below need positive ratios, so an empty screen or reference gives a neutral
    // scale.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // Blending logarithms makes doubling and halving cancel out. Width ratio 2 and height ratio
    // 0.5 at match 0.5 give logs 1 and -1, mean 0 and scale 1, where a plain average would give
    // 1.25.
    return std::exp2(lerp(logW, logH, match));
}

// ------------------------------------------------------------------ building in code
GameObject* createCanvas(World& w, const std::string& name, Vec2 referenceResolution,
                         float matchWidthOrHeight, int sortingOrder) {
    GameObject* o = w.create(name);
    o->layer = 5;  // "UI"
    o->addComponent<RectTransform>()->stretch();
    auto* scaler = o->addComponent<CanvasScaler>();
    scaler->setScaleWithScreenSize(referenceResolution, matchWidthOrHeight);
    o->addComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
}

GameObject* createElement(GameObject& parent, const std::string& name, Vec2 anchorMin,
                          Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta, Vec2 pivot) {
    // Created as a child of the parent, so the anchors are fractions of the parent's rectangle and
    // the offsets are in its units.
    GameObject* o = parent.world().create(name, &parent.transform());
    o->layer = parent.layer;
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    rt->pivot = pivot;
    return o;
}

}  // namespace ls::ui
