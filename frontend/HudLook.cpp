#include "frontend/HudLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "frontend/DisplaySettings.h"
#include "frontend/HudPalette.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/text.h"

namespace ls {

namespace {

// A text's own font size, before the HUD scale, and what it was last fitted for.
class TextFit : public Behaviour {
public:
    int base = 0;
    int own = 0;  // the size it fits at on its own
    std::string fitted;
    Rect rect{};
    int percent = 0;
    float above = 1;
};

// What a canvas's groups were last fitted for.
class GroupFit : public Behaviour {
public:
    int percent = 0, width = 0, height = 0;
    std::vector<bool> shown;  // which of its groups were shown
};

// The last look's layout check, for the run's summary (only made when one is asked for).
struct LastCheck {
    bool made = false;
    int width = 0, height = 0, percent = 0;
    std::size_t boxes = 0;
    std::vector<std::string> faults;
};
LastCheck& lastCheck() {
    static LastCheck c;
    return c;
}

// The content scales of the groups above an element: its units are that much larger already.
float scaleAbove(const ui::RectTransform& rt) {
    float k = 1;
    for (const ui::RectTransform* t = rt.parentRect(); t; t = t->parentRect()) {
        if (t->gameObject().getComponent<ui::Canvas>()) break;
        k *= t->contentScale;
    }
    return k;
}

// The words of a text that a line may not break: runs of letters and digits between spaces
// and line breaks. Chinese may break between any two characters, so each is a run of its own.
std::vector<std::string> unbreakable(const std::string& s) {
    std::vector<std::string> out;
    std::string run;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const bool wide = n >= 3;  // CJK and the rest beyond U+0800
        if (c == ' ' || c == '\n' || wide) {
            if (!run.empty()) out.push_back(run);
            run.clear();
        } else {
            run.append(s, i, n);
        }
        i += n;
    }
    if (!run.empty()) out.push_back(run);
    return out;
}

// How much of its box of w x h pixels the text at this font size takes (1 or less fits),
// measured at the pixel size it is drawn at, as glyphs do not scale quite in step with their
// size. A word wider than the box would be broken inside it, which reads as cut off: it counts
// as too wide.
float fill(const ui::Text& t, int size, float ppu, float w, float h) {
    const text::Style style =
        t.fontStyle == ui::FontStyle::Bold ? text::Style::Bold : text::Style::Normal;
    const float px = float(size) * ppu;
    const Vec2 need = text::measure(t.text, px, t.wrap ? w : 0, style);
    float widest = need.x;
    if (t.wrap)
        for (const std::string& word : unbreakable(t.text))
            widest = std::max(widest, text::measure(word, px, 0, style).x);
    return std::max((widest - 0.5f) / w, (need.y - 0.5f) / (h * t.lineSpacing));
}
bool fitsAt(const ui::Text& t, int size, float ppu, float w, float h) {
    return fill(t, size, ppu, w, h) <= 1;
}

// The largest size up to the scaled one at which the text fits its rectangle. The scale of its
// group counts towards the asked one: a group held back to fit the window leaves its texts
// room to grow in their boxes.
void fit(ui::Text& t, int percent) {
    auto* f = t.gameObject().getComponent<TextFit>();
    if (!f) {
        f = t.gameObject().addComponent<TextFit>();
        f->base = t.fontSize;
    }
    ui::RectTransform* rt = t.rectTransform();
    if (!rt) return;
    const Rect r = rt->screenRect();
    const float above = scaleAbove(*rt);
    if (f->fitted == t.text && f->percent == percent && f->above == above && f->rect.w == r.w &&
        f->rect.h == r.h)
        return;
    f->fitted = t.text, f->percent = percent, f->rect = r, f->above = above;
    int size = std::max(1, int(std::lround(float(f->base) * float(percent) / 100.0f / above)));
    const float ppu = rt->pixelsPerUnit();
    if (t.text.empty() || ppu <= 0 || r.w < 1 || r.h < 1) {
        f->own = size;
        return;
    }
    // The largest size that fits, by halving the range: a wrapped text's height jumps where a
    // line breaks, so the size is searched, not worked out (each measure at a new size lays
    // glyphs into the atlas, so a handful of them, not one per size).
    if (!fitsAt(t, size, ppu, r.w, r.h)) {
        int lo = std::min(6, size), hi = size;  // the smallest size is kept even when too big
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (fitsAt(t, mid, ppu, r.w, r.h) ? lo : hi) = mid;
        }
        size = lo;
    }
    f->own = size;
}

bool scalesWithScreen(const ui::Canvas& c) {
    const auto* s = c.gameObject().getComponent<ui::CanvasScaler>();
    return s && s->enabled() && s->uiScaleMode == ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
}

// Every screen group of every canvas, fitted again where the scale, the window or the groups
// the canvas shows changed. The groups shown together share a scale and keep clear of each
// other; a group that covers the screen (a modal's dim) or one not shown is fitted on its own.
void fitGroups(World& world, int percent) {
    const int w = device::screenWidth(), h = device::screenHeight();
    for (ui::Canvas* c : world.findObjectsOfType<ui::Canvas>(true)) {
        if (!scalesWithScreen(*c)) continue;
        std::vector<ui::RectTransform*> groups;
        std::vector<bool> shown;
        for (Transform* child : c->transform().children()) {
            GameObject& o = child->gameObject();
            auto* rt = o.getComponent<ui::RectTransform>();
            if (!rt || o.getComponent<ui::Canvas>()) continue;
            groups.push_back(rt);
            shown.push_back(o.activeSelf());
        }
        auto* f = c->gameObject().getComponent<GroupFit>();
        if (!f) f = c->gameObject().addComponent<GroupFit>();
        if (f->percent == percent && f->width == w && f->height == h && f->shown == shown) continue;
        f->percent = percent, f->width = w, f->height = h, f->shown = shown;
        const float want = float(percent) / 100.0f;
        std::vector<ui::RectTransform*> together;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const auto* g = groups[i]->gameObject().getComponent<ui::Graphic>();
            if (shown[i] && !(g && ui::coversScreen(*g)))
                together.push_back(groups[i]);
            else
                ui::fitContentScale({groups[i]}, want, kLeastHudFit);
        }
        if (!together.empty()) ui::fitContentScale(together, want, kLeastHudFit);
    }
}

}  // namespace

bool textFits(const ui::Text& t) {
    const ui::RectTransform* rt = t.rectTransform();
    if (!rt || t.text.empty()) return true;
    const Rect r = rt->screenRect();
    const float ppu = rt->pixelsPerUnit();
    if (ppu <= 0 || r.w < 1 || r.h < 1) return true;  // nothing drawn
    return fitsAt(t, t.fontSize, ppu, r.w, r.h);
}

void applyHudLook(World& world) {
    const int percent = display::hudScalePercent();
    fitGroups(world, percent);
    // Inactive texts too: a panel that opens later shows them fitted already; a text whose
    // language changes it afterwards is fitted again by HudLook.
    const std::vector<ui::Text*> texts = world.findObjectsOfType<ui::Text>(true);
    for (ui::Text* t : texts) fit(*t, percent);
    // Texts of one kind side by side (the captions of a column of buttons, the labels of a
    // list) take one size, the smallest any of them fits at: a long caption does not leave its
    // neighbours larger than itself.
    using Kind = std::tuple<const Transform*, int, int>;
    auto kindOf = [](const ui::Text& t, const TextFit& f) {
        const Transform* at = t.transform().parent();
        if (at && at->gameObject().getComponent<ui::Selectable>()) at = at->parent();
        return Kind{at, f.base, int(t.fontStyle)};
    };
    std::map<Kind, int> least;
    for (ui::Text* t : texts)
        if (const auto* f = t->gameObject().getComponent<TextFit>(); f && !t->text.empty()) {
            auto [it, fresh] = least.try_emplace(kindOf(*t, *f), f->own);
            if (!fresh) it->second = std::min(it->second, f->own);
        }
    for (ui::Text* t : texts)
        if (const auto* f = t->gameObject().getComponent<TextFit>()) {
            auto it = least.find(kindOf(*t, *f));
            t->fontSize = it == least.end() ? f->own : std::min(f->own, it->second);
        }
}

void HudLook::Update() {
    // A resized window, or one moved to a screen of another size, is laid out again before its
    // next frame is drawn; the rest waits for the next look.
    const int w = device::screenWidth(), h = device::screenHeight();
    const double now = world().time().realtime;
    if (now < next_ && w == width_ && h == height_) return;
    next_ = now + 0.25;
    width_ = w, height_ = h;
    applyHudLook(world());
    if (app::config().summary) {
        LastCheck& c = lastCheck();
        const std::vector<ui::LayoutBox> boxes = ui::shownBoxes(world());
        c.made = true;
        c.width = w, c.height = h, c.percent = display::hudScalePercent();
        c.boxes = boxes.size();
        c.faults = ui::layoutFaults(boxes, {float(w), float(h)});
    }
}

namespace {
// "layout": the window's size, the HUD scale and what the layout check found on the screen
// shown last (at most a quarter of a second before the end).
const app::SummaryHook kLayoutSummary([](nlohmann::json& s) {
    const LastCheck& c = lastCheck();
    if (!c.made) return;
    s["layout"] = {{"width", c.width},
                   {"height", c.height},
                   {"hud_scale", c.percent},
                   {"boxes", c.boxes},
                   {"faults", c.faults}};
});

const app::StartHook kLook([](const app::Config&, World& world) {
    world.onSceneLoaded([&world](const SceneInfo&) {
        world.create("HudLook")->addComponent<HudLook>();
        applyHudLook(world);
        hud::applyHudPalette(world);
    });
});
}  // namespace

}  // namespace ls
