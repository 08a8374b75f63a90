// The city map's screen, laid out for a phone held landscape (reference 1280 x 720): the
// riding display (the city's figures, pause, map and police buttons, pedals, arrows, wheelie
// and handbrake), the "BUSTED!" notice, the train view's buttons, the map view's legend, the
// pause panel and the loading screen.
//
// Rules of use: buildCityScreen makes the objects (the wheelie, handbrake and police buttons,
// the notice, the train view's buttons, the pause panel and the loading screen start hidden);
// wireCityScreen connects them to the map's controller, the ride camera and the train view.
// The pointers live as long as the scene.
#pragma once
#include "content/ui/controls.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {
class BikeCamera;
class mapManager;
class trainCAM;
}  // namespace ls

namespace content::city {

struct CityScreen {
    ls::GameObject* canvas = nullptr;
    ls::GameObject* gameGUI = nullptr;
    ls::GameObject* figures = nullptr;  // text of the ride's figures
    BikeControlLayout controls;
    ls::GameObject* police = nullptr;
    ls::ui::Button *pause = nullptr, *map = nullptr, *policeButton = nullptr;
    ls::GameObject* busted = nullptr;
    ls::GameObject* trainButtons = nullptr;
    ls::ui::Button *trainOff = nullptr, *trainHorn = nullptr, *trainStop = nullptr,
                   *trainGo = nullptr;
    ls::GameObject* mapLegend = nullptr;
    ls::ui::Button* mapBack = nullptr;
    ls::GameObject* pausePanel = nullptr;
    ls::ui::Button *resume = nullptr, *restart = nullptr, *garage = nullptr;
    ls::GameObject* loading = nullptr;
};

CityScreen buildCityScreen(ls::World& world);
void wireCityScreen(const CityScreen& s, ls::mapManager& manager, ls::BikeCamera& camera,
                    ls::trainCAM& train);

}  // namespace content::city
