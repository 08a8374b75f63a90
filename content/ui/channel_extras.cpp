// The views of the SDK's smaller services, built once at start-up and kept across scenes: the
// privacy-policy text panel (JPPDetails) and the operation events' object (JOperateFunction)
// with the content the two events put on screen.
#include "content/ui/channel_extras.h"

#include <algorithm>
#include <string>

#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "ride/autoHide.h"
#include "services/LanguageTextComponent.h"
#include "services/LoadFromFileExample.h"

namespace content {

using namespace ls;
using ui::createElement;

namespace {

constexpr int kSortingOrder = 20010;
const Color kCard{0.12f, 0.13f, 0.17f, 0.98f};
const Color kLight{0.95f, 0.94f, 0.9f, 1};
const Color kGold{0.93f, 0.72f, 0.38f, 1};

ui::Text* label(GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, int font,
                Color c, ui::Align align, const std::string& text) {
    auto* t = createElement(parent, name, anchor, anchor, pos, size)->addComponent<ui::Text>();
    t->text = text;
    t->fontSize = font;
    t->color = c;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

// A label that shows its Chinese text in the Chinese game.
ui::Text* label(GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, int font,
                Color c, ui::Align align, const std::string& en, const std::string& zh) {
    ui::Text* t = label(parent, name, anchor, pos, size, font, c, align, en);
    auto* lang = t->gameObject().addComponent<LanguageTextComponent>();
    lang->EnglishText = en;
    lang->ChineseText = zh;
    return t;
}

// The policy the desktop's stand-in SDK answers with, in the player's language.
constexpr const char* kPolicyEn =
    "Lanesplit keeps its settings on this computer and sends no personal data anywhere.";
constexpr const char* kPolicyZh = "Lanesplit 只把设置保存在这台电脑上，不向任何地方发送个人数据。";

JPPDetails* buildPolicy(World& w) {
    GameObject* canvas = ui::createCanvas(w, "PolicyTextCanvas", {1024, 576}, 1, kSortingOrder);
    w.dontDestroyOnLoad(canvas);
    auto* v = canvas->addComponent<JPPDetails>();
    GameObject* view = createElement(*canvas, "View", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    view->addComponent<ui::Image>()->color = {0, 0, 0, 0.6f};
    GameObject* card = createElement(*view, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 470});
    auto* back = card->addComponent<ui::Image>();
    back->sprite = "rounded";
    back->color = kCard;
    label(*card, "Title", {0.5f, 1}, {0, -36}, {600, 40}, 26, kGold, ui::Align::MiddleCenter,
          "Privacy policy", "隐私政策")
        ->fontStyle = ui::FontStyle::Bold;

    GameObject* viewport =
        createElement(*card, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {-16, -14}, {620, 340});
    // The whole text, kept but not drawn; the page below draws what fits.
    GameObject* content = createElement(*viewport, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 340});
    content->setActive(false);
    auto* text = content->addComponent<ui::Text>();
    v->contetText = text;
    auto* page =
        createElement(*viewport, "Page", {0, 0}, {1, 1}, {0, 0}, {0, 0})->addComponent<ui::Text>();
    page->fontSize = 18;
    page->wrap = false;  // the scroll area wraps the lines itself
    page->color = kLight;
    page->raycastTarget = false;
    auto* scroll = viewport->addComponent<PolicyScroll>();
    scroll->source = text;
    scroll->page = page;
    v->scrollView = scroll;
    // Page buttons beside the text.
    Ref<PolicyScroll> sc(scroll);
    auto pager = [&](const char* name, const char* glyph, float y, int direction) {
        GameObject* b = createElement(*card, name, {1, 0.5f}, {1, 0.5f}, {-34, y}, {40, 40});
        auto* bi = b->addComponent<ui::Image>();
        bi->sprite = "circle";
        bi->color = {0.3f, 0.31f, 0.36f, 1};
        b->addComponent<ui::Button>()->onClick.addListener(
            [sc, direction] {
                if (sc) sc->scrollLines(direction * std::max(1, sc->linesShown() - 1));
            },
            v->life());
        label(*b, "Glyph", {0.5f, 0.5f}, {0, 0}, {40, 40}, 18, kLight, ui::Align::MiddleCenter,
              glyph);
    };
    pager("PageUp", "\u25B2", 40, -1);
    pager("PageDown", "\u25BC", -60, 1);

    GameObject* close = createElement(*card, "Close", {1, 1}, {1, 1}, {-32, -32}, {44, 44});
    auto* ci = close->addComponent<ui::Image>();
    ci->sprite = "circle";
    ci->color = {0.3f, 0.31f, 0.36f, 1};
    close->addComponent<ui::Button>()->onClick.addListener([v] { v->hide(); }, v->life());
    label(*close, "X", {0.5f, 0.5f}, {0, 0}, {44, 44}, 24, kLight, ui::Align::MiddleCenter, "X");

    v->View = view;
    view->setActive(false);
    return v;
}

// A banner along the top edge for a few seconds (over whatever screen is up): what an operation
// event shows on the desktop.
TemplateRef banner(const char* name, const char* text, const char* zh, Color colour) {
    return makeTemplate(name, [text, zh, colour](GameObject& root) {
        GameObject* canvas = ui::createCanvas(root.world(), root.name + " canvas", {1024, 576}, 1,
                                              kSortingOrder - 1);
        canvas->transform().setParent(&root.transform(), false);
        GameObject* b = createElement(*canvas, "Banner", {0.5f, 1}, {0.5f, 1}, {0, -32}, {420, 52});
        auto* img = b->addComponent<ui::Image>();
        img->sprite = "rounded";
        img->color = colour;
        img->raycastTarget = false;
        label(*b, "Text", {0.5f, 0.5f}, {0, 0}, {400, 44}, 24, {0.1f, 0.08f, 0.05f, 1},
              ui::Align::MiddleCenter, text, zh)
            ->fontStyle = ui::FontStyle::Bold;
        root.addComponent<autoHide>()->seconds = 4;
    });
}

JOperateFunction* buildOperations(World& w) {
    GameObject* o = w.create("JOperateFunction");
    w.dontDestroyOnLoad(o);
    auto* f = o->addComponent<JOperateFunction>();
    f->LBR = banner("LuckyBagRain", "Lucky bag rain!", "福袋雨！", kGold);
    f->RP = banner("RandomProps", "Random props!", "随机道具！", {0.55f, 0.85f, 0.6f, 1});
    return f;
}

// The start-up loader's scene ("--scene Packages", outside the game's scene list): a progress
// bar while the SDK's content packages load, then the game from its first scene. A package that
// fails stops it on the bar; the log says why.
constexpr int kPackagesIndex = 20;

void buildPackages(World& w) {
    GameObject* cam = w.create("Main Camera");
    auto* lens = cam->addComponent<Camera>();
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = {0.16f, 0.11f, 0.08f, 1};
    GameObject* canvas = ui::createCanvas(w, "LoaderCanvas", {1024, 576}, 1, 10);
    label(*canvas, "Title", {0.5f, 0.5f}, {0, 60}, {800, 50}, 30, kGold, ui::Align::MiddleCenter,
          "Loading content", "正在加载内容")
        ->fontStyle = ui::FontStyle::Bold;
    GameObject* track =
        createElement(*canvas, "Track", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {600, 28});
    auto* back = track->addComponent<ui::Image>();
    back->sprite = "rounded";
    back->color = kCard;
    auto* fill = createElement(*track, "LodingImage", {0, 0}, {1, 1}, {0, 0}, {-8, -8})
                     ->addComponent<ui::Image>();
    fill->color = kGold;
    fill->fillAmount = 0;
    ui::Text* note = label(*canvas, "Failure", {0.5f, 0.5f}, {0, -70}, {800, 60}, 20, kLight,
                           ui::Align::MiddleCenter,
                           "A content package could not be loaded. The log names it and why.",
                           "有一个内容包无法加载。日志里写明了是哪一个以及原因。");
    note->gameObject().setActive(false);
    auto* loader = canvas->addComponent<LoadFromFileExample>();
    loader->LodingImage = fill;
    loader->failureNote = &note->gameObject();
    loader->sceneName = w.sceneNameAt(0);
}

const app::SceneRegistration kPackages("Packages", kPackagesIndex, buildPackages);

const app::StartHook kBuild([](const app::Config& cfg, World& world) {
    buildChannelExtras(world);
    // A text given on the command line stands; else the game's own, in the player's language.
    if (!cfg.options.contains("policy-text"))
        host::setPolicyText(LanguageManager::languageFor(device::systemLanguage()) ==
                                    Language::Chinese
                                ? kPolicyZh
                                : kPolicyEn);
});

}  // namespace

ChannelExtras buildChannelExtras(World& world) {
    // On the desktop the stand-in SDK shows the policy in the game's own text view.
    host::setPolicyPresenter([] {
        JPPDetails* v = JPPDetails::Instance.get();
        if (v) v->show();
        return v != nullptr;
    });
    return {buildPolicy(world), buildOperations(world)};
}

}  // namespace content
