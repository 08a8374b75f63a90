// Whether a screen is laid out well: what it shows, what overlaps or leaves the screen, and how
// far a group's contents may be scaled before they do. The design is read by laying the group
// out once on its canvas's reference screen (the device's screen size is plain state). A group's
// rectangles are affine in its content scale (every offset and size under it is in units that scale
// with it, every anchor is a fixed fraction of a rectangle that does), so two layouts, at scale 1
// and 2, give every scale without laying it out again.
#include <algorithm>
#include <sstream>

#include "platform/device.h"
#include "platform/ui.h"
#include "platform/ui/draw.h"

namespace ls::ui {
namespace {

constexpr float kSlack = 0.5f;  // rectangles that only touch, or end half a pixel out, are fine

Vec2 screenSize() {
    return {float(device::screenWidth()), float(device::screenHeight())};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x + a.w - kSlack > b.x && b.x + b.w - kSlack > a.x && a.y + a.h - kSlack > b.y &&
           b.y + b.h - kSlack > a.y;
}

bool onScreen(const Rect& r, Vec2 screen) {
    return r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= screen.x + kSlack &&
           r.y + r.h <= screen.y + kSlack;
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.w <= 0 && a.h <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The control a graphic belongs to: the nearest enabled Selectable at or above it, in its canvas.
const GameObject* controlOf(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        for (auto* s : t->gameObject().getComponents<Selectable>())
            if (s->enabled()) return &t->gameObject();
        if (t->gameObject().getComponent<Canvas>()) break;
    }
    return nullptr;
}

std::string describe(const LayoutBox& b) {
    std::ostringstream s;
    s << b.name << " at (" << b.rect.x << ", " << b.rect.y << ", " << b.rect.w << " x " << b.rect.h
      << ")";
    return s.str();
}

}  // namespace

// A plain image over the whole screen, dark enough to hide what is under it: everything drawn
// before it is out of the player's sight or reach.
bool coversScreen(const Graphic& g) {
    const Vec2 screen = screenSize();
    const auto* img = dynamic_cast<const Image*>(&g);
    const RectTransform* rt = g.rectTransform();
    if (!img || !rt || g.drawColor().a < 0.3f) return false;
    const Rect r = rt->screenRect();
    return r.x <= kSlack && r.y <= kSlack && r.xMax() >= screen.x - kSlack &&
           r.yMax() >= screen.y - kSlack;
}

std::vector<LayoutBox> shownBoxes(World& w) {
    const std::vector<Graphic*> gs = detail::graphicsInDrawOrder(w);
    std::size_t first = 0;
    for (std::size_t i = 0; i < gs.size(); ++i)
        if (coversScreen(*gs[i])) first = i + 1;
    std::vector<LayoutBox> out;
    std::vector<const GameObject*> controls;
    for (std::size_t i = first; i < gs.size(); ++i) {
        const Graphic* g = gs[i];
        const GameObject& o = g->gameObject();
        if (const auto* t = dynamic_cast<const Text*>(g)) {
            if (t->text.empty()) continue;
            DrawList dl;
            t->draw(dl);
            Rect ink{0, 0, 0, 0};
            for (const DrawItem& item : dl.items) ink = unite(ink, item.screen);
            if (ink.w > 0) out.push_back({o.name + " \"" + t->text + "\"", ink, controlOf(o)});
            continue;
        }
        const GameObject* c = controlOf(o);
        if (c != &o || std::find(controls.begin(), controls.end(), c) != controls.end()) continue;
        controls.push_back(c);
        out.push_back({o.name, g->rectTransform()->screenRect(), c});
    }
    return out;
}

std::vector<std::string> layoutFaults(const std::vector<LayoutBox>& boxes, Vec2 screen) {
    std::vector<std::string> faults;
    for (const LayoutBox& b : boxes)
        if (!onScreen(b.rect, screen)) faults.push_back("off the screen: " + describe(b));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const LayoutBox &a = boxes[i], &b = boxes[j];
            if (a.owner && a.owner == b.owner) continue;
            if (overlap(a.rect, b.rect)) faults.push_back(describe(a) + " overlaps " + describe(b));
        }
    return faults;
}

float fitContentScale(const std::vector<RectTransform*>& groups, float wanted, float least,
                      float step) {
    struct Item {
        RectTransform* rt;
        bool apart;  // a text or a control: kept apart from the others
        Rect at1, at2;
    };
    std::vector<Item> items;
    auto setScale = [&](float s) {
        for (RectTransform* g : groups) g->contentScale = s;
    };
    for (RectTransform* g : groups)
        for (RectTransform* rt : g->gameObject().getComponentsInChildren<RectTransform>(true)) {
            if (rt == g) continue;
            const GameObject& o = rt->gameObject();
            if (o.getComponent<Canvas>()) continue;  // laid out on its own
            const bool text = o.getComponent<Text>() != nullptr;
            const bool control = o.getComponent<Selectable>() != nullptr;
            if (!text && !control && !o.getComponent<Graphic>()) continue;
            items.push_back({rt, text || control, {}, {}});
        }
    setScale(1);
    for (Item& it : items) it.at1 = it.rt->screenRect();
    // As designed: on the canvas's reference screen, where the layout was drawn up.
    std::vector<Rect> designed;
    const Vec2 screen = screenSize();
    const Canvas* canvas = groups.empty() ? nullptr : groups[0]->canvas();
    const auto* scaler = canvas ? canvas->gameObject().getComponent<CanvasScaler>() : nullptr;
    const Vec2 reference = scaler ? scaler->referenceResolution : screen;
    device::setScreen(int(reference.x), int(reference.y), device::dpi());
    for (Item& it : items) designed.push_back(it.rt->screenRect());
    device::setScreen(int(screen.x), int(screen.y), device::dpi());
    setScale(2);
    for (Item& it : items) it.at2 = it.rt->screenRect();
    auto at = [](const Item& it, float s) {
        const Rect &a = it.at1, &b = it.at2;
        const float k = s - 1;
        return Rect{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.w + (b.w - a.w) * k,
                    a.h + (b.h - a.h) * k};
    };

    // Pairs that share a place as designed (a caption in its button, two captions taking turns,
    // a notice over a part of the HUD it never shows with) may share it on any screen; the
    // others are kept apart, on a window of another shape too.
    std::vector<std::pair<std::size_t, std::size_t>> apart;
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[i].apart && items[j].apart && !overlap(designed[i], designed[j]))
                apart.push_back({i, j});

    auto fits = [&](float s) {
        for (const Item& it : items)
            if (!onScreen(at(it, s), screen)) return false;
        for (auto [i, j] : apart)
            if (overlap(at(items[i], s), at(items[j], s))) return false;
        return true;
    };
    float chosen = least;
    for (float s = wanted; s >= least - 1e-4f; s -= step)
        if (fits(s)) {
            chosen = s;
            break;
        }
    setScale(chosen);
    return chosen;
}

}  // namespace ls::ui
