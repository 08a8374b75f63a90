/*
 * Builds small canvases in a World and checks the UI by what it gives back: screen rectangles,
 * raycast hits, listener counts and lists of draw items. UiTest sets a 1920 x 1080 screen against
 * a 1280 x 720 canvas, so one canvas unit is 1.5 pixels and expected values can be worked out by
 * hand. Positions and sizes of elements are in units, while rectangles, touches and raycasts are
 * in pixels with y growing upwards. Touches act, and draw lists are rebuilt, when the world is
 * stepped, so tests call frames() between an action and its check.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"

using namespace ls;
using namespace ls::ui;

namespace {

// Compares in screen pixels, with x and y at the lower left corner.
void expectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.w, want.w, 1e-3);
    EXPECT_NEAR(got.h, want.h, 1e-3);
}

// The screen is sized before the canvas is made, and input is installed before the UI that reads
// it; TearDown goes in reverse. Both sides of the screen are 1.5 times the reference, so the
// canvas's match of 0.5 has no effect on the scale.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        device::setScreen(1920, 1080, 96);
        input::reset();
        input::install(world);
        ui::install(world);
        canvas = createCanvas(world, "Canvas", {1280, 720}, 0.5f);
    }
    void TearDown() override {
        ui::uninstall(world);
        input::uninstall(world);
        input::reset();
        device::setScreen(1280, 720, 96);
    }
    // Both anchors sit at the parent's middle, so pos is the offset from that middle and size is
    // the element's real size, each in canvas units.
    GameObject* element(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        return createElement(*parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }
    Image* image(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        return element(parent, name, pos, size)->addComponent<Image>();
    }
    // The image comes first because it is the graphic a touch can hit; the button on the same
    // object then receives the press.
    Button* button(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
        Image* img = image(parent, name, pos, size);
        return img->gameObject().addComponent<Button>();
    }
    // The result is in screen pixels, as raycasts and simulated touches expect, so offsets added
    // to it are pixels too.
    static Vec2 centre(Component* c) {
        Rect r = c->gameObject().getComponent<RectTransform>()->screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
    UISystem& sys() { return *ui::system(world); }

    World world;
    GameObject* canvas = nullptr;
};

}  // namespace

// At 2560 x 720 the ratios to the reference are 2 and 1. Halfway between them in log space is the
// square root of 2, about 1.414, where a plain average would give 1.5. The portrait rows show that
// the scale may drop below 1.
TEST(CanvasScaler, ScaleWithScreenSizeBlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match, want;
    } cases[] = {
        {{1280, 720}, 0, 1},
        {{1280, 720}, 1, 1},
        {{1920, 1080}, 0, 1.5f},
        {{1920, 1080}, 1, 1.5f},
        {{2560, 720}, 0, 2},
        {{2560, 720}, 1, 1},
        {{2560, 720}, 0.5f, std::sqrt(2.0f)},
        {{720, 1280}, 0, 0.5625f},
        {{720, 1280}, 1, 1280.0f / 720},
        {{2340, 1080}, 1, 1.5f},  // a tall phone matched on height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaler::scaleWithScreenSize(c.screen, {1280, 720}, c.match), c.want,
                    1e-4);
    }
    CanvasScaler constant;
    // With its default mode a scaler ignores the screen and returns the fixed factor.
    constant.scaleFactor = 2;
    EXPECT_EQ(constant.scaleFactorFor({123, 456}), 2);
}

TEST_F(UiTest, AnchoredRectanglesFollowAnchorsPivotAndScale) {
    // 1920x1080 against 1280x720: 1.5 screen pixels per canvas unit.
    ASSERT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), 1.5f, 1e-5);
    auto* point = element(canvas, "point", {10, 20}, {200, 100})->getComponent<RectTransform>();
    // The screen's middle is (960, 540). The offset of 10 and 20 units adds 15 and 30 pixels, and
    // half of the 300 x 150 box is taken off to reach the corner.
    expectRect(point->screenRect(), {960 + 15 - 150, 540 + 30 - 75, 300, 150});
    EXPECT_NEAR(point->size().x, 200, 1e-3);

    auto* stretched =
        element(canvas, "stretched", {0, 0}, {-40, -20})->getComponent<RectTransform>();
    stretched->setAnchors({0, 0}, {1, 1});
    // With the anchors apart, size is added to the span between them: 1920 - 40 * 1.5 = 1860 wide
    // and 1080 - 20 * 1.5 = 1050 high, which leaves equal margins of 30 and 15.
    expectRect(stretched->screenRect(), {30, 15, 1860, 1050});

    auto* corner = element(canvas, "corner", {-10, -10}, {100, 50})->getComponent<RectTransform>();
    corner->setAnchors({1, 1}, {1, 1});
    // Moving the pivot to the upper right corner makes the position place that corner, 15 pixels
    // in from the screen's own.
    corner->pivot = {1, 1};
    expectRect(corner->screenRect(), {1920 - 15 - 150, 1080 - 15 - 75, 150, 75});

    // A bottom strip stretched across, then a child in its left half.
    auto* strip = element(canvas, "strip", {0, 0}, {0, 100})->getComponent<RectTransform>();
    strip->setAnchors({0, 0}, {1, 0});
    // A pivot on the lower edge makes the strip grow upwards from the screen's bottom. Its width
    // of 0 adds nothing to the full span.
    strip->pivot = {0.5f, 0};
    expectRect(strip->screenRect(), {0, 0, 1920, 150});
    auto* half =
        element(&strip->gameObject(), "half", {0, 0}, {0, 0})->getComponent<RectTransform>();
    // Anchors are shares of the parent's rectangle, not of the canvas, so this takes half of the
    // strip's 1920 pixels and all of its height.
    half->setAnchors({0, 0}, {0.5f, 1});
    expectRect(half->screenRect(), {0, 0, 960, 150});

    // Scaling a parent scales its children about the parent's pivot.
    point->transform().setLocalScale({2, 2, 1});
    auto* inner =
        element(&point->gameObject(), "inner", {10, 0}, {20, 20})->getComponent<RectTransform>();
    expectRect(point->screenRect(), {975 - 300, 570 - 150, 600, 300});
    // The parent's pivot is at (975, 570). Its scale of 2 doubles the child's offset from 15 to 30
    // pixels and its side from 30 to 60.
    expectRect(inner->screenRect(), {975 + 30 - 30, 570 - 30, 60, 60});
    // size() stays in the element's own units and does not see the parent's scale.
    EXPECT_NEAR(inner->size().x, 20, 1e-3);
}

TEST_F(UiTest, HitTestingFindsTheTopMostActiveTarget) {
    Image* below = image(canvas, "below", {0, 0}, {200, 200});
    Image* above = image(canvas, "above", {50, 0}, {200, 200});
    // In pixels, "below" spans x 810 to 1110 and "above" 885 to 1185. The probe at 1060 is in
    // both, and the next one at 840 is in "below" alone.
    Vec2 overlap = centre(below) + Vec2(100, 0);
    EXPECT_EQ(sys().raycast(overlap), above) << "later siblings are on top";
    EXPECT_EQ(sys().raycast(centre(below) - Vec2(120, 0)), below);

    // A canvas sorted higher is on top even when created earlier... and later ones at a tie.
    GameObject* popup = createCanvas(world, "Popup", {1280, 720}, 0.5f, 10);
    Image* dialog = image(popup, "dialog", {0, 0}, {400, 400});
    EXPECT_EQ(sys().raycast(overlap), dialog);
    // The popup was created later, so only the lower sorting order can put it behind the first
    // canvas here.
    popup->getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(sys().raycast(overlap), above);
    popup->getComponent<Canvas>()->sortingOrder = 10;

    // The dialog is still drawn in front, but the ray passes through it to the graphic behind.
    dialog->raycastTarget = false;
    EXPECT_EQ(sys().raycast(overlap), above) << "not a raycast target";
    above->gameObject().setActive(false);
    EXPECT_EQ(sys().raycast(overlap), below) << "inactive objects are skipped";
    below->setEnabled(false);
    EXPECT_EQ(sys().raycast(overlap), nullptr);
    popup->setActive(false);
    // Made a target again, so that the inactive canvas is the only thing left that can keep the
    // dialog from being hit.
    dialog->raycastTarget = true;
    EXPECT_EQ(sys().raycast(overlap), nullptr) << "an inactive canvas hides its children";
}

TEST_F(UiTest, ButtonsPressReleaseAndClickWithScriptedTouches) {
    Button* pedal = button(canvas, "pedal", {-300, 0}, {120, 200});
    Button* steer = button(canvas, "steer", {300, 0}, {120, 120});
    // A label on the button catches the touch for it.
    GameObject* label = element(&steer->gameObject(), "label", {0, 0}, {100, 40});
    // The text is itself a graphic that a ray can hit, so the press has to travel from it up to
    // the button on its parent.
    label->addComponent<Text>()->text = "Right";
    int down = 0, up = 0, clicks = 0, steerDown = 0, steerUp = 0, steerClicks = 0;
    pedal->onPointerDown.addListener([&] { ++down; });
    pedal->onPointerUp.addListener([&] { ++up; });
    pedal->onClick.addListener([&] { ++clicks; });
    steer->onPointerDown.addListener([&] { ++steerDown; });
    steer->onPointerUp.addListener([&] { ++steerUp; });
    steer->onClick.addListener([&] { ++steerClicks; });

    // Both held together, released at different times; the steer finger slides off first.
    input::script()
        .touchDown(0.0f, centre(pedal), 0)
        .touchDown(0.1f, centre(label->getComponent<Text>()), 1)
        .touchMove(0.2f, centre(steer) + Vec2(0, 400), 1)
        .touchUp(0.3f, 1)
        .touchUp(0.5f, 0);
    // Times run in seconds from start(). At 60 steps a second the checks fall near 0.05 s (pedal
    // down only), 0.33 s (steer pressed and let go) and 0.58 s (pedal let go).
    input::script().start();
    frames(3);
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(pedal->pressed());
    EXPECT_EQ(pedal->gameObject().getComponent<Image>()->drawColor(), pedal->colors.pressed);
    frames(17);
    // The steer button reaches 90 pixels from its centre and the finger moved 400 away, so the up
    // event goes to the control that was pressed, not to what lies under the finger.
    EXPECT_EQ(steerDown, 1);
    EXPECT_EQ(steerUp, 1) << "released off the button: the press still ends";
    EXPECT_EQ(steerClicks, 0) << "but it is no click";
    EXPECT_EQ(up, 0);
    frames(15);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(pedal->pressed());

    // A control that is not interactable takes no events.
    pedal->interactable = false;
    input::Script& s = input::script();
    // The same script object serves the whole test, so the earlier touches are cleared before new
    // ones are added.
    s.clear();
    s.touchDown(0, centre(pedal)).touchUp(0.1f);
    s.start();
    frames(12);
    // Still 1 from the first part. The twelve steps cover 0.2 s, past the release at 0.1, so a
    // late event would have been counted.
    EXPECT_EQ(down, 1);
    EXPECT_EQ(clicks, 1);

    // A panel graphic in front swallows the touch.
    pedal->interactable = true;
    // At 1280 x 720 units the panel covers the whole screen, and as a later sibling it lies over
    // the pedal. It has no button, yet the touch stops at it.
    image(canvas, "panel", {0, 0}, {1280, 720});
    s.clear();
    s.touchDown(0, centre(pedal)).touchUp(0.1f);
    s.start();
    frames(12);
    EXPECT_EQ(down, 1);
}

// The finger lifts while the control is hidden, so the control could miss the release and come
// back stuck. The state must be dropped by the hiding itself, and no up event may reach the
// listeners.
TEST_F(UiTest, HidingAPressedControlEndsThePressWithoutARelease) {
    Button* pedal = button(canvas, "pedal", {0, 0}, {100, 100});
    int up = 0;
    pedal->onPointerUp.addListener([&] { ++up; });
    int finger = input::simulateTouchDown(centre(pedal));
    frames(2);
    ASSERT_TRUE(pedal->pressed());
    pedal->gameObject().setActive(false);
    // Gives the UI one step in which the control is hidden while the finger is still down.
    frames(1);
    input::simulateTouchUp(finger);
    frames(2);
    pedal->gameObject().setActive(true);
    frames(1);
    EXPECT_FALSE(pedal->pressed());
    EXPECT_EQ(up, 0);
}

TEST_F(UiTest, SliderFollowsTheDraggedPointer) {
    GameObject* obj = element(canvas, "volume", {0, 0}, {400, 40});
    obj->addComponent<Image>();
    auto* slider = obj->addComponent<Slider>();
    GameObject* fill = element(obj, "fill", {0, 0}, {0, 0});
    // Keeps the fill out of the raycast, so the touch lands on the bar's own image.
    fill->addComponent<Image>()->raycastTarget = false;
    slider->fillRect = fill->getComponent<RectTransform>();
    // Starting at the far end makes the first drag to a quarter a real change. No notification is
    // sent, so the recorded list holds only what the drag causes.
    slider->setValueWithoutNotify(1);
    std::vector<float> changes;
    slider->onValueChanged.addListener([&](float v) { changes.push_back(v); });

    Rect r = obj->getComponent<RectTransform>()->screenRect();
    Vec2 at25{r.x + r.w * 0.25f, r.y + r.h / 2};
    int finger = input::simulateTouchDown(at25);
    frames(1);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3);
    // The touch stays with the slider that was pressed, and only its x matters: 300 pixels above
    // the bar's lower edge it still sets 0.75.
    input::simulateTouchMove(finger, {r.x + r.w * 0.75f, r.y + 300});  // off the bar: still drags
    frames(1);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
    // The fill shows the value through its right anchor, as a share of its parent, so it follows
    // the bar at any size.
    EXPECT_NEAR(slider->fillRect->anchorMax.x, 0.75f, 1e-3);
    input::simulateTouchMove(finger, {r.xMax() + 500, r.y});
    frames(1);
    EXPECT_EQ(slider->value(), 1.0f) << "clamped at the end";
    input::simulateTouchUp(finger);
    frames(2);
    // One entry for each value the drag set: 0.25, 0.75 and 1. Letting go adds none.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-3);

    // With whole numbers 3.4 becomes 3 and makes the fourth notification. Then 3.2 also rounds to
    // 3, which is no change, so the count stays at 4.
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    slider->setValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    slider->setValue(3.2f);
    EXPECT_EQ(changes.size(), 4u) << "no notification when the value does not change";
}

// The list is checked by its order and by each item's source, the component that produced it,
// which ties a quad back to its image or text.
TEST_F(UiTest, DrawingFollowsOrderFillAndVisibility) {
    Image* bar = image(canvas, "bar", {0, 0}, {200, 20});
    bar->fillAmount = 0.25f;
    bar->color = {1, 0, 0, 1};
    GameObject* labelObj = element(canvas, "label", {0, 100}, {400, 60});
    Text* label = labelObj->addComponent<Text>();
    label->text = "Score 10";
    label->fontSize = 30;
    label->alignment = Align::MiddleCenter;
    Image* hidden = image(canvas, "hidden", {0, 0}, {50, 50});
    hidden->gameObject().setActive(false);
    frames(1);

    const DrawList& d = sys().lastDraw();
    // One quad for the bar and seven for the label, since the space in "Score 10" draws nothing.
    ASSERT_GE(d.items.size(), 8u);
    EXPECT_EQ(d.items[0].source, bar);
    Rect full = bar->rectTransform()->screenRect();
    // A quarter fill shortens the quad itself: 75 of the bar's 300 pixels, with the left edge
    // staying in place.
    EXPECT_NEAR(d.items[0].screen.w, full.w * 0.25f, 1e-3);
    EXPECT_NEAR(d.items[0].screen.x, full.x, 1e-3) << "filled from the left";
    EXPECT_EQ(d.items[0].color, (Color{1, 0, 0, 1}));
    int glyphs = 0;
    Rect box = labelObj->getComponent<RectTransform>()->screenRect();
    for (const DrawItem& it : d.items) {
        EXPECT_NE(it.source, hidden);
        if (it.source != label) continue;
        ++glyphs;
        EXPECT_EQ(it.atlas, Atlas::Text);
        EXPECT_GE(it.screen.x, box.x);
        EXPECT_LE(it.screen.xMax(), box.xMax());
        EXPECT_GT(it.screen.h, 10) << "30 units at 1.5x are rasterised at 45 px";
    }
    EXPECT_EQ(glyphs, 7);
}

TEST_F(UiTest, QuadsReachTheRendererWithTheAtlasesUploaded) {
    // The renderer is installed for this test alone, and it is removed at the end before TearDown
    // takes the UI and input away.
    render::install(world);
    image(canvas, "dot", {0, 0}, {64, 64})->sprite = "circle";
    Text* t = element(canvas, "label", {0, 100}, {400, 60})->addComponent<Text>();
    t->text = "km/h";
    frames(1);
    // Headless, the queue is counted and emptied at the end of each frame.
    EXPECT_EQ(std::size_t(render::lastFrameStats().overlayQuads), sys().lastDraw().items.size());
    text::AtlasView glyphs = text::atlas();
    bool foundText = false, foundSprites = false;
    // The atlases' texture ids are not handed to the test, so it looks through the low ids for
    // textures of the right shape: one channel for glyphs, four for sprites.
    for (render::TextureId id = 1; id < 64; ++id) {
        render::TextureInfo info = render::textureInfo(id);
        if (!info.valid) continue;
        foundText |=
            info.channels == 1 && info.width == glyphs.width && info.height == glyphs.height;
        foundSprites |= info.channels == 4 && info.width == spriteAtlas().width;
    }
    EXPECT_TRUE(foundText && foundSprites);
    render::uninstall(world);
}

TEST_F(UiTest, TextMeshPlacesGlyphsInWorldUnits) {
    GameObject* speedo = world.create("speedo");
    speedo->transform().setPosition({5, 2, 0});
    auto* tm = speedo->addComponent<TextMesh>();
    tm->text = "88";
    tm->characterSize = 0.5f;
    tm->fontSize = 20;
    tm->anchor = Align::MiddleCenter;
    std::vector<WorldItem> out;
    // Called directly first, so placement is checked without a step or a canvas. The quads are
    // appended to the caller's list.
    drawTextMesh(*tm, out);
    ASSERT_EQ(out.size(), 2u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const WorldItem& it : out) {
        // Each glyph is a unit quad under a model matrix: the last column holds its centre, and
        // the first two diagonal entries its width and height. Reading them this way holds because
        // the text is not rotated.
        Vec3 c = Vec3(it.model[3]);
        float hw = it.model[0][0] / 2, hh = it.model[1][1] / 2;
        minX = std::min(minX, c.x - hw), maxX = std::max(maxX, c.x + hw);
        minY = std::min(minY, c.y - hh), maxY = std::max(maxY, c.y + hh);
    }
    EXPECT_NEAR((minX + maxX) / 2, 5, 0.1) << "anchored at its middle";
    EXPECT_NEAR((minY + maxY) / 2, 2, 0.2);
    // One em is characterSize * fontSize / 10 = 0.5 * 20 / 10 = 1 world unit, so the digits stand
    // about 0.73 high.
    EXPECT_NEAR(maxY - minY, 0.5f * 20 / 10 * 0.73f, 0.15) << "digits are about 0.73 em tall";

    frames(1);
    // The same text now goes through the UI system, which gathers it during the step and gives the
    // same two quads.
    EXPECT_EQ(sys().lastWorldDraw().size(), 2u);
    speedo->setActive(false);
    frames(1);
    EXPECT_TRUE(sys().lastWorldDraw().empty()) << "hidden 3D text is not drawn";
}

namespace {

// Whether p lies inside (or on) a convex polygon, whichever way round its corners run.
bool inside(const std::array<Vec2, 8>& poly, int n, Vec2 p) {
    // Each cross product tells on which side of an edge p lies. The first clear one sets the side,
    // and p is outside once another disagrees. Values near zero are skipped, so points on an edge
    // and repeated corners do not count against it.
    float sign = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = poly[std::size_t(i)], b = poly[std::size_t((i + 1) % n)];
        float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::fabs(c) < 1e-6f) continue;
        if (sign == 0) sign = c;
        if (c * sign < 0) return false;
    }
    return true;
}

// The shoelace sum over the first n corners. The absolute value makes the direction of the outline
// irrelevant, and since corners are shares of the sprite, so is the result.
float area(const std::array<Vec2, 8>& poly, int n) {
    float a = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 p = poly[std::size_t(i)], q = poly[std::size_t((i + 1) % n)];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2;
}

}  // namespace

// The overlay draws a sprite only inside its outline: every texel with any cover must stay
// inside it, with the bilinear filter's reach (half a texel past the texel) round it, while
// the empty margins of round and arrow-shaped sprites are cut away.
TEST_F(UiTest, SpriteOutlinesKeepEveryCoveredTexelAndCutTheEmptyMargins) {
    std::vector<std::uint8_t> corner(16 * 16 * 4, 0);
    // Row 14, column 1, with + 3 for the alpha byte. With the filter's reach one texel needs 2 x 2
    // of the 256 texels, so an outline that hugs it stays far below the 0.2 allowed.
    corner[(14 * 16 + 1) * 4 + 3] = 255;  // one texel near the bottom-left corner
    registerSprite("test corner dot", 16, 16, corner);
    registerSprite("test solid", 8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
    struct Case {
        const char* name;
        float maxArea;  // of the outline, as a share of the sprite
    } cases[] = {{"circle", 0.86f},        {"ring", 0.86f},     {"arrow_right", 0.6f},
                 {"arrow_up", 0.6f},       {"triangle", 0.75f}, {"pedal", 0.97f},
                 {"test corner dot", 0.2f}};
    SpriteAtlasView atlas = spriteAtlas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRegion s = sprite(c.name);
        ASSERT_GE(s.outlineCorners, 3);
        // Eight is the size of the outline array, so going past it would read beyond its end.
        ASSERT_LE(s.outlineCorners, 8);
        EXPECT_LT(area(s.outline, s.outlineCorners), c.maxArea);
        // Turns the region's UVs into atlas texels. Rounding matters, as a product a hair below a
        // whole number would be cut to the texel before it.
        int x0 = int(std::lround(s.uv.x * float(atlas.width)));
        int y0 = int(std::lround(s.uv.y * float(atlas.height)));
        int missed = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // The alpha byte of a texel in row order, four bytes each. Texels with no cover
                // may be cut away, so they are skipped.
                if (atlas.pixels[(std::size_t(y0 + y) * std::size_t(atlas.width) +
                                  std::size_t(x0 + x)) *
                                     4 +
                                 3] == 0)
                    continue;
                // From -0.5 to 1.5 is the texel with half a texel round it. The outline is convex,
                // so if these four corners are inside, so is the whole square.
                for (float dy : {-0.5f, 1.5f})
                    for (float dx : {-0.5f, 1.5f}) {
                        // At the sprite's border the reach would run past its edge, where the
                        // outline cannot follow, so it is clamped to 0 and 1.
                        Vec2 p{std::clamp((float(x) + dx) / float(s.width), 0.f, 1.f),
                               std::clamp((float(y) + dy) / float(s.height), 0.f, 1.f)};
                        missed += !inside(s.outline, s.outlineCorners, p);
                    }
            }
        EXPECT_EQ(missed, 0);
    }
    EXPECT_EQ(sprite("test solid").outlineCorners, 0) << "nothing to cut: drawn as a quad";
    EXPECT_EQ(sprite("white").outlineCorners, 0);

    // Whole images carry the outline to the renderer; a partly filled one is a plain quad.
    Image* dot = image(canvas, "dot", {0, 0}, {64, 64});
    dot->sprite = "circle";
    Image* bar = image(canvas, "bar", {0, 100}, {64, 64});
    bar->sprite = "circle";
    // A partial fill shortens the quad, and an outline made for the whole sprite would no longer
    // fit it.
    bar->fillAmount = 0.5f;
    frames(1);
    for (const DrawItem& it : sys().lastDraw().items) {
        if (it.source == dot) {
            EXPECT_EQ(it.outlineCorners, sprite("circle").outlineCorners);
        } else if (it.source == bar) {
            EXPECT_EQ(it.outlineCorners, 0);
        }
    }
}

// Plain colour needs no texture: an image without a sprite, and the middle of a nine-slice
// sprite when that middle (and the texel round it the filter reaches) is one colour.
TEST_F(UiTest, PlainColourIsDrawnWithoutTheAtlas) {
    // Makes a 16 x 16 sprite: a clear ring two texels wide round an opaque grey square. The
    // argument sets the red of one texel in the middle, so 200 leaves the square even and any
    // other value leaves a spot.
    auto panel = [](std::uint8_t middleTexel) {
        std::vector<std::uint8_t> px(16 * 16 * 4, 0);
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                for (int c = 0; c < 4; ++c) px[(y * 16 + x) * 4 + c] = c == 3 ? 255 : 200;
        px[(8 * 16 + 8) * 4] = middleTexel;  // one texel of the middle
        return px;
    };
    // The border of 5 cuts the sprite into nine, leaving texels 5 to 10 each way as the middle.
    registerSprite("test panel", 16, 16, panel(200), 5);
    registerSprite("test panel spotted", 16, 16, panel(90), 5);
    // Uniform only when the ring just outside the middle is ignored: still textured.
    std::vector<std::uint8_t> ringed = panel(200);
    // Row 4 is the last before the middle begins at 5, so the filter mixes this half-clear texel
    // into the middle's edge.
    ringed[(4 * 16 + 8) * 4 + 3] = 128;
    registerSprite("test panel ringed", 16, 16, ringed, 5);

    Image* plain = image(canvas, "plain", {0, 0}, {40, 40});
    plain->color = {0.2f, 0.4f, 0.6f, 0.5f};
    // The plain panel's edges are opaque from texel 2 in, so from texel 3 (where the filter no
    // longer reaches the clear ring) each edge goes on as plain colour: 4 corners and 4 outer
    // strips sampled, 4 inner strips and the middle plain.
    struct Case {
        const char* sprite;
        // Nine is the plain 3 x 3 cut. The first panel has 13 because each of its four edges is
        // split into a sampled strip and a plain one.
        int pieces, plainPieces;
    } cases[] = {{"test panel", 13, 5}, {"test panel spotted", 9, 0}, {"test panel ringed", 9, 0}};
    std::vector<Image*> panels;
    for (const Case& c : cases) {
        Image* p = image(canvas, c.sprite, {0, 100}, {200, 120});
        p->sprite = c.sprite;
        p->color = {1, 0.5f, 1, 1};
        panels.push_back(p);
    }
    frames(1);
    int plainItems = 0;
    std::vector<std::vector<DrawItem>> pieces(panels.size());
    for (const DrawItem& it : sys().lastDraw().items) {
        if (it.source == plain) {
            ++plainItems;
            EXPECT_EQ(it.atlas, Atlas::None);
            EXPECT_FLOAT_EQ(it.color.b, 0.6f);
        }
        // Sorts the frame's items by the panel that made them, since one panel gives many.
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (it.source == panels[i]) pieces[i].push_back(it);
    }
    EXPECT_EQ(plainItems, 1);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(cases[i].sprite);
        EXPECT_EQ(int(pieces[i].size()), cases[i].pieces);
        int plainPieces = 0;
        float area = 0;
        for (std::size_t a = 0; a < pieces[i].size(); ++a) {
            const DrawItem& it = pieces[i][a];
            area += it.screen.w * it.screen.h;
            // The pieces tile the panel: none overlaps another.
            for (std::size_t b = a + 1; b < pieces[i].size(); ++b) {
                const Rect& p = it.screen;
                const Rect& q = pieces[i][b].screen;
                // The width and height shared by two pieces, negative when they are apart. Both
                // must be above the tolerance, so pieces that only touch along an edge pass.
                float ox = std::min(p.xMax(), q.xMax()) - std::max(p.x, q.x);
                float oy = std::min(p.yMax(), q.yMax()) - std::max(p.y, q.y);
                EXPECT_FALSE(ox > 1e-3f && oy > 1e-3f) << "pieces " << a << " and " << b;
            }
            // Sampled pieces take their colour from the texture, so the check of the baked colour
            // is for the untextured ones only.
            if (it.atlas != Atlas::None) continue;
            ++plainPieces;
            // The middle's texel colour times the image's: 200/255 and 0.5 for green.
            EXPECT_NEAR(it.color.g, 0.5f * 200 / 255.f, 1e-4f);
            EXPECT_FLOAT_EQ(it.color.a, 1.f);
        }
        // Each panel is 300 x 180 pixels, 54000 in all. A sum that matches, with no two pieces
        // overlapping, rules out gaps as well.
        Rect whole = panels[i]->rectTransform()->screenRect();
        EXPECT_NEAR(area, whole.w * whole.h, 1.f) << "the pieces cover the whole panel";
        EXPECT_EQ(plainPieces, cases[i].plainPieces);
    }
}
