// The ride screen laid out at 4:3, 16:9 (two sizes) and 21:9, in English and Chinese: no two
// texts or controls shown together overlap, and all of them stay on the screen. Texts count by
// the glyphs they draw, controls by their rectangles; a caption inside its own button is part
// of it.
#include <algorithm>
#include <sstream>

#include "platform/device.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "ride_run.h"

using namespace e2e;

namespace {

struct Box {
    std::string name;
    Rect r;
    const GameObject* owner;  // the control it belongs to (itself for a control), or null
};

const GameObject* controlOf(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (g.getComponent<ui::Button>() || g.getComponent<ui::Slider>()) return &g;
    }
    return nullptr;
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.w <= 0) return b;
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// What is shown under root: its texts by their ink and its controls by their rectangles.
std::vector<Box> shownUnder(GameObject& root) {
    std::vector<Box> out;
    if (!root.activeInHierarchy()) return out;
    for (ui::Text* t : root.getComponentsInChildren<ui::Text>(false)) {
        if (!t->enabled() || t->text.empty()) continue;
        ui::DrawList dl;
        t->draw(dl);
        Rect ink{0, 0, 0, 0};
        for (const auto& item : dl.items) ink = unite(ink, item.screen);
        if (ink.w > 0)
            out.push_back(
                {t->gameObject().name + " \"" + t->text + "\"", ink, controlOf(t->gameObject())});
    }
    for (ui::Selectable* c : root.getComponentsInChildren<ui::Selectable>(false)) {
        auto* rt = c->gameObject().getComponent<ui::RectTransform>();
        out.push_back({c->gameObject().name, rt->screenRect(), &c->gameObject()});
    }
    return out;
}

bool overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 0.5f;  // rectangles that only touch are fine
    return a.x + a.w - kTouch > b.x && b.x + b.w - kTouch > a.x && a.y + a.h - kTouch > b.y &&
           b.y + b.h - kTouch > a.y;
}

std::string describe(const Box& b) {
    std::ostringstream s;
    s << b.name << " at (" << b.r.x << ", " << b.r.y << ", " << b.r.w << " x " << b.r.h << ")";
    return s.str();
}

// Every pair of a and b (or of a with itself when b is null) apart, and every box on screen.
void expectApart(const std::vector<Box>& a, const std::vector<Box>* b, const std::string& where) {
    const Rect screen{0, 0, float(device::screenWidth()), float(device::screenHeight())};
    for (const Box& x : a)
        EXPECT_TRUE(x.r.x >= -0.5f && x.r.y >= -0.5f && x.r.x + x.r.w <= screen.w + 0.5f &&
                    x.r.y + x.r.h <= screen.h + 0.5f)
            << where << ": off the screen: " << describe(x);
    const std::vector<Box>& other = b ? *b : a;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = b ? 0 : i + 1; j < other.size(); ++j) {
            const Box &x = a[i], &y = other[j];
            if (x.owner && x.owner == y.owner) continue;
            EXPECT_FALSE(overlap(x.r, y.r))
                << where << ": " << describe(x) << " overlaps " << describe(y);
        }
}

struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}};

class HudLayout : public RideRun,
                  public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    GameObject& obj(const char* name) {
        GameObject* o = w().findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Shows one object (and the parents it needs) for a look, then puts it back as it was.
    template <class F>
    void withShown(std::initializer_list<const char*> names, F look) {
        std::vector<std::pair<GameObject*, bool>> was;
        for (const char* n : names) {
            GameObject* o = &obj(n);
            was.push_back({o, o->activeSelf()});
            o->setActive(true);
        }
        look();
        for (auto it = was.rbegin(); it != was.rend(); ++it) it->first->setActive(it->second);
    }
};

TEST_P(HudLayout, NoTwoTextsOrControlsOverlapAtAnyWindowSize) {
    const auto [mode, lang] = GetParam();
    prepare(mode, false, 7, lang);
    // Everything a player can have on the screen: the unlocked buttons, the arrows and the
    // police bike with its siren button.
    keys::setFlag(keys::UnlockedWheelie);
    keys::setFlag(keys::UnlockedHandbrake);
    SettingsStore::setString(keys::Steer_Arrows, keys::mark::Steer_Arrows);
    SettingsStore::setInt(keys::selectedCar, 2);
    start();
    run(std::string(mode) == "demolition" ? 4.5f : 1.0f);  // past Demolition's count-down
    ASSERT_TRUE(shown("SpeedometerGUI"));
    ASSERT_TRUE(shown("ButtonPolice"));
    ASSERT_TRUE(shown("ButtonCamera"));
    ASSERT_TRUE(shown("ButtonLeft"));
    ASSERT_TRUE(shown("ButtonWheelie"));
    ASSERT_TRUE(shown(std::string(mode) == "race" ? "Distance text" : "TimeDemolishion text"));
    bike()->speed = 0;

    const char* notices[] = {"ClosePass_Text",  Manager::kCoinsParticleName,
                             "Dialog_SlowDown", "Dialog_JumpBonus",
                             "Dialog_1KM",      "Dialog_CoolDriver"};
    for (const Screen s : kScreens) {
        device::setScreen(s.w, s.h, 96);
        frame();
        const std::string at =
            std::to_string(s.w) + "x" + std::to_string(s.h) + " " + mode + " " + lang;
        const std::vector<Box> hud = shownUnder(obj("Game UI"));
        EXPECT_GE(hud.size(), 12u) << at;
        expectApart(hud, nullptr, at + " riding");

        // The notices over the riding display, each with it; the four dialogs take turns in
        // one place, the close pass and the coins stand apart from them.
        for (const char* n : notices) {
            withShown({"Notices", n}, [&] {
                const std::vector<Box> notice = shownUnder(obj(n));
                EXPECT_FALSE(notice.empty()) << n;
                expectApart(notice, &hud, at + " " + n);
            });
        }
        for (const char* d :
             {"Dialog_SlowDown", "Dialog_JumpBonus", "Dialog_1KM", "Dialog_CoolDriver"})
            withShown({"Notices", "ClosePass_Text", Manager::kCoinsParticleName, d}, [&] {
                std::vector<Box> together = shownUnder(obj("ClosePass_Text"));
                for (const char* n : {Manager::kCoinsParticleName, d})
                    for (const Box& b : shownUnder(obj(n))) together.push_back(b);
                expectApart(together, nullptr, at + " notices with " + d);
            });

        // Any two dialogs at once (the slow-down zone runs into the jump) stack apart, off
        // the HUD, and above the road's vanishing point, so none covers the road ahead.
        const char* dialogs[] = {"Dialog_SlowDown", "Dialog_JumpBonus", "Dialog_1KM",
                                 "Dialog_CoolDriver"};
        const Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        const Vec3 ahead = bike()->transform().position() + Vec3{-3000, 0, 0};
        const float horizon = cam->worldToScreenPoint(ahead).y;
        for (const char* a : dialogs)
            for (const char* b : dialogs) {
                if (a == b) continue;
                withShown({"Notices", a}, [&] {
                    frame();
                    withShown({b}, [&] {
                        frame();
                        const std::vector<Box> first = shownUnder(obj(a));
                        const std::vector<Box> second = shownUnder(obj(b));
                        expectApart(first, &second, at + " " + a + " with " + b);
                        expectApart(second, &hud, at + " " + b + " after " + a);
                        for (const auto* set : {&first, &second})
                            for (const Box& x : *set)
                                EXPECT_GE(x.r.y, horizon - 0.5f)
                                    << at << ": over the road ahead: " << describe(x)
                                    << ", vanishing point at " << horizon;
                    });
                });
            }
        frame();

        // The panels, each on its own over the world.
        for (const char* panel : {"options panel", "gameOverDemolishion panel"})
            withShown({panel}, [&] { expectApart(shownUnder(obj(panel)), nullptr, at + panel); });
        // Game over: the continue offer, then the way out in its place.
        withShown({"game_over_panel", Manager::kVideoRetryName}, [&] {
            obj("buttons").setActive(false);
            expectApart(shownUnder(obj("game_over_panel")), nullptr, at + " continue offer");
        });
        withShown({"game_over_panel", "buttons", "best_distance_l"}, [&] {
            obj(Manager::kVideoRetryName).setActive(false);
            expectApart(shownUnder(obj("game_over_panel")), nullptr, at + " game over");
        });
    }
    device::setScreen(1280, 720, 96);

    // The speedometer goes with the riding display under the pause panel.
    Manager::Instance->openOptionsPanel();
    frame();
    EXPECT_FALSE(shown("SpeedometerGUI"));
    EXPECT_FALSE(shown("Distance text"));
    Manager::Instance->closeOptionsPanel();
    frame();
    EXPECT_TRUE(shown("SpeedometerGUI"));
}

INSTANTIATE_TEST_SUITE_P(ModesAndLanguages, HudLayout,
                         ::testing::Combine(::testing::Values("race", "demolition"),
                                            ::testing::Values("en", "zh")),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                         });

}  // namespace
