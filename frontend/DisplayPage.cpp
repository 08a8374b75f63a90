#include "frontend/DisplayPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "frontend/DisplaySettings.h"
#include "frontend/HudPalette.h"
#include "platform/text.h"
#include "services/LanguageManager.h"

namespace ls {

namespace {

bool chinese() {
    return LanguageManager::mLanguage == Language::Chinese;
}

std::string onOff(bool on) {
    return chinese() ? (on ? "开" : "关") : (on ? "ON" : "OFF");
}

}  // namespace

void DisplayPage::Step(int row) {
    app::Display d = app::display();
    switch (row) {
        case Mode:
            d.mode = app::WindowMode((int(d.mode) + 1) % 3);
            display::apply(d);
            break;
        case Resolution: {
            auto modes = app::displayModes();
            if (modes.empty()) {
                setNote("This screen lists no modes.", "此屏幕没有可选分辨率。");
                break;
            }
            // The next smaller mode, round to the largest.
            std::pair<int, int> now{d.width, d.height};
            auto it = std::find_if(modes.begin(), modes.end(),
                                   [&](const std::pair<int, int>& m) { return m < now; });
            if (it == modes.end()) it = modes.begin();
            d.width = it->first, d.height = it->second;
            if (d.mode == app::WindowMode::Borderless) d.mode = app::WindowMode::Windowed;
            display::apply(d);
            break;
        }
        case Vsync:
            d.vsync = !d.vsync;
            display::apply(d);
            break;
        case FrameCap: {
            const int* caps = display::kFrameCaps;
            const int n = int(std::size(display::kFrameCaps));
            int i = 0;
            while (i < n && caps[i] != d.fpsCap) ++i;
            d.fpsCap = caps[(i + 1) % n];  // an uncommon cap steps to the first
            display::apply(d);
            break;
        }
        case HudScale: {
            int p = display::hudScalePercent() + display::kHudScaleStep;
            if (p > display::kHudScaleMax) p = display::kHudScaleMin;
            display::setHudScalePercent(p);
            applyHudLook(world());
            break;
        }
        case Motion:
            display::setReducedMotion(!display::reducedMotion());
            break;
        case Palette:
            display::setSafePalette(!display::safePalette());
            hud::applyHudPalette(world());
            break;
        default:
            return;
    }
    refresh();
}

void DisplayPage::refresh() {
    const bool zh = chinese();
    const app::Display d = app::display();
    auto set = [&](int row, const std::string& s) {
        if (auto* t = captions[row].get()) t->text = s;
    };
    const char* modeEn[] = {"WINDOWED", "FULLSCREEN", "BORDERLESS"};
    const char* modeZh[] = {"窗口", "全屏", "无边框全屏"};
    set(Mode, zh ? modeZh[int(d.mode)] : modeEn[int(d.mode)]);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d x %d", d.width, d.height);
    set(Resolution, buf);
    set(Vsync, onOff(d.vsync));
    set(FrameCap, d.fpsCap == 0 ? (zh ? "不限" : "NONE") : std::to_string(d.fpsCap));
    set(HudScale, std::to_string(display::hudScalePercent()) + "%");
    set(Motion, onOff(display::reducedMotion()));
    set(Palette, onOff(display::safePalette()));
}

}  // namespace ls

namespace ls {

namespace {

// A text's own font size, before the HUD scale, and what it was last fitted for.
class TextFit : public Behaviour {
public:
    int base = 0;
    std::string fitted;
    Rect rect{};
    int percent = 0;
};

float pixelsPerUnit(const ui::RectTransform& rt) {
    float k = 1;
    if (ui::Canvas* c = rt.canvas()) k = c->scaleFactor();
    for (const ui::RectTransform* t = &rt; t && !t->gameObject().getComponent<ui::Canvas>();
         t = t->parentRect())
        k *= std::fabs(t->transform().localScale().y);
    return k;
}

// How much of a box of w x h canvas units the text at this size takes: 1 or less fits.
float fill(const ui::Text& t, int size, float w, float h) {
    const text::Style style =
        t.fontStyle == ui::FontStyle::Bold ? text::Style::Bold : text::Style::Normal;
    const Vec2 need = text::measure(t.text, float(size), t.wrap ? w : 0, style);
    return std::max((need.x - 0.5f) / w, (need.y - 0.5f) / (h * t.lineSpacing));
}
bool fitsAt(const ui::Text& t, int size, float w, float h) {
    return fill(t, size, w, h) <= 1;
}

// The largest size up to the scaled one at which the text fits its rectangle.
void fit(ui::Text& t, int percent) {
    auto* f = t.gameObject().getComponent<TextFit>();
    if (!f) {
        f = t.gameObject().addComponent<TextFit>();
        f->base = t.fontSize;
    }
    ui::RectTransform* rt = t.rectTransform();
    if (!rt) return;
    const Rect r = rt->screenRect();
    if (f->fitted == t.text && f->percent == percent && f->rect.w == r.w && f->rect.h == r.h)
        return;
    f->fitted = t.text, f->percent = percent, f->rect = r;
    int size = std::max(1, int(std::lround(float(f->base) * float(percent) / 100.0f)));
    const float ppu = pixelsPerUnit(*rt);
    if (t.text.empty() || ppu <= 0 || r.w < 1 || r.h < 1) {
        t.fontSize = size;
        return;
    }
    // A text's size goes nearly in step with its font size: a few measures find the largest
    // that fits (each measure at a new size lays glyphs into the atlas, so not one per size).
    const float w = r.w / ppu, h = r.h / ppu;
    for (int tries = 0; size > 6 && tries < 8; ++tries) {
        const float f = fill(t, size, w, h);
        if (f <= 1) break;
        size = std::max(6, std::min(size - 1, int(float(size) / f)));
    }
    t.fontSize = size;
}

}  // namespace

bool textFits(const ui::Text& t) {
    const ui::RectTransform* rt = t.rectTransform();
    if (!rt || t.text.empty()) return true;
    const Rect r = rt->screenRect();
    const float ppu = pixelsPerUnit(*rt);
    if (ppu <= 0 || r.w < 1 || r.h < 1) return true;  // nothing drawn
    return fitsAt(t, t.fontSize, r.w / ppu, r.h / ppu);
}

void applyHudLook(World& world) {
    const int percent = display::hudScalePercent();
    // Inactive texts too: a panel that opens later shows them fitted already; a text whose
    // language changes it afterwards is fitted again by HudLook.
    for (ui::Text* t : world.findObjectsOfType<ui::Text>(true)) fit(*t, percent);
}

void HudLook::Update() {
    const double now = world().time().realtime;
    if (now < next_) return;
    next_ = now + 0.25;
    applyHudLook(world());
}

namespace {
const app::StartHook kLook([](const app::Config&, World& world) {
    world.onSceneLoaded([&world](const SceneInfo&) {
        world.create("HudLook")->addComponent<HudLook>();
        applyHudLook(world);
        hud::applyHudPalette(world);
    });
});
}  // namespace

}  // namespace ls
