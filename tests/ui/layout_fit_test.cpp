// The layout check and the content-scale fit on small fixtures: how far a group may grow
// (until two controls apart as designed meet, or one leaves the screen), on windows of other
// shapes too; and which shown boxes count as faults.
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace ls;
using namespace ls::ui;

namespace {

class LayoutFit : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        device::setScreen(1280, 720, 96);
        ui::install(world);
        canvas = createCanvas(world, "Canvas", {1280, 720}, 1);  // scale 1 on 1280 x 720
        group = createElement(*canvas, "group", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    }
    void TearDown() override {
        ui::uninstall(world);
        device::setScreen(1280, 720, 96);
    }
    RectTransform* button(const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
        GameObject* o = createElement(*group, name, anchor, anchor, pos, size);
        o->addComponent<Image>();
        o->addComponent<Button>();
        return o->getComponent<RectTransform>();
    }
    float fit(float wanted) {
        return fitContentScale({group->getComponent<RectTransform>()}, wanted, 0.5f);
    }
    World world;
    GameObject* canvas = nullptr;
    GameObject* group = nullptr;
};

TEST_F(LayoutFit, AGroupGrowsUntilTwoControlsMeetOrOneLeavesTheScreen) {
    // At the bottom: one from the left corner (x 100..300 at scale 1), one from the middle
    // (540..740). They meet at 300 s = 640 - 100 s, so at 160%.
    button("left", {0, 0}, {200, 100}, {200, 100});
    button("middle", {0.5f, 0}, {0, 100}, {200, 100});
    struct Case {
        const char* what;
        int width, height;
        float wanted, want;
    };
    const Case cases[] = {
        {"the asked scale when all fits", 1280, 720, 1.25f, 1.25f},
        {"held where the two meet", 1280, 720, 2.0f, 1.6f},
        {"a smaller scale is taken as asked", 1280, 720, 0.75f, 0.75f},
        // Apart as designed, so apart on a square window too: 300 s = 360 - 100 s.
        {"a square window keeps them apart", 720, 720, 1.0f, 0.9f},
    };
    for (const Case& c : cases) {
        device::setScreen(c.width, c.height, 96);
        EXPECT_NEAR(fit(c.wanted), c.want, 0.01f) << c.what;
        EXPECT_NEAR(group->getComponent<RectTransform>()->contentScale, c.want, 0.01f);
    }
}

TEST_F(LayoutFit, AGroupStopsWhereAGraphicWouldLeaveTheScreenAndGrowsAboutItsAnchors) {
    // A panel 300 high, 100 right of the middle: 720 high at 240% (its right edge would leave
    // the screen only at 256%).
    GameObject* panel =
        createElement(*group, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {300, 300});
    panel->addComponent<Image>();
    EXPECT_NEAR(fit(3.0f), 2.4f, 0.01f);
    const Rect r = panel->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.h, 720, 0.5f);
    EXPECT_NEAR(r.x + r.w / 2, 640 + 100 * 2.4f, 0.5f);
}

TEST_F(LayoutFit, ControlsSharingAPlaceAsDesignedMayShareItAtAnyScale) {
    // Two captions taking turns in one place (an on and an off button) do not hold the fit.
    button("on", {0, 0}, {200, 100}, {200, 100});
    button("off", {0, 0}, {200, 100}, {200, 100});
    EXPECT_NEAR(fit(2.0f), 2.0f, 0.01f);
}

TEST_F(LayoutFit, FaultsAreOverlapsAndBoxesOffTheScreenButNotWhatAModalCovers) {
    RectTransform* a = button("a", {0.5f, 0.5f}, {0, 0}, {200, 100});
    button("b", {0.5f, 0.5f}, {100, 0}, {200, 100});  // over a's right half
    GameObject* caption =
        createElement(a->gameObject(), "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, 0}, {80, 80});
    caption->addComponent<Text>()->text = "A";     // inside its own button: no fault
    button("out", {1, 0.5f}, {0, 0}, {100, 100});  // half off the right edge
    const Vec2 screen{1280, 720};
    ASSERT_EQ(shownBoxes(world).size(), 4u);  // the three buttons and the caption's glyph
    std::vector<std::string> faults = layoutFaults(shownBoxes(world), screen);
    ASSERT_EQ(faults.size(), 2u);  // the one off the edge, and a over b
    EXPECT_EQ(faults[0].rfind("off the screen: out", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1].rfind("a at", 0), 0u) << faults[1];
    EXPECT_NE(faults[1].find(" overlaps b at"), std::string::npos) << faults[1];

    // A modal's dim over the whole screen hides all of it; its own box is what shows.
    GameObject* dim = createElement(*canvas, "dim", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dim->addComponent<Image>()->color = {0, 0, 0, 0.6f};
    GameObject* box = createElement(*dim, "box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    box->addComponent<Image>();
    box->addComponent<Button>();
    const std::vector<LayoutBox> shown = shownBoxes(world);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "box");
    EXPECT_TRUE(layoutFaults(shown, screen).empty());
}

}  // namespace
