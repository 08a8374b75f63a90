/*
 * Steps one display setting per call and redraws the captions of the settings rows. Step() takes a
 * copy of the current display state, changes what the row stands for and applies it, while the HUD
 * and motion rows go through their own setters. It then calls refresh(), which reads everything
 * back, so the captions show the values in force and not the ones asked for.
 */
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
            // Wraps from the last mode to the first: (2 + 1) % 3 is 0. A further mode would need a
            // new modulus and a name in both arrays in refresh().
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
            // Pairs compare by width, then height, and the first smaller match is the next one
            // down only if the list runs from largest to smallest. With 2560x1440, 1920x1080 and
            // 1280x720, a 1600x900 window steps to 1280x720, and from there to 2560x1440.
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
            // The maximum itself can be reached; only a step beyond it returns to the minimum.
            if (p > display::kHudScaleMax) p = display::kHudScaleMin;
            display::setHudScalePercent(p);
            // This call is given no percentage, so the new one is set first.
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
            // An unknown row changes nothing and skips the redraw.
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
    // Both arrays are indexed by the mode's number, so their order must follow the enum.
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
