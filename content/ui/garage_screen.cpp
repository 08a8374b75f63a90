/*
 * Builds the garage's user interface on one 1280 by 720 canvas: main menu, bike view, skins,
 * settings, small dialogs, level and steering choice, a loading cover and two social lists.
 * buildGarageScreen runs the builders in turn; they create the widgets, tie presses to methods of
 * the controllers passed in, and store widgets in the controllers' fields so that those can show,
 * hide or fill them later. Listeners that need a controller or a panel keep a Ref and test it at
 * the press. Afterwards showSocialScreen fills and opens one of the two lists, finding its rows by
 * the object names given at build time.
 */
#include "content/ui/garage_screen.h"

#include <cstdio>

#include "content/ui/garage_layout.h"
#include "content/ui/garage_rosters.h"
#include "content/ui/rides_screen.h"
#include "content/ui/settings_pages.h"
#include "frontend/AdShowView.h"
#include "frontend/ControlsPage.h"
#include "frontend/DisplayPage.h"
#include "frontend/MenuFocus.h"
#include "frontend/RateDialogController.h"
#include "frontend/checkVer.h"
#include "frontend/garage.h"
#include "frontend/returnButton.h"
#include "frontend/skinsController.h"
#include "platform/device.h"
#include "platform/social.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"
#include "services/ClientIdeSystem.h"
#include "services/GPautentication.h"
#include "services/JADMask.h"
#include "services/LanguageManager.h"

namespace content {

using namespace ls;
using namespace content::layout;

namespace {

// What the player is told about stored data and adverts. The English and Chinese versions say the
// same thing and have to change together.
constexpr const char* kPolicyText =
    "Lanesplit keeps your bests, unlocks and settings in a small database on this computer. "
    "It sends no personal data anywhere and shows no real adverts: the videos are stand-ins "
    "played by the game itself.";
constexpr const char* kPolicyTextZh =
    "Lanesplit 只在本机的小数据库中保存你的最佳成绩、解锁内容和设置。游戏不会发送任何个人数据，"
    "也不播放真实广告：视频只是游戏自带的演示。";

using Op = void (garage::*)();

// A listener calling a garage operation while the garage lives.
std::function<void()> call(garage* g, Op op) {
    // The listener keeps this Ref, not the raw g, and tests it at the press, so a press that comes
    // after the garage is destroyed does nothing.
    Ref<garage> ref(g);
    return [ref, op] {
        if (garage* p = ref.get()) (p->*op)();
    };
}

// Chains several garage operations on one press, in list order: {left, CheckTimeAfterPurchase}
// calls left first and the time check after it.
std::function<void()> calls(garage* g, std::initializer_list<Op> ops) {
    Ref<garage> ref(g);
    // An initializer_list does not keep its elements alive after the call, so the operations are
    // copied into a vector that the listener can own.
    std::vector<Op> list(ops);
    return [ref, list] {
        // The Ref is looked up again before each step, so if one operation destroys the garage the
        // rest are skipped.
        for (Op op : list)
            if (garage* p = ref.get()) (p->*op)();
    };
}

// Anchors to the middle of the parent, with y growing upwards: in the menu banner the title at y
// 14 stands above the subtitle at y -38.
Place centred(Vec2 pos, Vec2 size) {
    return {{0.5f, 0.5f}, pos, size};
}

// Returns the dimming backdrop, with the box as its child. Callers add their texts and buttons to
// the backdrop too, beside the box rather than inside it, so one setActive on the returned object
// shows or hides the whole dialog. The box has offset zero, so centred offsets come out the same
// from either.
GameObject* modal(GameObject& canvas, const char* name, Vec2 size) {
    GameObject* dim = frontPanel(canvas, name, nullptr, {0, 0, 0, 0.55f});
    Place box = centred({0, 0}, size);
    // Nearly opaque: a modal often opens over another panel, whose texts must not show through.
    Color solid = kFrontPanel;
    // solid is a copy, so the higher alpha applies to modal boxes and leaves kFrontPanel as it is
    // for other panels.
    solid.a = 0.97f;
    frontPanel(*dim, "box", &box, solid);
    return dim;
}

struct Built {
    GameObject* startPanel = nullptr;
};

// The start panel is left active at the end, unlike the bike menu, skins and settings panels,
// whose builders finish by hiding them.
void buildMainMenu(GameObject& canvas, const GarageControllers& c, Built& out) {
    garage* g = c.garage;
    GameObject* start = ui::createElement(canvas, "Start panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    out.startPanel = start;
    GameObject* content =
        ui::createElement(*start, "start panel content", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The title banner over the garage (startPanelImage).
    GameObject* banner =
        frontPanel(*content, "start panel image", &kMenuBanner, {0.1f, 0.07f, 0.05f, 0.7f});
    // The banner is only decoration. With raycastTarget off it does not catch presses meant for
    // something behind it.
    banner->getComponent<ui::Image>()->raycastTarget = false;
    frontText(*banner, "Title", "LANESPLIT", "LANESPLIT", centred({0, 14}, {440, 68}), 56,
              kFrontGold, true);
    frontText(*banner, "Subtitle", "desert highway motorbike", "沙漠公路摩托",
              centred({0, -38}, {440, 30}), 22, kFrontCream);
    g->startPanelImage = banner;

    frontPanel(*content, "menu column", &kMenuColumn, {0.1f, 0.07f, 0.05f, 0.72f});
    // The time check runs second, so it works on the state that play has left. The bike view's
    // paging arrows use the same pairing.
    frontButton(*content, "PlayButton", "PLAY", "开始游戏", kMenuPlay, kFrontOrange,
                calls(g, {&garage::play, &garage::CheckTimeAfterPurchase}), 44);
    frontButton(*content, "SkinsButton", "RIDER SKINS", "骑手皮肤", kMenuSkins, kFrontTeal,
                call(g, &garage::Open_Skins_Panel));
    frontButton(*content, "SettingsButton", "SETTINGS", "设置", kMenuSettings, kFrontTeal,
                call(g, &garage::SettingsMenu));
    // The leaderboard, achievement and sign-out listeners each copy this Ref. Without a live
    // GPautentication their presses do nothing.
    Ref<GPautentication> games(c.games);
    frontButton(*content, "LeaderboardsButton", "LEADERBOARDS", "排行榜", kMenuLeaderboards,
                kFrontGrey, [games] {
                    if (games) games->LeaderboardsButton();
                });
    frontButton(*content, "AchievementsButton", "ACHIEVEMENTS", "成就", kMenuAchievements,
                kFrontGrey, [games] {
                    if (games) games->AchievementsButton();
                });
    frontButton(*content, "RateButton", "RATE", "评分", kMenuRate, kFrontGrey,
                call(g, &garage::Open_Rate_Panel), 24);
    frontButton(*content, "QuitButton", "QUIT", "退出", kMenuQuit, kFrontGrey,
                call(g, &garage::Open_Quit_Panel), 24);
    frontButton(
        *content, "SignOutButton", "SIGN OUT", "注销游戏账号", kMenuSignOut, kFrontGrey,
        [games] {
            // The message does not depend on a result from SignOut; it follows whenever the
            // service object exists. AdAlert takes the Chinese text first, the reverse of
            // frontText and frontButton.
            if (!games) return;
            games->SignOut();
            AdShow::AdAlert("已退出 Play 游戏。", "Signed out of Play Games.");
        },
        18);
    frontButton(*content, "LogOutButton", "LOG OUT", "登出", kMenuLogOut, kFrontGrey,
                call(g, &garage::Open_LogOut_Panel), 18);
    addRidesButton(*content, canvas);
    // The channel's advert icon, under the banner; shown only when the channel asks for it.
    auto* adIcon =
        spriteButton(*content, "AdShowIcon", "play_video", {{1, 1}, {-60, -170}, {64, 64}},
                     kFrontCream, [] { AdShow::AdIcon(); });
    adIcon->gameObject().addComponent<AdShowIcon>();
}

// The lock panel and the play-time message are children of the menu and so disappear with it. The
// diagnostics panel hangs from the canvas instead and has to be closed on its own.
void buildBikeGarage(GameObject& canvas, const GarageControllers& c) {
    garage* g = c.garage;
    GameObject* menu = ui::createElement(canvas, "garage menu", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    g->garageMenu = menu;
    GameObject* nameBox = frontPanel(*menu, "car name box", &kBikeName, {0.1f, 0.07f, 0.05f, 0.7f});
    nameBox->getComponent<ui::Image>()->raycastTarget = false;
    // codeText takes no wording, where frontText takes an English and Chinese pair: it makes a
    // text for code to fill at run time.
    codeText(*nameBox, "car name", centred({0, 0}, {680, 64}), 46, kFrontGold, true);

    spriteButton(*menu, "left", "arrow_left", kBikeLeft, kFrontCream,
                 calls(g, {&garage::left, &garage::CheckTimeAfterPurchase}));
    spriteButton(*menu, "right", "arrow_right", kBikeRight, kFrontCream,
                 calls(g, {&garage::right, &garage::CheckTimeAfterPurchase}));
    // frontButton returns the button component, but the garage keeps its game object, which is
    // what setActive works on.
    g->raceButton = &frontButton(*menu, "RideButton", "RIDE", "出发", kBikeRide, kFrontOrange,
                                 call(g, &garage::race), 44)
                         ->gameObject();
    frontButton(*menu, "BackButton", "BACK", "返回", kBikeBack, kFrontGrey,
                call(g, &garage::MainMenu));
    frontButton(*menu, "GarageSkinsButton", "SKINS", "皮肤", kBikeSkins, kFrontTeal,
                call(g, &garage::Open_Skins_Panel));

    // The lock overlay of a locked bike. Tapping the padlock is the hidden play-time grant.
    GameObject* lock = frontPanel(*menu, "locked car panel", &kLockPanel);
    Ref<garage> ref(g);
    spriteButton(*lock, "LockIcon", "lock", kLockIcon, kFrontGold, [ref] {
        if (!ref) return;
        // The key is looked up before and after Cheating so that the message and the time check
        // run only for the press that first stores it. If the key was already there, before is
        // true and the block is skipped.
        bool before = SettingsStore::hasKey(keys::Cheated);
        ref->Cheating();
        if (!before && SettingsStore::hasKey(keys::Cheated)) {
            ref->startSequence(ref->DecreaseText());
            ref->CheckTimeAfterPurchase();
        }
    });
    frontText(*lock, "locked title", "LOCKED", "未解锁", {{0.5f, 1}, {40, -34}, {400, 44}}, 34,
              kFrontGold, true);
    // This group and the "ready" text below share the offset {40, 14} and the size 420 by 40, so
    // only one may be active at a time or their words overlap. The garage gets both to choose
    // between.
    GameObject* notReady =
        ui::createElement(*lock, "not ready", {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 14}, {420, 40});
    // The number is a text of its own, right-aligned against the left-aligned caption, so the two
    // read as one phrase such as "45 minutes of play to go" in either language and with any number
    // of digits.
    g->carPrice = &codeText(*notReady, "car price", {{0, 0.5f}, {40, 0}, {80, 40}}, 34, kFrontGold,
                            true, ui::Align::MiddleRight)
                       ->gameObject();
    frontText(*notReady, "minutes left", "minutes of play to go", "分钟游戏时间后就绪",
              {{0, 0.5f}, {240, 0}, {300, 40}}, 24, kFrontCream, false, ui::Align::MiddleLeft);
    g->text_notready_unlock = notReady;
    g->text_ready_unlock =
        &frontText(*lock, "ready", "Ready: unlock it now!", "已就绪：立即解锁！",
                   centred({40, 14}, {420, 40}), 28, {0.55f, 0.95f, 0.5f, 1}, true)
             ->gameObject();
    frontButton(*lock, "UnlockButton", "UNLOCK WITH A VIDEO", "观看视频解锁", kLockUnlock,
                kFrontGreen, call(g, &garage::buyCar), 26);

    // A child of the menu and not of the lock panel, so the message can still be seen if the lock
    // panel is hidden while it shows.
    g->textDecrease =
        &frontText(*menu, "text decrease", "+120 minutes of play time", "游戏时间 +120 分钟",
                   {{0.5f, 0.5f}, {0, 170}, {600, 50}}, 34, {0.55f, 0.95f, 0.5f, 1}, true)
             ->gameObject();
    g->textDecrease->setActive(false);

    // The diagnostics panel behind the used grant.
    GameObject* diag = modal(canvas, "crashlytics test", {620, 360});
    frontText(*diag, "diag title", "Diagnostics", "诊断信息", centred({0, 130}, {560, 50}), 36,
              kFrontGold, true);
    auto* diagText = codeText(*diag, "diag text", centred({0, 20}, {560, 160}), 24);
    Ref<ui::Text> diagRef(diagText);
    frontButton(*diag, "CloseDiag", "CLOSE", "关闭", centred({0, -120}, {200, 60}), kFrontGrey,
                [diag = Ref<GameObject>(diag)] {
                    if (diag) diag->setActive(false);
                });
    g->crashlyticsTest = diag;
    diag->setActive(false);
    // Filled whenever it shows.
    struct DiagFill : Behaviour {
        Ref<ui::Text> text;
        void OnEnable() override {
            // text is assigned after addComponent has returned, so an OnEnable run during
            // addComponent would find it empty.
            if (!text) return;
            // Put together afresh each time the panel is enabled, so reopening it gives current
            // values. The figures do not move while it stays open.
            text->text = "Time_InGame " + std::to_string(SettingsStore::getInt(keys::Time_InGame)) +
                         " min\nCH_COUNT " + std::to_string(SettingsStore::getInt(keys::CH_COUNT)) +
                         "\nVER. " + device::appVersion() + "\n" + SettingsStore::path();
        }
    };
    diag->addComponent<DiagFill>()->text = diagRef;
    menu->setActive(false);
}

// Two controllers share this panel. skinsController gets the widgets that change with the skin on
// view, while the garage gets the panel itself and handles the video and back buttons.
void buildSkins(GameObject& canvas, const GarageControllers& c) {
    garage* g = c.garage;
    skinsController* s = c.skins;
    GameObject* panel = ui::createElement(canvas, "skins panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    g->skinsPanel = panel;
    Place head{{0.5f, 1}, {0, -70}, {620, 110}};
    GameObject* box = frontPanel(*panel, "skin box", &head, {0.1f, 0.07f, 0.05f, 0.7f});
    box->getComponent<ui::Image>()->raycastTarget = false;
    s->skinNumber =
        &codeText(*box, "skin number", centred({0, 28}, {600, 40}), 28, kFrontCream)->gameObject();
    s->skinName = &codeText(*box, "skin name", centred({0, -18}, {600, 56}), 44, kFrontGold, true)
                       ->gameObject();
    Ref<skinsController> sc(s);
    // Makes listeners for skinsController in the way call does for the garage. sc and op are
    // captured by value because the listeners live on after buildSkins has returned.
    auto skinOp = [sc](void (skinsController::*op)()) {
        return [sc, op] {
            if (sc) (sc.get()->*op)();
        };
    };
    // Up_Arrow belongs to the picture pointing left and Down_Arrow to the one pointing right, so
    // the member names do not match what the player sees.
    s->upButton = &spriteButton(*panel, "skin up", "arrow_left", kSkinUp, kFrontCream,
                                skinOp(&skinsController::Up_Arrow))
                       ->gameObject();
    s->downButton = &spriteButton(*panel, "skin down", "arrow_right", kSkinDown, kFrontCream,
                                  skinOp(&skinsController::Down_Arrow))
                         ->gameObject();
    Ref<garage> gr(g);
    s->select_button = &frontButton(
                            *panel, "SelectSkin", "SELECT", "选择", kSkinSelect, kFrontOrange,
                            [sc, gr] {
                                // Selection comes first, while the panel is still open, and
                                // closing it second. The two controllers are tested separately
                                // because either may be gone without the other.
                                if (sc) sc->Select_Skin_Button();
                                if (gr) gr->Exit_Skins_SelectButton_Panel();
                            },
                            40)
                            ->gameObject();
    s->watchVideo_button =
        &frontButton(*panel, "SkinVideo", "UNLOCK WITH A VIDEO", "观看视频解锁", kSkinVideo,
                     kFrontGreen, call(g, &garage::ShowRewardedAd_Skin), 26)
             ->gameObject();
    Place lockAt{{0.5f, 0}, {0, 90}, {260, 70}};
    s->skinLock = frontPanel(*panel, "skin lock", &lockAt);
    s->skinLock->getComponent<ui::Image>()->raycastTarget = false;
    picture(*s->skinLock, "lock icon", "lock", {{0, 0.5f}, {40, 0}, {50, 50}}, kFrontGold);
    frontText(*s->skinLock, "lock text", "LOCKED", "未解锁", centred({30, 0}, {180, 50}), 30,
              kFrontGold, true);
    frontButton(*panel, "SkinBack", "BACK", "返回", kSkinBack, kFrontGrey,
                call(g, &garage::Exit_Skins_Panel));
    // The panel starts out as for an unlocked skin: select button present, lock and video button
    // hidden.
    s->skinLock->setActive(false);
    s->watchVideo_button->setActive(false);
    panel->setActive(false);
}

// One row of the settings: a label and a pair of buttons of which one shows.
void toggleRow(GameObject& panel, int row, const char* en, const char* zh, Ref<GameObject>& a,
               const char* aEn, const char* aZh, Color aColor, std::function<void()> aFn,
               Ref<GameObject>& b, const char* bEn, const char* bZh, Color bColor,
               std::function<void()> bFn) {
    // Both buttons take this one place, so the garage has to keep exactly one of them active. A
    // button's label names the present state and its action switches to the other: in the music
    // row "ON" runs Music_Off. a and b are the garage's own fields, filled in here.
    Place at = settingsToggle(row);
    // Object names are made from the English label: "Music" gives "row Music", "Music A" and
    // "Music B". Two rows with the same label would end up with the same names.
    frontText(panel, std::string("row ") + en, en, zh,
              {{0.5f, 0.5f}, {-200, at.position.y}, {400, 40}}, 28, kFrontCream, false,
              ui::Align::MiddleLeft);
    a = &frontButton(panel, std::string(en) + " A", aEn, aZh, at, aColor, std::move(aFn), 24)
             ->gameObject();
    b = &frontButton(panel, std::string(en) + " B", bEn, bZh, at, bColor, std::move(bFn), 24)
             ->gameObject();
}

// The garage shows and hides dim, the backdrop. Unlike in the modals, the widgets are children of
// the box p, so their offsets are measured from the box and move with it.
void buildSettings(GameObject& canvas, const GarageControllers& c) {
    garage* g = c.garage;
    GameObject* dim = frontPanel(canvas, "settings panel", nullptr, {0, 0, 0, 0.45f});
    GameObject* p = frontPanel(*dim, "settings box", &kSettingsPanel);
    g->settingsPanel = dim;
    frontText(*p, "Settings title", "SETTINGS", "设置", {{0.5f, 1}, {-200, -38}, {400, 56}}, 40,
              kFrontGold, true, ui::Align::MiddleLeft);

    frontText(*p, "row steering", "Steering", "操控方式", {{0.5f, 0.5f}, {-200, 200}, {400, 50}},
              28, kFrontCream, false, ui::Align::MiddleLeft);
    auto* arrows = spriteButton(*p, "touch controls", "steer_arrows", kSteerArrows, kFrontCream,
                                call(g, &garage::Arrows_Steering));
    auto* tilt = spriteButton(*p, "tilt controls", "steer_tilt", kSteerTilt, kFrontCream,
                              call(g, &garage::Tilt_Steering));
    // The garage is given the images, not the buttons, because the selected steering is marked by
    // their colour. That needs colorTint off, or the buttons' own press colours would compete with
    // the mark.
    g->touchControls = arrows->gameObject().getComponent<ui::Image>();
    g->tiltControls = tilt->gameObject().getComponent<ui::Image>();
    arrows->colorTint = tilt->colorTint = false;  // the tint is the choice
    // Each caption under its picture. On a computer tilt is the gamepad's stick or the keys.
    auto caption = [&](const char* name, const char* en, const char* zh, const Place& under) {
        // The caption is placed 54 units below its picture's position, so moving the picture's
        // Place moves the caption too.
        Place at{{0.5f, 0.5f}, {under.position.x, under.position.y - 54}, {190, 28}};
        frontText(*p, name, en, zh, at, 18, kFrontCream);
    };
    caption("arrows hint", "arrows", "方向键", kSteerArrows);
    caption("tilt hint", "tilt (stick / keys)", "倾斜（摇杆/按键）", kSteerTilt);

    Color on = kFrontGreen, off = kFrontGrey;
    // The names cross because button_kmh stands for the unit in use: it reads "KM/H" and its press
    // calls Mph_unit. button_mph does the reverse.
    toggleRow(*p, 1, "Speed unit", "速度单位", g->button_kmh, "KM/H", "公里/小时", kFrontTeal,
              call(g, &garage::Mph_unit), g->button_mph, "MPH", "英里/小时", kFrontTeal,
              call(g, &garage::Kmh_unit));
    // Here the off state comes first, so "LOW" is paired with Quality_Hi. The music, sound and GIF
    // rows below put the on state first.
    toggleRow(*p, 2, "Graphics quality", "画质", g->button_hiQuality_off, "LOW", "低", off,
              call(g, &garage::Quality_Hi), g->button_hiQuality_on, "HIGH", "高", on,
              call(g, &garage::Quality_Low));
    // High quality is about 3.6 times the work on a renderer without a graphics processor. Built
    // on every renderer, so the settings are laid out with it, shown only where it is true.
    Place q = settingsToggle(2);
    // The height comes from the same settingsToggle(2) as the row itself, 31 units lower, so the
    // note follows if the rows are moved.
    frontText(*p, "quality cost", "HIGH is slow without a graphics card", "无显卡时高画质很慢",
              {{0.5f, 0.5f}, {-200, q.position.y - 31}, {400, 18}}, 16, kFrontCream, false,
              ui::Align::MiddleLeft)
        ->gameObject()
        .setActive(render::softwareRenderer());
    toggleRow(*p, 3, "Music", "音乐", g->button_musicon, "ON", "开", on,
              call(g, &garage::Music_Off), g->button_musicoff, "OFF", "关", off,
              call(g, &garage::Music_On));
    // The fields speak of muting but the label speaks of sound: button_muteoff is the button that
    // reads "ON", and pressing it mutes.
    toggleRow(*p, 4, "Sound", "音效", g->button_muteoff, "ON", "开", on, call(g, &garage::Mute_On),
              g->button_muteon, "OFF", "关", off, call(g, &garage::Mute_Off));
    toggleRow(*p, 5, "Ride GIF button", "骑行 GIF 按钮", g->button_gif_on, "ON", "开", on,
              call(g, &garage::Gif_Off), g->button_gif_off, "OFF", "关", off,
              call(g, &garage::Gif_On));
    g->button_cheat =
        &frontButton(*p, "cheat", "+120 MIN", "+120 分钟", {{0.5f, 0.5f}, {-300, 254}, {160, 44}},
                     kFrontGrey, call(g, &garage::GiveMeMinutes), 20)
             ->gameObject();
    // Hidden at first. The garage can bring it up through button_cheat.
    g->button_cheat->setActive(false);
    // The second page of settings: controls and display, on a canvas of their own.
    SettingsPages pages = buildSettingsPages(p->world());
    Ref<ControlsPage> controls(pages.controls);
    Ref<DisplayPage> display(pages.display);
    frontButton(
        *p, "ControlsButton", "CONTROLS", "按键", {{0.5f, 0.5f}, {150, 282}, {180, 44}}, kFrontTeal,
        [controls] {
            if (controls) controls->open();
        },
        20);
    frontButton(
        *p, "DisplayButton", "DISPLAY", "显示", {{0.5f, 0.5f}, {345, 282}, {180, 44}}, kFrontTeal,
        [display] {
            if (display) display->open();
        },
        20);

    auto* ver =
        codeText(*p, "version", {{0.5f, 0.5f}, {0, -175}, {600, 34}}, 22, {0.8f, 0.75f, 0.65f, 1});
    // checkVer sits on the backdrop, so it is active only while the settings panel is, and it is
    // handed the text made for the version.
    dim->addComponent<checkVer>()->versionInSettings = ver;

    frontButton(*p, "CreditsButton", "CREDITS", "制作人员", kSettingsCredits, kFrontTeal,
                call(g, &garage::Open_Credits_Panel), 26);
    frontButton(*p, "PrivacyButton", "PRIVACY POLICY", "隐私政策", kSettingsPrivacy, kFrontTeal,
                call(g, &garage::Open_PP_Panel), 24);
    frontButton(*p, "SettingsBack", "BACK", "返回", kSettingsBack, kFrontGrey,
                call(g, &garage::MainMenu), 26);
    dim->setActive(false);
}

void buildSmallPanels(GameObject& canvas, const GarageControllers& c) {
    garage* g = c.garage;
    // Privacy policy, with the service view's buttons.
    GameObject* pp = modal(canvas, "pp panel", {820, 560});
    frontText(*pp, "pp title", "Privacy policy", "隐私政策", centred({0, 230}, {700, 56}), 40,
              kFrontGold, true);
    auto* body = frontText(*pp, "pp text", kPolicyText, kPolicyTextZh, centred({0, 70}, {720, 230}),
                           24, kFrontCream, false, ui::Align::UpperLeft);
    (void)body;
    // The view receives three buttons and the e-mail line. Only the policy button is left active
    // below; the other two and the e-mail line start hidden, so the panel is complete even if
    // nothing ever turns them on.
    auto* view = pp->addComponent<AdShowView>();
    view->policyButton =
        &frontButton(
             *pp, "policy", "FULL TEXT", "完整条款", centred({-250, -110}, {220, 56}), kFrontTeal,
             [] { AdShow::AdYscl(); }, 22)
             ->gameObject();
    view->moreButton = &frontButton(
                            *pp, "more games", "MORE GAMES", "更多游戏",
                            centred({0, -110}, {220, 56}), kFrontTeal, [] { AdShow::AdMore(); }, 22)
                            ->gameObject();
    view->resButton =
        &frontButton(*pp, "logout", "LOG OUT", "登出", centred({250, -110}, {220, 56}), kFrontTeal,
                     call(g, &garage::Open_LogOut_Panel), 22)
             ->gameObject();
    view->emailText = codeText(*pp, "email", centred({0, -165}, {700, 30}), 20);
    view->moreButton->setActive(false);
    view->resButton->setActive(false);
    view->emailText->gameObject().setActive(false);
    frontButton(*pp, "ClosePP", "CLOSE", "关闭", kPanelClose, kFrontGrey,
                call(g, &garage::Exit_PP_Panel));
    g->ppPanel = pp;
    pp->setActive(false);

    // Credits: a backdrop and a roll.
    g->Credits_background =
        frontPanel(canvas, "credits background", nullptr, {0.06f, 0.04f, 0.03f, 0.96f});
    GameObject* roll = ui::createElement(canvas, "credits", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    frontText(*roll, "credits title", "LANESPLIT", "LANESPLIT", centred({0, 220}, {900, 90}), 72,
              kFrontGold, true);
    frontText(*roll, "credits text",
              "Game design, code, models and sounds\nthe Lanesplit team\n\nBuilt with SDL2, OpenGL "
              "ES, Bullet, OpenAL Soft,\nSQLite, libcurl and FreeType\n\nThanks for riding!",
              "游戏设计、程序、模型与音效\nLanesplit 团队\n\n使用 SDL2、OpenGL ES、Bullet、OpenAL "
              "Soft、\n"
              "SQLite、libcurl 和 FreeType 制作\n\n感谢游玩！",
              centred({0, 0}, {900, 320}), 28, kFrontCream);
    frontButton(*roll, "CloseCredits", "BACK", "返回", kPanelClose, kFrontGrey,
                call(g, &garage::Exit_Credits_Panel));
    // The roll is a sibling of the backdrop and not its child, so each needs its own setActive.
    // That is why the garage holds both.
    g->CreditsObj = roll;
    g->Credits_background->setActive(false);
    roll->setActive(false);

    // Builds a hidden question with two buttons and returns it for one of the garage's fields. A
    // press does not close the dialog by itself; that is left to the operation passed in as yes or
    // no.
    auto yesNo = [&](const char* name, const char* en, const char* zh, Op yes, const char* yesEn,
                     const char* yesZh, Op no) {
        GameObject* m = modal(canvas, name, {620, 300});
        frontText(*m, "question", en, zh, centred({0, 60}, {560, 100}), 34, kFrontCream, true);
        frontButton(*m, "Yes", yesEn, yesZh, centred({-140, -70}, {220, 64}), kFrontOrange,
                    call(g, yes));
        frontButton(*m, "No", "CANCEL", "返回", centred({140, -70}, {220, 64}), kFrontGrey,
                    call(g, no));
        m->setActive(false);
        return m;
    };
    g->quitPanel = yesNo("quit panel", "Leave the game?", "退出游戏？", &garage::quit, "QUIT",
                         "退出", &garage::Exit_Quit_Panel);
    g->logoutPanel = yesNo("logout panel", "Log out of this account?", "登出当前账号？",
                           &garage::logout, "LOG OUT", "登出", &garage::Exit_LogOut_Panel);

    GameObject* rate = modal(canvas, "rate panel", {680, 340});
    frontText(*rate, "rate question", "Enjoying Lanesplit?\nTell other riders with a rating.",
              "喜欢 Lanesplit 吗？\n给个评分告诉其他车手吧。", centred({0, 60}, {620, 120}), 32,
              kFrontCream, true);
    Ref<garage> gr(g);
    // Thanks the player, then closes through the same Exit_Rate_Panel as LATER, so both answers
    // end alike. As above, AdAlert takes the Chinese text first.
    frontButton(*rate, "RateNow", "RATE NOW", "立即评分", centred({-150, -90}, {240, 64}),
                kFrontOrange, [gr] {
                    AdShow::AdAlert("谢谢你的评分！", "Thank you for rating Lanesplit!");
                    if (gr) gr->Exit_Rate_Panel();
                });
    frontButton(*rate, "RateLater", "LATER", "以后再说", centred({150, -90}, {240, 64}), kFrontGrey,
                call(g, &garage::Exit_Rate_Panel));
    g->ratePanel = rate;
    rate->setActive(false);
}

void levelCard(GameObject& panel, const char* name, const char* en, const char* zh,
               const char* noteEn, const char* noteZh, const Place& at, Color color,
               std::function<void()> fn, bool video) {
    // The button has empty labels because the title, the note and the optional video picture are
    // added as children of its object, where they move and hide with it.
    auto* b = frontButton(panel, name, "", "", at, color, std::move(fn));
    GameObject& o = b->gameObject();
    // With wrap off a long title such as "DEMOLITION" stays on one line. The text is 20 units
    // narrower than the card, which leaves 10 on each side.
    frontText(o, "title", en, zh, centred({0, 90}, {at.size.x - 20, 60}), 34, kFrontCream, true)
        ->wrap = false;
    frontText(o, "note", noteEn, noteZh, centred({0, -60}, {at.size.x - 30, 90}), 20, kFrontCream);
    if (video) picture(o, "video icon", "play_video", centred({0, 15}, {70, 70}), kFrontCream);
}

// RACE starts directly, while CITY and DEMOLITION go through one shared video panel: the card's
// listener hides the level choice and opens the offer, and the watch button then starts the level.
// The steering panel is a step of its own whose cards end by calling ChooseLevel.
void buildLevelChoice(GameObject& canvas, const GarageControllers& c) {
    garage* g = c.garage;
    GameObject* loc = modal(canvas, "location panel", {960, 580});
    frontText(*loc, "level title", "CHOOSE A RIDE", "选择玩法", centred({0, 240}, {800, 60}), 44,
              kFrontGold, true);
    // The video panel, opened by City and Demolition; its watch button runs the level's video.
    GameObject* video = modal(canvas, "video panel", {700, 340});
    auto* videoText =
        codeText(*video, "video text", centred({0, 60}, {620, 120}), 30, kFrontCream, true);
    Ref<ui::Text> vt(videoText);
    // One flag shared by the two cards, which write it, and the watch button, which reads it. It
    // is on the heap because the listeners outlive this function; a plain bool captured by value
    // would give each listener a separate copy.
    auto cityVideo = std::make_shared<bool>(false);
    Ref<garage> gr(g);
    Ref<GameObject> videoRef(video), locRef(loc);
    frontButton(*video, "WatchVideo", "WATCH VIDEO", "观看视频", kVideoWatch, kFrontGreen,
                [gr, cityVideo, videoRef, locRef] {
                    if (!gr) return;
                    // Reverses what openVideo did to the panels and tells returnButton so, before
                    // the level is started. If the level's video does not lead to a ride, the
                    // player is back at the level choice with matching state.
                    if (videoRef) videoRef->setActive(false);
                    if (locRef) locRef->setActive(true);
                    if (returnButton::Instance) returnButton::Instance->ImInLocation();
                    // Holds the choice of the last card pressed: CITY stored true, so City_Level
                    // runs, and DEMOLITION stored false.
                    if (*cityVideo)
                        gr->City_Level();
                    else
                        gr->Demolishion_Level();
                });
    frontButton(*video, "VideoBack", "BACK", "返回", kVideoBack, kFrontGrey,
                call(g, &garage::backFromVideoPanel));
    g->videoAdsPanel = video;
    video->setActive(false);
    // Called once per card at build time; the listener it returns does the work at the press. [=]
    // copies the handles and the shared flag, so nothing refers to locals of this function once it
    // has returned.
    auto openVideo = [=](bool city) {
        return [=] {
            *cityVideo = city;
            if (vt) {
                // The language is read at the press, so a change made after the garage was built
                // is respected. This text is filled by code, with no language pair of its own, so
                // the wording is chosen here.
                bool zh = LanguageManager::mLanguage == Language::Chinese;
                vt->text = city ? (zh ? "观看一段短视频即可游玩城市地图。"
                                      : "Watch a short video to ride the city map.")
                                : (zh ? "观看一段短视频即可游玩破坏模式。"
                                      : "Watch a short video to play Demolition.");
            }
            if (locRef) locRef->setActive(false);
            if (videoRef) videoRef->setActive(true);
            if (returnButton::Instance) {
                // returnButton has a separate state for each offer, so it has to be told which one
                // is open and not merely that the video panel is.
                if (city)
                    returnButton::Instance->ImInUnlockCity();
                else
                    returnButton::Instance->ImInVideoAds();
            }
        };
    };
    // No video stands in between: one press runs Race_Gameplay and then Race_Level, in that order.
    levelCard(*loc, "RaceLevel", "RACE", "竞速", "Ride as far as you can through traffic.",
              "在车流中尽可能骑得更远。", kLevelRace, kFrontOrange,
              calls(g, {&garage::Race_Gameplay, &garage::Race_Level}), false);
    levelCard(*loc, "CityLevel", "CITY", "城市", "Free ride on the city map, after a video.",
              "观看视频后在城市地图自由骑行。", kLevelCity, kFrontTeal, openVideo(true), true);
    levelCard(*loc, "DemolitionLevel", "DEMOLITION", "破坏模式",
              "Wreck traffic against a two-minute clock, after a video.",
              "观看视频后在两分钟内撞毁车辆。", kLevelDemolition, {0.62f, 0.2f, 0.16f, 1},
              openVideo(false), true);
    frontButton(*loc, "LevelBack", "BACK", "返回", kLevelBack, kFrontGrey,
                call(g, &garage::backFromLocation));

    GameObject* steer = modal(canvas, "steering panel", {820, 580});
    frontText(*steer, "steer title", "HOW DO YOU WANT TO STEER?", "选择操控方式",
              centred({0, 240}, {780, 60}), 40, kFrontGold, true);
    auto steerCard = [&](const char* name, const char* sprite, const char* en, const char* zh,
                         const char* noteEn, const char* noteZh, const Place& at, Op op) {
        // The steering operation goes first, so the choice is already made when ChooseLevel runs.
        // The operations are the same ones that the pictures in the settings call.
        auto* b =
            frontButton(*steer, name, "", "", at, kFrontTeal, calls(g, {op, &garage::ChooseLevel}));
        GameObject& o = b->gameObject();
        picture(o, "picture", sprite, centred({0, 40}, {130, 110}), kFrontCream);
        frontText(o, "title", en, zh, centred({0, -50}, {260, 44}), 32, kFrontCream, true);
        frontText(o, "note", noteEn, noteZh, centred({0, -95}, {260, 44}), 18, kFrontCream);
    };
    steerCard("SteerArrows", "steer_arrows", "ARROWS", "方向键", "on-screen arrows or the keys",
              "屏幕方向键或键盘", kSteerPanelArrows, &garage::Arrows_Steering);
    steerCard("SteerTilt", "steer_tilt", "TILT", "倾斜", "gamepad stick or A / D keys",
              "手柄摇杆或 A/D 键", kSteerPanelTilt, &garage::Tilt_Steering);
    frontText(*steer, "steer later", "You can change it later in the settings.",
              "之后可在设置中更改。", centred({0, -160}, {700, 34}), 22, kFrontCream);
    frontButton(*steer, "SteerBack", "BACK", "返回", kSteerPanelBack, kFrontGrey,
                call(g, &garage::backFromSteering));
    // Both stay shown until the garage has found them by name before its first frame.

    GameObject* loading = frontPanel(canvas, "loading", nullptr, {0.09f, 0.06f, 0.04f, 1});
    frontText(*loading, "loading title", "LOADING...", "加载中...", centred({0, 30}, {800, 90}), 64,
              kFrontGold, true);
    frontText(*loading, "loading tip", "Tip: pass traffic closely for bonus points.",
              "提示：贴近车辆超车可获得额外分数。", centred({0, -60}, {900, 40}), 26, kFrontCream);
    // Handed over by pointer, so it can be hidden at once, unlike the steering and location
    // panels, which are looked up by name.
    g->loading = loading;
    loading->setActive(false);
}

// Builds an empty list and leaves the texts for showSocialScreen to fill. That function finds them
// by the names "row 0" to "row 3", "icon", "name", "value" and "signed", so a name changed here
// must be changed there too.
void socialScreen(GameObject& canvas, const char* name, const char* en, const char* zh,
                  GameObject*& out) {
    GameObject* m = modal(canvas, name, {820, 560});
    frontText(*m, "title", en, zh, centred({0, 230}, {700, 56}), 40, kFrontGold, true);
    for (int i = 0; i < 4; ++i) {
        // The rows are 80 units apart and 64 high, which leaves gaps of 16: their offsets are 140,
        // 60, -20 and -100.
        Place row{{0.5f, 0.5f}, {0, 140 - 80 * float(i)}, {700, 64}};
        GameObject* r = frontPanel(*m, "row " + std::to_string(i), &row, {1, 1, 1, 0.08f});
        r->getComponent<ui::Image>()->raycastTarget = false;
        picture(*r, "icon", "trophy", {{0, 0.5f}, {40, 0}, {46, 46}}, kFrontGold);
        codeText(*r, "name", {{0, 0.5f}, {276, 0}, {380, 56}}, 26, kFrontCream, false,
                 ui::Align::MiddleLeft);
        codeText(*r, "value", {{1, 0.5f}, {-110, 0}, {200, 56}}, 28, kFrontGold, true,
                 ui::Align::MiddleRight);
    }
    codeText(*m, "signed", centred({0, -165}, {700, 30}), 20, {0.8f, 0.75f, 0.65f, 1});
    Ref<GameObject> self(m);
    frontButton(*m, "Close", "CLOSE", "关闭", kPanelClose, kFrontGrey, [self] {
        if (self) self->setActive(false);
    });
    m->setActive(false);
    // The panel goes back to the GarageScreen and not to the garage, because showSocialScreen
    // picks it up from there.
    out = m;
}

}  // namespace

GarageScreen buildGarageScreen(World& w, const GarageControllers& c) {
    // Done first, so that sprite names such as "arrow_left" and "trophy" are registered before the
    // builders create pictures that use them.
    registerFrontSprites();
    GarageScreen s;
    // The sizes and offsets passed by the builders are in units of this 1280 by 720 canvas.
    s.canvas = ui::createCanvas(w, "Garage UI", {1280, 720}, 1);
    Built b;
    buildMainMenu(*s.canvas, c, b);
    buildBikeGarage(*s.canvas, c);
    buildSkins(*s.canvas, c);
    buildSettings(*s.canvas, c);
    buildSmallPanels(*s.canvas, c);
    buildLevelChoice(*s.canvas, c);
    socialScreen(*s.canvas, "leaderboards panel", "LEADERBOARDS", "排行榜", s.leaderboards);
    socialScreen(*s.canvas, "achievements panel", "ACHIEVEMENTS", "成就", s.achievements);
    // The advert mask the channel may ask about; the game keeps it hidden.
    GameObject* mask = frontPanel(*s.canvas, "ad mask", nullptr, {0, 0, 0, 0.6f});
    mask->getComponent<ui::Image>()->raycastTarget = false;
    mask->setActive(false);
    // JADMask goes on an object of its own, outside the canvas, so hiding the mask it points to
    // does not switch the component off as well.
    w.create("JADMask")->addComponent<JADMask>()->View = mask;
    return s;
}

// Refills the chosen list at each opening, with the results and the language of that moment, so
// nothing has to be updated while it is hidden. It opens one list and does not close the other.
void showSocialScreen(const GarageScreen& screen, bool leaderboards) {
    GameObject* m = leaderboards ? screen.leaderboards : screen.achievements;
    if (!m) return;
    bool zh = LanguageManager::mLanguage == Language::Chinese;
    struct Row {
        const char *en, *zh, *id;
    };
    // The order of entries is the order on screen, and the id selects the record, so a name and
    // its id must stay together. A fourth board would also need the i < 3 test below raised; a
    // fifth achievement would need another row in socialScreen and a longer loop.
    static const Row kBoards[] = {
        {"Best score", "最高分", GPautentication::kBestScore},
        {"Best distance", "最远距离", GPautentication::kBestDistance},
        {"Most wrecked (Demolition)", "最多撞毁（破坏模式）", GPautentication::kBestDestroyedCars},
    };
    static const Row kAchievements[] = {
        {"Wheelie unlocked", "解锁翘头", GPautentication::kWheelie},
        {"Handbrake unlocked", "解锁手刹", GPautentication::kHandbrake},
        {"Superbike unlocked", "解锁超级摩托", GPautentication::kSuperbike},
        {"Police bike unlocked", "解锁警用摩托", GPautentication::kPolice},
    };
    for (int i = 0; i < 4; ++i) {
        Transform* row = m->transform().findDeep("row " + std::to_string(i));
        if (!row) continue;
        // There are three boards for four rows, so with leaderboards i = 3 gives nullptr and the
        // last row is hidden. Achievements use all four rows, and setActive(true) brings the last
        // one back when the row has an entry.
        const Row* r = leaderboards ? (i < 3 ? &kBoards[i] : nullptr) : &kAchievements[i];
        row->gameObject().setActive(r != nullptr);
        if (!r) continue;
        auto* name = row->find("name")->gameObject().getComponent<ui::Text>();
        auto* value = row->find("value")->gameObject().getComponent<ui::Text>();
        auto* icon = row->find("icon")->gameObject().getComponent<ui::Image>();
        name->text = zh ? r->zh : r->en;
        if (leaderboards) {
            std::int64_t best = social::bestScore(r->id);
            // A negative result is shown as a dash, while 0 counts as a score and is printed.
            if (best < 0) {
                value->text = "-";
            } else if (r->id == std::string(GPautentication::kBestDistance)) {
                char buf[32];
                // Distance is held in hundredths of a kilometre, so 1234 becomes "12.34 km". Even
                // the largest 64-bit value gives 23 characters, which fits the buffer of 32.
                std::snprintf(buf, sizeof buf, "%.2f km", double(best) / 100.0);
                value->text = buf;
            } else {
                value->text = std::to_string(best);
            }
            icon->sprite = "trophy";
            icon->color = kFrontGold;
        } else {
            // Partial progress is not displayed: 99.5 still reads as locked, and only 100 or more
            // earns the gold medal.
            bool done = social::achievementProgress(r->id) >= 100.0;
            value->text = done ? (zh ? "已解锁" : "UNLOCKED") : (zh ? "未解锁" : "locked");
            icon->sprite = "medal";
            icon->color = done ? kFrontGold : Color{0.45f, 0.42f, 0.4f, 1};
        }
    }
    if (Transform* t = m->transform().findDeep("signed"))
        t->gameObject().getComponent<ui::Text>()->text =
            zh ? "游戏服务（保存在本机）" : "Play Games (kept on this computer)";
    // Activated last, once texts and icons are set, so the list does not appear with the contents
    // of an earlier opening.
    m->setActive(true);
}

}  // namespace content
