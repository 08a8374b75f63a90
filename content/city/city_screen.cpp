/*
 * Builds the whole of the city ride's interface under one canvas and connects its buttons to the
 * map manager, the bike camera and the train camera. buildCityScreen comes first: it creates the
 * panels, hides those that are not wanted at the start, and returns the handles in a CityScreen.
 * wireCityScreen then takes that struct and adds the listeners, so it needs every button handle to
 * be set. The pause panel's two settings buttons are the exception and get their listeners during
 * the build, where their pages are created.
 */
#include "content/city/city_screen.h"

#include <map>
#include <string>

#include "bike/BikeCamera.h"
#include "content/ui/hud_kit.h"
#include "content/ui/settings_pages.h"
#include "frontend/ControlsPage.h"
#include "frontend/DisplayPage.h"
#include "ride/mapManager.h"
#include "traffic/trainCAM.h"

namespace content::city {

using namespace ls;
using hud::At;
using hud::fill;
using hud::node;
using hud::text;
using ui::Align;

namespace {

constexpr Color kInk{1, 1, 1, 1};
constexpr Color kPanel{0.06f, 0.07f, 0.1f, 0.85f};
constexpr Color kControl{1, 1, 1, 0.55f};
constexpr Color kAccent{0.35f, 0.75f, 0.95f, 1};
constexpr Color kButton{0.2f, 0.42f, 0.62f, 0.95f};
constexpr Color kRed{0.75f, 0.2f, 0.16f, 0.95f};

ui::Image* backdrop(GameObject& o, Color c, const char* sprite = "rounded") {
    auto* img = o.addComponent<ui::Image>();
    img->sprite = sprite;
    img->color = c;
    return img;
}

// An empty caption creates no text child, as for the pause and siren buttons, which show only
// their sprite.
ui::Button* button(GameObject& parent, const char* name, const std::string& caption, At at, Color c,
                   const char* sprite = "rounded", int fontSize = 28) {
    GameObject* o = node(parent, name, at);
    backdrop(*o, c, sprite);
    auto* b = o->addComponent<ui::Button>();
    if (!caption.empty()) text(*fill(*o, "Text"), caption, fontSize, Align::MiddleCenter, kInk);
    return b;
}

void buildRiding(CityScreen& s) {
    s.gameGUI = fill(*s.canvas, "Game UI");
    // The numbers are the anchor, the offset from it and the size: {0, 1} is the top left corner,
    // so this box sits 250 in and 95 down.
    GameObject* fig = node(*s.gameGUI, "City figures", {{0, 1}, {250, -95}, {460, 80}});
    backdrop(*fig, {0, 0, 0, 0.35f});
    text(*fill(*fig, "Text"), "0.00 KM", 26, Align::MiddleCenter, kInk);
    // Looked up by the name given on the line above; renaming one without the other would leave
    // nothing to find here.
    s.figures = &fig->transform().find("Text")->gameObject();
    s.pause =
        button(*s.gameGUI, "ButtonPause", "", {{1, 1}, {-70, -110}, {88, 88}}, kControl, "pause");
    s.map = button(*s.gameGUI, "ButtonMap", "MAP", {{1, 1}, {-190, -110}, {110, 70}}, kButton);
    s.policeButton = button(*s.gameGUI, "ButtonPolice", "", {{1, 1}, {-310, -110}, {88, 88}},
                            {0.3f, 0.45f, 1, 0.8f}, "siren");
    // The button's own object is kept as well, so it can be shown and hidden as a whole; it starts
    // hidden.
    s.police = &s.policeButton->gameObject();
    s.controls = buildBikeControls(*s.gameGUI);
}

void buildTrainView(CityScreen& s) {
    // Part of the riding display, so the pause and the map view put it away with the rest.
    s.trainButtons = fill(*s.gameGUI, "Train view");
    GameObject* title = node(*s.trainButtons, "Title", {{0.5f, 1}, {0, -200}, {520, 70}});
    backdrop(*title, {0, 0, 0, 0.4f});
    text(*fill(*title, "Text"), "TRAIN VIEW", 40, Align::MiddleCenter, kInk);
    s.trainOff = button(*s.trainButtons, "ButtonTrainOff", "BACK TO THE BIKE",
                        {{0.5f, 0}, {0, 90}, {360, 90}}, kButton);
    s.trainHorn =
        button(*s.trainButtons, "ButtonTrainHorn", "HORN", {{0, 0}, {140, 90}, {180, 90}}, kRed);
    s.trainStop =
        button(*s.trainButtons, "ButtonTrainStop", "STOP", {{1, 0}, {-310, 90}, {160, 90}}, kRed);
    s.trainGo = button(*s.trainButtons, "ButtonTrainGo", "GO", {{1, 0}, {-120, 90}, {160, 90}},
                       {0.2f, 0.6f, 0.3f, 0.95f});
    s.trainButtons->setActive(false);
}

// The legend hangs on the canvas and not on the riding display, because CityHud puts that display
// away while the map is up and the legend has to stay.
void buildMapLegend(CityScreen& s) {
    s.mapLegend = fill(*s.canvas, "Map legend");
    GameObject* title = node(*s.mapLegend, "Title", {{0.5f, 1}, {0, -90}, {760, 70}});
    backdrop(*title, {0, 0, 0, 0.45f});
    text(*fill(*title, "Text"), "CITY MAP - THE RED MARK IS YOU", 32, Align::MiddleCenter, kInk);
    s.mapBack = button(*s.mapLegend, "ButtonMapBack", "BACK TO THE RIDE",
                       {{0.5f, 0}, {0, 90}, {360, 90}}, kButton);
    s.mapLegend->setActive(false);
}

void buildPause(CityScreen& s) {
    // Also directly under the canvas, so a ride paused in the map view can show it while the
    // riding display is hidden.
    s.pausePanel = node(*s.canvas, "pause panel", {{0.5f, 0.5f}, {0, 0}, {620, 600}});
    backdrop(*s.pausePanel, kPanel);
    GameObject* title = node(*s.pausePanel, "Title", {{0.5f, 1}, {0, -70}, {600, 90}});
    text(*title, "PAUSED", 60, Align::MiddleCenter, kAccent);
    s.resume = button(*s.pausePanel, "ButtonResume", "RESUME", {{0.5f, 0.5f}, {0, 40}, {380, 90}},
                      kButton);
    s.restart = button(*s.pausePanel, "ButtonRestart", "RESTART",
                       {{0.5f, 0.5f}, {0, -70}, {380, 90}}, kButton);
    s.garage = button(*s.pausePanel, "ButtonGarage", "GARAGE", {{0.5f, 0.5f}, {0, -180}, {380, 90}},
                      kButton);
    // The settings' controls and display pages, over the paused ride.
    content::SettingsPages pages = content::buildSettingsPages(s.canvas->world());
    // The listeners capture these references by value and test them at each click, so a click
    // after a page is gone does nothing.
    Ref<ControlsPage> controls(pages.controls);
    Ref<DisplayPage> display(pages.display);
    button(*s.pausePanel, "ButtonControls", "CONTROLS", {{0.5f, 0.5f}, {-95, -262}, {180, 52}},
           kButton, "rounded", 22)
        ->onClick.addListener([controls] {
            if (controls) controls->open();
        });
    button(*s.pausePanel, "ButtonDisplay", "DISPLAY", {{0.5f, 0.5f}, {95, -262}, {180, 52}},
           kButton, "rounded", 22)
        ->onClick.addListener([display] {
            if (display) display->open();
        });
    s.pausePanel->setActive(false);
}

// The city's captions in Chinese.
const std::map<std::string, std::string>& chineseCaptions() {
    // The keys are the exact English captions used by the builders above, so a caption changed
    // there has to change here as well. The figures line is missing on purpose: CityHud writes it
    // in either language itself.
    static const std::map<std::string, std::string> chinese = {
        {"MAP", "地图"},
        {"TRAIN VIEW", "火车视角"},
        {"BACK TO THE BIKE", "回到摩托"},
        {"HORN", "鸣笛"},
        {"STOP", "停车"},
        {"GO", "开车"},
        {"CITY MAP - THE RED MARK IS YOU", "城市地图 - 红点是你"},
        {"BACK TO THE RIDE", "继续骑行"},
        {"PAUSED", "暂停"},
        {"RESUME", "继续"},
        {"RESTART", "重新开始"},
        {"GARAGE", "车库"},
        {"CONTROLS", "按键"},
        {"DISPLAY", "显示"},
        {"BUSTED!", "抓到了!"},
        {"LOADING...", "加载中..."},
    };
    return chinese;
}

}  // namespace

CityScreen buildCityScreen(World& w) {
    CityScreen s;
    s.canvas = ui::createCanvas(w, "City UI", {1280, 720}, 1);
    // Has to come before buildTrainView, which puts its buttons inside the riding display made
    // here.
    buildRiding(s);
    s.busted = node(*s.canvas, "BUSTED text", {{0.5f, 0.5f}, {0, 150}, {900, 160}});
    text(*s.busted, "BUSTED!", 120, Align::MiddleCenter, {1, 0.92f, 0.016f, 1});
    s.busted->setActive(false);
    buildTrainView(s);
    buildMapLegend(s);
    buildPause(s);
    s.loading = fill(*s.canvas, "loading screen");
    backdrop(*s.loading, {0.05f, 0.06f, 0.08f, 1}, "");
    text(*fill(*s.loading, "Text"), "LOADING...", 56, Align::MiddleCenter, kInk);
    s.loading->setActive(false);
    // Unlocked buttons are shown by the map's controller.
    if (s.controls.buttons.wheelie) s.controls.buttons.wheelie->gameObject().setActive(false);
    if (s.controls.buttons.handbrake) s.controls.buttons.handbrake->gameObject().setActive(false);
    s.police->setActive(false);
    // Comes after all the panels, so that every caption under the canvas already exists when the
    // translations are applied.
    hud::localise(*s.canvas, chineseCaptions());
    return s;
}

// Call once per built screen, since each call adds a further set of listeners. Each listener is
// added with the life of the object it mainly calls, which is why most of them use their reference
// without a test.
void wireCityScreen(const CityScreen& s, mapManager& m, BikeCamera& cam, trainCAM& train) {
    wireBikeControls(s.controls.buttons, cam);
    Ref<mapManager> mm(&m);
    Ref<BikeCamera> bc(&cam);
    Ref<trainCAM> tc(&train);
    auto life = m.life();
    s.pause->onClick.addListener([mm] { mm->pauseMap(); }, life);
    s.resume->onClick.addListener([mm] { mm->unpauseMap(); }, life);
    s.restart->onClick.addListener([mm] { mm->restartMap(); }, life);
    s.garage->onClick.addListener([mm] { mm->garageMap(); }, life);
    // This listener goes with the camera's life, but it also uses the train, whose life is a
    // separate one; hence the test on tc and none on bc. The train view ends before the map camera
    // starts, the same order as for the map key in CityHud::Update.
    s.map->onClick.addListener(
        [bc, tc] {
            // The map takes over from the train view.
            if (tc && tc->isTrainOn) tc->Train_Off();
            bc->MapCam();
        },
        cam.life());
    s.mapBack->onClick.addListener([bc] { bc->MapCam_Off(); }, cam.life());
    s.policeButton->onClick.addListener([bc] { bc->PoliceLightSwitch(); }, cam.life());
    // The four train buttons go with the train camera's life rather than the map manager's.
    s.trainOff->onClick.addListener([tc] { tc->Train_Off(); }, train.life());
    s.trainHorn->onClick.addListener([tc] { tc->Train_Horn(); }, train.life());
    s.trainStop->onClick.addListener([tc] { tc->Train_Stop(); }, train.life());
    s.trainGo->onClick.addListener([tc] { tc->Train_Start(); }, train.life());
}

}  // namespace content::city
