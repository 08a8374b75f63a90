// The ride HUD's UI cost per frame: pointer routing and the draw pass over a screen of controls
// and changing texts, and raw text layout. Target: well under 1 ms of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace ls;

namespace {

// Roughly the ride screen: pedals, arrows, buttons with labels, score and distance texts.
void buildHud(World& w, std::vector<ui::Text*>& counters) {
    GameObject* canvas = ui::createCanvas(w, "Game UI", {1280, 720}, 1);
    for (int i = 0; i < 12; ++i) {
        GameObject* b = ui::createElement(*canvas, "button" + std::to_string(i), {0, 0}, {0, 0},
                                          {80.f + 100 * i, 80}, {90, 90});
        b->addComponent<ui::Image>()->sprite = "rounded";
        b->addComponent<ui::Button>();
        GameObject* l = ui::createElement(*b, "label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = l->addComponent<ui::Text>();
        t->text = "Button " + std::to_string(i);
        t->fontSize = 18;
        t->alignment = ui::Align::MiddleCenter;
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* o = ui::createElement(*canvas, "counter" + std::to_string(i), {0, 1}, {0, 1},
                                          {200, -40.f - 50 * i}, {400, 48});
        auto* t = o->addComponent<ui::Text>();
        t->fontSize = 32;
        counters.push_back(t);
    }
}

void BM_HudFrame(benchmark::State& state) {
    log::setQuiet(true);
    device::setScreen(1920, 1080, 96);
    World w;
    input::install(w);
    ui::install(w);
    std::vector<ui::Text*> counters;
    buildHud(w, counters);
    int frame = 0;
    int finger = input::simulateTouchDown({300, 120});
    for (auto _ : state) {
        // Score and distance change every frame, as in a ride.
        for (std::size_t i = 0; i < counters.size(); ++i)
            counters[i]->text = "Score " + std::to_string(frame * 7 + int(i));
        input::simulateTouchMove(finger, {300.f + float(frame % 50), 120});
        w.step(1.0f / 60);
        ++frame;
    }
    ui::uninstall(w);
    input::uninstall(w);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_LayoutParagraph(benchmark::State& state) {
    text::LayoutParams p;
    p.pixelSize = 24;
    p.box = {0, 0, 600, 400};
    p.wrapWidth = 600;
    const std::string s =
        "Watch the full video to unlock this bike. 观看完整视频以解锁这辆摩托车。 Ride on!";
    for (auto _ : state) benchmark::DoNotOptimize(text::layout(s, p));
}
BENCHMARK(BM_LayoutParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
