// Layout and texts of the ride screen. Positions are canvas units of the 1280 x 720 reference.
#include "content/ui/ride_screen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bike/BikeCamera.h"
#include "content/ui/controls.h"
#include "content/ui/hud_kit.h"
#include "content/ui/settings_pages.h"
#include "frontend/ControlsPage.h"
#include "frontend/DisplayPage.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "ride/NoticeStack.h"
#include "ride/autoHide.h"

namespace content {

using namespace ls;
using hud::At;
using hud::fill;
using hud::node;
using hud::text;
using ui::Align;

namespace {

constexpr Vec2 kReference{1280, 720};
constexpr Color kInk{1, 1, 1, 1};
constexpr Color kShadowPanel{0.08f, 0.06f, 0.05f, 0.82f};
constexpr Color kSand{0.93f, 0.72f, 0.38f, 1};
constexpr Color kRust{0.78f, 0.33f, 0.16f, 1};
constexpr Color kTeal{0.16f, 0.55f, 0.56f, 1};
constexpr Color kControl{1, 1, 1, 0.55f};
constexpr Color kScoreYellow{0.917f, 0.862f, 0.254f, 1};
constexpr Color kHudPlate{0.07f, 0.06f, 0.05f, 0.62f};

ui::Image* image(GameObject& o, const char* sprite, Color c, bool catchesPointers = true) {
    auto* img = o.addComponent<ui::Image>();
    img->sprite = sprite;
    img->color = c;
    img->raycastTarget = catchesPointers;
    return img;
}

GameObject* label(GameObject& parent, const char* name, const std::string& s, int size, At at,
                  Align align = Align::MiddleCenter, Color c = kInk) {
    GameObject* o = node(parent, name, at);
    text(*o, s, size, align, c);
    return o;
}

// The image on the button's own object is the area that takes presses. An empty caption makes no
// "Text" child, which keeps the icon buttons bare.
ui::Button* button(GameObject& parent, const char* name, const std::string& caption, At at, Color c,
                   const char* sprite = "rounded", int fontSize = 30) {
    GameObject* o = node(parent, name, at);
    image(*o, sprite, c);
    auto* b = o->addComponent<ui::Button>();
    if (!caption.empty()) {
        GameObject* cap = fill(*o, "Text");
        text(*cap, caption, fontSize, Align::MiddleCenter, kInk);
    }
    return b;
}

// A panel with a title that takes every pointer over it.
GameObject* panel(GameObject& parent, const char* name, const char* title, Vec2 size) {
    GameObject* p = node(parent, name, {{0.5f, 0.5f}, {0, 0}, size});
    image(*p, "rounded", kShadowPanel);
    label(*p, "Title", title, 54, {{0.5f, 1}, {0, -60}, {size.x, 80}}, Align::MiddleCenter, kSand);
    return p;
}

// A dark rounded plate behind HUD texts, so they read over sky, sand and buildings alike.
GameObject* plate(GameObject& parent, const char* name, At at) {
    GameObject* p = node(parent, name, at);
    image(*p, "rounded", kHudPlate, false);
    return p;
}

// The riding display, for every window from 4:3 to 21:9 (the canvas matches the height, so its
// width runs from 960 to 1707 units): the distance and score (or Demolition's count and clock)
// stacked on a plate at the top left under the banner, the view, police and pause buttons at
// the top right, the arrows at the bottom left, the pedals, wheelie and handbrake at the bottom
// right, and the speedometer (placed by the ride camera) at the bottom centre between them.
void buildRiding(GameObject& canvas, RideScreen& s) {
    GameObject* gameUI = fill(canvas, "Game UI");
    s.gameUI = gameUI;
    plate(*gameUI, "HUD plate", {{0, 1}, {130, -141}, {220, 150}});
    // The values hang under their captions, so a hidden caption takes its value with it.
    auto caption = [&](const char* name, const char* words, float y) {
        return label(*gameUI, name, words, 20, {{0, 1}, {130, y}, {200, 26}}, Align::MiddleCenter,
                     kSand);
    };
    auto value = [&](GameObject& under, const char* name, const char* v, Color c = kInk) {
        return label(under, name, v, 36, {{0.5f, 0}, {0, -22}, {204, 44}}, Align::MiddleCenter, c);
    };
    value(*caption("Distance label", "DISTANCE", -83), "Distance text", "0.00 KM");
    value(*caption("Score label", "SCORE", -150), "Score text", "0", kScoreYellow);

    s.pause =
        button(*gameUI, "ButtonPause", "", {{1, 1}, {-70, -110}, {88, 88}}, kControl, "pause");
    s.view =
        button(*gameUI, "ButtonCamera", "", {{1, 1}, {-175, -110}, {88, 88}}, kControl, "camera");
    s.police = button(*gameUI, "ButtonPolice", "", {{1, 1}, {-280, -110}, {88, 88}},
                      {0.3f, 0.45f, 1, 0.8f}, "siren");

    GameObject* steering = fill(*gameUI, "Buttons_Steering");
    GameObject* arrows = fill(*steering, "Button_arrows");
    s.left =
        button(*arrows, "ButtonLeft", "", {{0, 0}, {85, 90}, {140, 140}}, kControl, "arrow_left");
    s.right = button(*arrows, "ButtonRight", "", {{0, 0}, {240, 90}, {140, 140}}, kControl,
                     "arrow_right");
    s.gas = button(*steering, "ButtonGas", "", {{1, 0}, {-95, 120}, {150, 190}}, kControl, "pedal");
    s.brake = button(*steering, "ButtonBrake", "", {{1, 0}, {-245, 100}, {130, 150}},
                     {1, 0.75f, 0.7f, 0.55f}, "pedal");
    s.wheelie = button(*steering, "ButtonWheelie", "WHEELIE", {{1, 0}, {-110, 280}, {170, 80}},
                       {kRust.r, kRust.g, kRust.b, 1}, "rounded", 24);
    s.handbrake =
        button(*steering, "ButtonHandbrake", "HANDBRAKE", {{1, 0}, {-300, 245}, {190, 70}},
               {kTeal.r, kTeal.g, kTeal.b, 0.9f}, "rounded", 22);

    // Demolition's count and clock take the Race's distance and score places on the plate.
    GameObject* demScore = caption("ScoreDemolishion label", "WRECKED", -83);
    value(*demScore, "ScoreDemolishion text", "0");
    caption("TimeDemolishion label", "TIME", -150);
    label(*gameUI, "TimeDemolishion text", "2:00", 36, {{0, 1}, {130, -185}, {204, 44}},
          Align::MiddleCenter, {0.996f, 1, 0.619f, 1});
}

// The notices keep off the road ahead: its vanishing point is high on the screen, so they sit
// above it in the band between the distance plate and the buttons (whose middle lies 42 units
// left of the screen's at any scale, as the plate and the buttons grow from their corners),
// stacked when several show at once. The close pass and its combo hang under the plate at the
// left, beside the coins: the right side's column of buttons, wheelie and pedals is full.
constexpr Vec2 kNoticeSize{270, 60};
constexpr float kNoticeX = -42;
void buildNotices(GameObject& canvas) {
    GameObject* notices = fill(canvas, "Notices");
    GameObject* closePass = plate(*notices, "ClosePass_Text", {{0, 1}, {260, -268}, {220, 96}});
    GameObject* cpText = node(*closePass, "Text", {{0.5f, 1}, {0, -34}, {204, 62}});
    text(*cpText, "CLOSE PASS!\n+20", 26, Align::MiddleCenter, kSand);
    GameObject* combo = node(*closePass, "ClosePass_Combo", {{0.5f, 0}, {0, 16}, {204, 28}});
    text(*combo, "+1", 22, Align::MiddleCenter, kScoreYellow);

    std::vector<Ref<GameObject>> stacked;
    auto notice = [&](const char* name, const std::string& s, Color back) {
        GameObject* d =
            node(*notices, name, {{0.5f, 1}, {kNoticeX, -4 - kNoticeSize.y / 2}, kNoticeSize});
        image(*d, "rounded", back, false);
        GameObject* cap = fill(*d, "Text");
        text(*cap, s, 24, Align::MiddleCenter, kInk);
        stacked.emplace_back(d);
        return d;
    };
    notice("Dialog_SlowDown", "SLOW DOWN!", {0.75f, 0.2f, 0.12f, 0.85f});
    notice("Dialog_JumpBonus", "JUMP BONUS!\n+25", {0.2f, 0.5f, 0.2f, 0.85f});
    notice("Dialog_1KM", "1KM!\n+5 POINTS", {0.1f, 0.1f, 0.1f, 0.8f});
    notice("Dialog_CoolDriver", "COOL DRIVER!\n+40", {0.15f, 0.35f, 0.6f, 0.85f});
    auto* stack = notices->addComponent<NoticeStack>();
    stack->notices = stacked;
    for (int i = 0; i < 2; ++i)
        stack->slots.push_back({kNoticeX, -4 - kNoticeSize.y / 2 - float(i) * (kNoticeSize.y + 4)});
    GameObject* flash = fill(*notices, "ImageFlash");
    image(*flash, "white", {1, 1, 1, 0.9f}, false);
    GameObject* coins =
        plate(*notices, Manager::kCoinsParticleName, {{0, 1}, {80, -255}, {120, 56}});
    GameObject* coinText = fill(*coins, "Text");
    text(*coinText, "+10", 34, Align::MiddleCenter, kScoreYellow);
    coins->addComponent<autoHide>()->seconds = 0.6f;
}

// Demolition's count-down ("3", "2", "1", "SMASH!") with the best under it, a group of its own
// on the canvas: it shows before the riding display does, so it may take the middle of the
// screen at any scale.
void buildCountDown(GameObject& canvas) {
    GameObject* count = label(canvas, "count down text", "3", 150,
                              {{0.5f, 0.5f}, {0, 60}, {700, 200}}, Align::MiddleCenter, kInk);
    label(*count, "best", "BEST SCORE: 0", 34, {{0.5f, 0}, {0, -40}, {700, 50}},
          Align::MiddleCenter, kSand);
}

void buildGameOver(GameObject& canvas, RideScreen& s) {
    GameObject* p = panel(canvas, "game_over_panel", "GAME OVER", {760, 560});
    label(*p, "DistanceCaption", "DISTANCE", 26, {{0.5f, 1}, {-170, -150}, {300, 40}});
    label(*p, "Distance", "0.00 KM", 46, {{0.5f, 1}, {-170, -200}, {320, 60}});
    label(*p, "ScoreCaption", "SCORE", 26, {{0.5f, 1}, {170, -150}, {300, 40}});
    label(*p, "coin text", "0", 46, {{0.5f, 1}, {170, -200}, {320, 60}}, Align::MiddleCenter,
          kScoreYellow);
    label(*p, "best_distance_l", "NEW BEST SCORE!", 32, {{0.5f, 1}, {0, -260}, {500, 50}},
          Align::MiddleCenter, kSand);

    // This row and the continue offer below share the panel's foot: the row covers 40 to 180 units
    // above the edge, the offer 30 to 210. One has to be hidden while the other shows.
    GameObject* buttons = node(*p, "buttons", {{0.5f, 0}, {0, 110}, {700, 140}});
    s.restart =
        button(*buttons, "ButtonRestart", "RESTART", {{0.5f, 0.5f}, {-170, 0}, {300, 100}}, kRust);
    s.garage =
        button(*buttons, "ButtonGarage", "GARAGE", {{0.5f, 0.5f}, {170, 0}, {300, 100}}, kTeal);

    GameObject* offer = node(*p, Manager::kVideoRetryName, {{0.5f, 0}, {0, 120}, {700, 180}});
    s.continueVideo = button(*offer, "ButtonContinue", "CONTINUE  (watch a video)",
                             {{0.5f, 0.5f}, {0, 40}, {560, 90}}, {0.2f, 0.6f, 0.25f, 1});
    // The pivot on the left edge makes the bar shrink and grow from the left when its width or x
    // scale changes. Starting at -280 with a width of 560, the full bar is centred in the offer.
    GameObject* bar = ui::createElement(*offer, "loading_progress", {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {-280, -30}, {560, 16}, {0, 0.5f});
    image(*bar, "white", kSand, false);
    s.skip = button(*offer, "ButtonSkip", "NO THANKS", {{0.5f, 0.5f}, {0, -75}, {260, 50}},
                    {0.3f, 0.3f, 0.3f, 0.9f}, "rounded", 22);
}

// The objects carry names of their own, such as "ButtonRestartDem", because the ride finds objects
// by name and both end panels exist on the canvas together.
void buildDemolitionEnd(GameObject& canvas, RideScreen& s) {
    GameObject* p = panel(canvas, "gameOverDemolishion panel", "TIME UP!", {760, 520});
    label(*p, "WreckedCaption", "VEHICLES WRECKED", 28, {{0.5f, 1}, {0, -150}, {500, 40}});
    label(*p, "ScoreDestroyedCars", "0", 80, {{0.5f, 1}, {0, -220}, {400, 100}},
          Align::MiddleCenter, kScoreYellow);
    label(*p, "best_distance_l_dem", "NEW BEST!", 32, {{0.5f, 1}, {0, -300}, {400, 50}},
          Align::MiddleCenter, kSand);
    s.restartDem =
        button(*p, "ButtonRestartDem", "RESTART", {{0.5f, 0}, {-170, 90}, {300, 100}}, kRust);
    s.garageDem =
        button(*p, "ButtonGarageDem", "GARAGE", {{0.5f, 0}, {170, 90}, {300, 100}}, kTeal);
}

void buildOptions(GameObject& canvas, RideScreen& s) {
    GameObject* p = panel(canvas, "options panel", "PAUSED", {760, 600});
    label(*p, "VolumeCaption", "VOLUME", 28, {{0.5f, 1}, {0, -140}, {400, 40}});
    GameObject* sl = node(*p, "Volume slider", {{0.5f, 1}, {0, -195}, {520, 40}});
    image(*sl, "rounded", {0.25f, 0.22f, 0.2f, 1});
    GameObject* fillArea = fill(*sl, "Fill");
    image(*fillArea, "rounded", kSand, false);
    GameObject* handle = node(*sl, "Handle", {{1, 0.5f}, {0, 0}, {48, 48}});
    image(*handle, "circle", kInk, false);
    auto* slider = sl->addComponent<ui::Slider>();
    slider->fillRect = fillArea->getComponent<ui::RectTransform>();
    slider->handleRect = handle->getComponent<ui::RectTransform>();
    slider->setValueWithoutNotify(SettingsStore::getFloat(keys::volume, 1.0f));
    s.volume = slider;

    s.resume = button(*p, "ButtonResume", "RESUME", {{0.5f, 1}, {0, -290}, {420, 90}},
                      {0.2f, 0.6f, 0.25f, 1});
    s.restartOpt = button(*p, "ButtonRestartOpt", "RESTART", {{0.5f, 1}, {-115, -400}, {210, 80}},
                          kRust, "rounded", 26);
    s.garageOpt = button(*p, "ButtonGarageOpt", "GARAGE", {{0.5f, 1}, {115, -400}, {210, 80}},
                         kTeal, "rounded", 26);
    s.reset = button(*p, "ButtonReset", "RESET ALL PROGRESS", {{0.5f, 1}, {0, -497}, {420, 60}},
                     {0.45f, 0.12f, 0.1f, 1}, "rounded", 24);
    // The controls and display pages of the garage's settings, over the paused ride.
    SettingsPages pages = buildSettingsPages(canvas.world());
    Ref<ControlsPage> controls(pages.controls);
    Ref<DisplayPage> display(pages.display);
    button(*p, "ButtonControls", "CONTROLS", {{0.5f, 1}, {-115, -564}, {210, 50}}, kTeal, "rounded",
           22)
        ->onClick.addListener([controls] {
            if (controls) controls->open();
        });
    button(*p, "ButtonDisplay", "DISPLAY", {{0.5f, 1}, {115, -564}, {210, 50}}, kTeal, "rounded",
           22)
        ->onClick.addListener([display] {
            if (display) display->open();
        });

    // One click must not wipe the save: the reset asks first, over the options.
    // A dim over the whole screen keeps the options under it out of reach until answered.
    GameObject* dim = fill(canvas, Manager::kResetConfirmName);
    image(*dim, "white", {0, 0, 0, 0.55f});
    GameObject* ask = panel(*dim, "ResetCard", "RESET ALL PROGRESS?", {760, 400});
    label(*ask, "ResetQuestion", "Bikes, skins, bests and settings\nwill all be lost.", 30,
          {{0.5f, 0.5f}, {0, 30}, {680, 100}});
    // CANCEL on the left, where the keyboard's focus lands first: Enter alone never wipes.
    s.resetYes = button(*ask, "ButtonResetYes", "RESET", {{0.5f, 0}, {170, 80}, {300, 90}},
                        {0.45f, 0.12f, 0.1f, 1});
    s.resetNo = button(*ask, "ButtonResetNo", "CANCEL", {{0.5f, 0}, {-170, 80}, {300, 90}}, kTeal);
    dim->setActive(false);
}

// The screen's fixed captions in Chinese; the values the ride writes have none.
const std::map<std::string, std::string>& chineseCaptions() {
    static const std::map<std::string, std::string> m = {
        {"DISTANCE", "距离"},
        {"SCORE", "分数"},
        {"WHEELIE", "翘头"},
        {"HANDBRAKE", "手刹"},
        {"WRECKED", "摧毁"},
        {"TIME", "时间"},
        {"CLOSE PASS!\n+20", "擦身而过!\n+20"},
        {"SLOW DOWN!", "减速!"},
        {"JUMP BONUS!\n+25", "跳跃奖励!\n+25"},
        {"COOL DRIVER!\n+40", "酷车手!\n+40"},
        {"GAME OVER", "游戏结束"},
        {"NEW BEST SCORE!", "最高分!"},
        {"RESTART", "重新开始"},
        {"GARAGE", "车库"},
        {"CONTINUE  (watch a video)", "继续 (观看视频)"},
        {"NO THANKS", "不用了"},
        {"TIME UP!", "时间到!"},
        {"VEHICLES WRECKED", "摧毁车辆"},
        {"NEW BEST!", "新纪录!"},
        {"PAUSED", "暂停"},
        {"VOLUME", "音量"},
        {"RESUME", "继续"},
        {"RESET ALL PROGRESS", "重置全部进度"},
        {"CONTROLS", "按键"},
        {"DISPLAY", "显示"},
        {"RESET ALL PROGRESS?", "重置全部进度？"},
        {"Bikes, skins, bests and settings\nwill all be lost.",
         "摩托车、皮肤、最佳成绩和设置\n都将丢失。"},
        {"RESET", "重置"},
        {"CANCEL", "取消"},
        {"LOADING...", "加载中..."},
        {"BEST SCORE: 0", "最佳分数: 0"},
    };
    return m;
}

void buildLoading(World& w) {
    // Order 100 puts this canvas above the ride screen at 10 and the GIF canvas at 20. Its opaque
    // image fills it and catches pointers, so the ride can be neither seen nor pressed while
    // "loading" is active.
    GameObject* c = ui::createCanvas(w, "Loading canvas", kReference, 1, 100);
    GameObject* loading = fill(*c, "loading");
    image(*loading, "white", {0.12f, 0.09f, 0.07f, 1});
    label(*loading, "LoadingText", "LOADING...", 60, {{0.5f, 0.5f}, {0, 0}, {600, 100}},
          Align::MiddleCenter, kSand);
    hud::localise(*c, chineseCaptions());
}

}  // namespace

RideScreen buildRideScreen(World& w) {
    RideScreen s;
    s.canvas = ui::createCanvas(w, "Ride UI", kReference, 1, 10);
    buildRiding(*s.canvas, s);
    buildNotices(*s.canvas);
    buildCountDown(*s.canvas);
    buildGameOver(*s.canvas, s);
    buildDemolitionEnd(*s.canvas, s);
    buildOptions(*s.canvas, s);
    s.separator =
        ui::createElement(*s.canvas, "Banner separator", {0, 0}, {1, 0}, {0, 0}, {0, 3}, {0.5f, 0});
    image(*s.separator, "white", {1, 1, 1, 0.12f}, false);
    hud::localise(*s.canvas, chineseCaptions());
    s.gifCanvas = ui::createCanvas(w, "Canvas GIF", kReference, 1, 20);
    buildLoading(w);
    return s;
}

void wireRideScreen(const RideScreen& s, Manager& m, BikeCamera* camera) {
    Ref<Manager> mr(&m);
    auto call = [mr](void (Manager::*op)()) {
        return [mr, op] {
            if (mr) (mr.get()->*op)();
        };
    };
    auto owner = m.life();
    s.pause->onClick.addListener(call(&Manager::openOptionsPanel), owner);
    s.resume->onClick.addListener(call(&Manager::closeOptionsPanel), owner);
    for (auto* b : {s.restart, s.restartDem, s.restartOpt})
        b->onClick.addListener(call(&Manager::restart), owner);
    for (auto* b : {s.garage, s.garageDem, s.garageOpt})
        b->onClick.addListener(call(&Manager::garage), owner);
    s.reset->onClick.addListener(call(&Manager::askToResetAllSettings), owner);
    s.resetYes->onClick.addListener(call(&Manager::resetAllSettings), owner);
    s.resetNo->onClick.addListener(call(&Manager::cancelReset), owner);
    s.continueVideo->onClick.addListener(call(&Manager::StartWatchingVideoAd), owner);
    s.skip->onClick.addListener(call(&Manager::SkipContinue), owner);

    if (camera) {
        wireBikeControls({s.gas, s.brake, s.left, s.right, s.handbrake, s.wheelie}, *camera);
        Ref<BikeCamera> cam(camera);
        s.police->onClick.addListener([cam] { cam->PoliceLightSwitch(); }, camera->life());
    }
    m.volumeSlider = s.volume;
    s.volume->onValueChanged.addListener(
        [mr](float v) {
            if (mr) mr->VolumeSliderChanged(v);
        },
        owner);
    if (camera) {
        Ref<BikeCamera> cam(camera);
        s.view->onClick.addListener([cam] { cam->CameraSwitch(); }, camera->life());
    }
}

}  // namespace content
