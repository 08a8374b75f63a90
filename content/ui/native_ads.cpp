/*
 * Builds the objects of two advert views in code and leaves them hidden. Small helpers make the
 * elements; buildLarge() and buildIcon() assemble them under a canvas, store the parts in the view
 * component's fields and hook the buttons to that component's methods. No advert is read here, so
 * filling, placing and showing the parts is left to the code that holds those fields. A start hook
 * runs the build with the app's world.
 */
#include "content/ui/native_ads.h"

#include "platform/app.h"
#include "platform/ui.h"
#include "services/LanguageTextComponent.h"

namespace content {

using namespace ls;
using ui::createElement;

namespace {

const Color kCard{0.12f, 0.13f, 0.17f, 0.97f};
const Color kFrame{0.07f, 0.07f, 0.09f, 1};
const Color kLight{0.95f, 0.94f, 0.9f, 1};
const Color kDim{0.66f, 0.67f, 0.72f, 1};
const Color kAccent{1, 0.6f, 0.16f, 1};

// Images catch taps unless told otherwise; marks laid over a button pass false so that the tap
// reaches the button under them.
ui::Image* image(GameObject& o, Color c, const char* sprite = "", bool catches = true) {
    auto* i = o.addComponent<ui::Image>();
    i->color = c;
    i->sprite = sprite;
    i->raycastTarget = catches;
    return i;
}

// The one anchor serves as both corners, so the text keeps the given size instead of stretching
// with its parent. It lets taps through, as most of these texts lie on buttons.
ui::Text* text(GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
               Color c, ui::Align align, bool bold = false, const char* initial = "") {
    auto* t = createElement(parent, name, anchor, anchor, pos, size)->addComponent<ui::Text>();
    t->text = initial;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = align;
    t->raycastTarget = false;
    if (bold) t->fontStyle = ui::FontStyle::Bold;
    return t;
}

// The callbacks passed in capture the view as a raw pointer, so each is registered with the view's
// life. Callers put an image on the object first, which gives taps something to land on.
template <class F>
ui::Button* button(GameObject& o, Behaviour& view, F&& onClick) {
    auto* b = o.addComponent<ui::Button>();
    b->onClick.addListener(std::forward<F>(onClick), view.life());
    return b;
}

// A picture filling its group, on a dark frame while it downloads.
Ref<ui::Image> picture(GameObject& group, const char* name) {
    GameObject* o = createElement(group, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return Ref<ui::Image>(image(*o, {1, 1, 1, 1}));
}

// Several groups lie at the same place on a card, so each starts hidden; two shown at once would
// cover one another.
GameObject* group(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject* g = createElement(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    image(*g, kFrame);
    g->setActive(false);
    return g;
}

// The close area: placed by the advert's record from the card's top-left corner, y downward.
GameObject* closeArea(GameObject& card, const char* name) {
    // Alpha 0 keeps the area unseen while it still catches taps. Its size is zero until it is
    // placed, and the top-left pivot makes its position that of its own corner.
    GameObject* a = createElement(card, name, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 1});
    image(*a, {0, 1, 34 / 255.0f, 0});
    return a;
}

// The middle sits 0.7 of the size in from the top and right edges, which scales the margin with
// the icon: at size 44 it is 30.8 units in, leaving 8.8 between the circle and the edge.
GameObject* closeIcon(GameObject& card, const char* name, float size) {
    GameObject* c =
        createElement(card, name, {1, 1}, {1, 1}, {-size * 0.7f, -size * 0.7f}, {size, size});
    image(*c, {0.3f, 0.31f, 0.36f, 0.95f}, "circle");
    text(*c, "X", {0.5f, 0.5f}, {0, 0}, {size, size}, int(size * 0.55f), kLight,
         ui::Align::MiddleCenter, true, "X");
    return c;
}

GameObject* adTag(GameObject& card, Vec2 pos) {
    GameObject* t = createElement(card, "AdTag", {0, 1}, {0, 1}, pos, {40, 22});
    image(*t, {0, 0, 0, 0.45f}, "rounded", false);
    ui::Text* label = text(*t, "Label", {0.5f, 0.5f}, {0, 0}, {40, 22}, 14, kDim,
                           ui::Align::MiddleCenter, false, "AD");
    // The label starts in English, and the component gets both wordings; keep its English text
    // equal to the initial one.
    auto* lang = label->gameObject().addComponent<LanguageTextComponent>();
    lang->EnglishText = "AD";
    lang->ChineseText = "广告";
    return t;
}

// Sorted one above the icon canvas, so the large panel covers the icon advert if both show. The
// view component sits on the canvas while root is the part that gets hidden, so hiding the advert
// leaves the component active.
ADCanvasInfo* buildLarge(World& w) {
    GameObject* canvas =
        ui::createCanvas(w, "NativeAdCanvas", {1024, 576}, 1, kNativeAdSortingOrder + 1);
    w.dontDestroyOnLoad(canvas);
    auto* v = canvas->addComponent<ADCanvasInfo>();

    // The dim takes every tap, so the game behind waits while the advert shows.
    GameObject* root = createElement(*canvas, "NativeAd", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    image(*root, {0, 0, 0, 0.6f});
    v->NativeAd = root;

    GameObject* card = createElement(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 440});
    image(*card, kCard, "rounded");
    button(*card, *v, [v] { v->clickNativeBtn(); });
    adTag(*card, {34, -24});

    v->AdTitle = text(*card, "AdTitle", {0.5f, 1}, {0, -44}, {500, 44}, 24, kLight,
                      ui::Align::MiddleCenter, true);

    // On the 440-high card this area runs from 139 above the middle to 131 below. That leaves 81
    // units at the top for the title and 89 at the bottom, where the source text reaches 86 and
    // the download button 87.
    const Vec2 area{600, 270}, at{0, 4};
    GameObject* large = group(*card, "AdImageGroup", at, area);
    v->AdImageGroup = large;
    v->AdImage = picture(*large, "AdImage");

    GameObject* video = group(*card, "AdVideoGroup", at, area);
    v->AdVideoGroup = video;
    v->Advideo = picture(*video, "Advideo");
    GameObject* play = createElement(*video, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
    image(*play, {1, 1, 1, 0.8f}, "arrow_right", false);

    GameObject* small = group(*card, "AdSmallGroup", {-150, 4}, {280, 210});
    v->AdSmallGroup = small;
    v->AdSmallImage = picture(*small, "AdSmallImage");

    GameObject* three = group(*card, "AdThreeGroup", at, area);
    v->AdThreeGroup = three;
    // Offsets of -196, 0 and 196 with a width of 188 leave gaps of 8 and keep the outer edges at
    // 290, inside the area's half width of 300. The list runs from left to right.
    for (int i = 0; i < 3; ++i) {
        GameObject* o = createElement(*three, "AdThreeImage" + std::to_string(i), {0.5f, 0.5f},
                                      {0.5f, 0.5f}, {(i - 1) * 196.0f, 0}, {188, 250});
        v->AdThreeImages.push_back(Ref<ui::Image>(image(*o, {1, 1, 1, 1})));
    }

    // The clear image makes the whole strip tappable, not just its words. It spans 30 to 410
    // across the card, short of the download button, which starts at 440.
    GameObject* texts =
        createElement(*card, "AdTextGroup", {0, 0}, {0, 0}, {30, 30}, {380, 56}, {0, 0});
    image(*texts, {0, 0, 0, 0});
    button(*texts, *v, [v] { v->clickNativeTextGroup(); });
    v->AdTextGroup = texts;
    v->AdSourceText = text(*texts, "AdSourceText", {0, 0.5f}, {190, 0}, {380, 50}, 22, kDim,
                           ui::Align::MiddleLeft);

    GameObject* btn = createElement(*card, "AdBtn", {1, 0}, {1, 0}, {-120, 58}, {200, 58});
    image(*btn, kAccent, "rounded");
    button(*btn, *v, [v] { v->onNativeDownload(); });
    v->AdBtn = btn;
    v->AdBtnText = text(*btn, "AdBtnText", {0.5f, 0.5f}, {0, 0}, {190, 50}, 24,
                        {0.1f, 0.08f, 0.05f, 1}, ui::Align::MiddleCenter, true);

    GameObject* area_ = closeArea(*card, "AdCloseBtn");
    button(*area_, *v, [v] { v->clickNativeCloseBg(); });
    v->AdCloseBtn = area_;
    GameObject* x = closeIcon(*card, "AdCloseIcon", 44);
    button(*x, *v, [v] { v->onNativeClose(); });
    v->AdCloseIcon = x;

    root->setActive(false);
    return v;
}

// Two shapes share this canvas, a card and a smaller square, both centred at the same place. Each
// is hidden on its own and root is hidden too, so a shape shows only when it and root are both
// active. Their buttons call the same methods of the view, which therefore serve whichever shape
// is up.
ADCanvasIconInfo* buildIcon(World& w) {
    GameObject* canvas = ui::createCanvas(w, "IconAdCanvas", {1024, 576}, 1, kNativeAdSortingOrder);
    w.dontDestroyOnLoad(canvas);
    auto* v = canvas->addComponent<ADCanvasIconInfo>();

    GameObject* root = createElement(*canvas, "Icon_NativeGroup", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    v->Icon_NativeGroup = root;

    GameObject* card =
        createElement(*root, "Icon_NativeAd", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {330, 120});
    image(*card, kCard, "rounded");
    button(*card, *v, [v] { v->clickNativeBtn(); });
    v->Icon_NativeAd = card;

    // The picture covers -155 to -45 from the card's middle and the text group -35 to 155, so 10
    // units stay free between them.
    const Vec2 at{-100, 0}, area{110, 100};
    GameObject* large = group(*card, "Icon_AdImageGroup", at, area);
    v->Icon_AdImageGroup = large;
    v->Icon_AdImage = picture(*large, "Icon_AdImage");
    GameObject* video = group(*card, "Icon_AdVideoGroup", at, area);
    v->Icon_AdVideoGroup = video;
    v->Icon_Advideo = picture(*video, "Icon_Advideo");
    GameObject* small = group(*card, "Icon_AdSmallGroup", at, {90, 90});
    v->Icon_AdSmallGroup = small;
    v->Icon_AdSmallImage = picture(*small, "Icon_AdSmallImage");
    GameObject* three = group(*card, "Icon_AdThreeGroup", at, area);
    v->Icon_AdThreeGroup = three;
    // Narrow strips: steps of 36 with a width of 34 leave gaps of 2, and the outer edges at 53
    // stay inside the half width of 55.
    for (int i = 0; i < 3; ++i) {
        GameObject* o = createElement(*three, "Icon_AdThreeImage" + std::to_string(i), {0.5f, 0.5f},
                                      {0.5f, 0.5f}, {(i - 1) * 36.0f, 0}, {34, 94});
        v->Icon_AdThreeImages.push_back(Ref<ui::Image>(image(*o, {1, 1, 1, 1})));
    }

    GameObject* texts =
        createElement(*card, "Icon_AdTextGroup", {1, 0.5f}, {1, 0.5f}, {-105, 0}, {190, 100});
    image(*texts, {0, 0, 0, 0});
    button(*texts, *v, [v] { v->clickNativeTextGroup(); });
    v->Icon_AdTextGroup = texts;
    v->Icon_AdTitle = text(*texts, "Icon_AdTitle", {0.5f, 1}, {-8, -30}, {164, 50}, 16, kLight,
                           ui::Align::MiddleLeft, true);
    v->Icon_AdSourceText = text(*texts, "Icon_AdSourceText", {0.5f, 0}, {-8, 20}, {164, 26}, 14,
                                kDim, ui::Align::MiddleLeft);

    GameObject* area_ = closeArea(*card, "Icon_AdCloseBtn");
    button(*area_, *v, [v] { v->clickNativeCloseBg(); });
    v->Icon_AdCloseBtn = area_;
    GameObject* x = closeIcon(*card, "Icon_AdCloseIcon", 28);
    button(*x, *v, [v] { v->onNativeClose(); });
    v->Icon_AdCloseIcon = x;
    card->setActive(false);

    GameObject* mini =
        createElement(*root, "Icon_miniAD", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110});
    image(*mini, kFrame, "rounded");
    button(*mini, *v, [v] { v->clickNativeBtn(); });
    v->Icon_miniAD = mini;
    // With stretched anchors a negative size shrinks the element: 110 less 10 gives a picture of
    // 100, with 5 units of frame showing on every side.
    GameObject* pic = createElement(*mini, "Icon_miniAdImage", {0, 0}, {1, 1}, {0, 0}, {-10, -10});
    v->Icon_miniAdImage = Ref<ui::Image>(image(*pic, {1, 1, 1, 1}));
    GameObject* miniArea = closeArea(*mini, "Icon_miniAdCloseBtn");
    button(*miniArea, *v, [v] { v->clickNativeCloseBg(); });
    v->Icon_miniAdCloseBtn = miniArea;
    GameObject* miniX = closeIcon(*mini, "Icon_miniAdCloseIcon", 26);
    button(*miniX, *v, [v] { v->onNativeClose(); });
    v->Icon_miniAdCloseIcon = miniX;
    mini->setActive(false);

    root->setActive(false);
    return v;
}

// The returned pointers can be dropped here, because the views belong to the world and stay on
// their kept canvases.
const app::StartHook kBuildViews([](const app::Config&, World& world) {
    buildNativeAdViews(world);
});

}  // namespace

// Makes a new pair of canvases at each call, so call it once per world.
NativeAdViews buildNativeAdViews(World& world) {
    return {buildLarge(world), buildIcon(world)};
}

}  // namespace content
