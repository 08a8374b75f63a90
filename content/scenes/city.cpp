// "A_MainMap": the city map, controlled by mapManager. The streets, the traffic, the train and
// the set pieces come from the city's world builder; this file places the three bikes with
// their riders, the camera with the map view, the screen and the small helpers.
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/city/CityHud.h"
#include "content/city/city_screen.h"
#include "content/city/city_world.h"
#include "content/city/layout.h"
#include "content/ride_bikes.h"
#include "content/ride_camera.h"
#include "content/scenes/desert.h"
#include "content/ui/ride_help.h"
#include "content/world/WorldFiguresProbe.h"
#include "content/world/kit.h"
#include "frontend/MenuFocus.h"
#include "frontend/returnButton.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "ride/CityBot.h"
#include "ride/StuckRescue.h"
#include "ride/mapManager.h"
#include "ride/timeInGame.h"
#include "traffic/passThroughCar.h"
#include "traffic/trainCAM.h"
#include "world/ScrollTexture.h"
#include "world/playerPosition.h"

namespace content {

using namespace ls;

namespace {

// The map view's marker over the rider: big enough to find from above, hidden by the ride
// camera until the map view shows it.
void mapMarker(GameObject& bike) {
    static MeshRef mesh = [] {
        MeshBuilder mb;
        kit::lit(mb).box({0.01f, 0.01f, 0.01f}, kit::pal::red, {});
        kit::glowing(mb).box({9, 1, 9}, {1, 0.1f, 0.08f, 1}, {});
        kit::glowing(mb).cone(0, 6, 6, {1, 0.1f, 0.08f, 1}, {{0, 3, 0}, {180, 0, 0}}, 4);
        return mb.build("map marker");
    }();
    GameObject* m = kit::child(bike, "CubeRedMap", {0, 40, 0});
    kit::addModel(*m, mesh, false, 0);
}

mapManager* addMapManager(World& w) {
    GameObject* o = w.create("mapManager");
    o->addComponent<AudioSource>()->playOnAwake = false;
    auto* m = o->addComponent<mapManager>();
    m->sound_plopMap = audio::clip("click");
    return m;
}

GameObject* addMusic(World& w) {
    GameObject* o = w.create("MusicObj");
    auto* music = o->addComponent<AudioSource>();
    music->clip = audio::clip("music");
    music->loop = true;
    music->playOnAwake = true;
    music->setVolume(0.5f);
    return o;
}

void buildCity(World& w) {
    w.create("SkidMarks")->addComponent<SkidMarks>();
    mapManager* manager = addMapManager(w);
    RideBikes bikes =
        placeRideBikes(w, {city::kStart.x, kRideHeight, city::kStart.z}, city::kStartYaw);
    for (GameObject* b : bikes.bike) {
        mapMarker(*b);
        b->addComponent<passThroughCar>();
    }
    bikes.ridden->addComponent<playerPosition>();
    // The speedometer sits with the steering buttons, so the train view hides both.
    city::CityScreen screen = city::buildCityScreen(w);
    RideCameraRig rig = addChaseCamera(w, *bikes.ridden, bikes.moto1(), bikes.moto2(),
                                       bikes.moto3(), screen.controls.steering);
    rig.camera->getComponent<Camera>()->farClipPlane = 340;  // the haze ends at 300

    auto* scroll = w.create("ScrollTexture")->addComponent<ScrollTexture>();
    scroll->moto1 = bikes.moto1();
    scroll->moto2 = bikes.moto2();
    scroll->moto3 = bikes.moto3();
    scroll->targetObject = bikes.moto1();

    city::CityWorld world = city::buildCityWorld(w, screen.busted);

    trainCAM* view = world.trainView;
    view->CamMoto = rig.camera;
    view->UI_ButtonsSteering = screen.controls.steering;
    view->button_Train = screen.trainButtons;
    rig.bikeCamera->Cam_Map = world.mapCamera;
    rig.bikeCamera->Cam_Moto = rig.camera;

    manager->button_wheelie_map = &screen.controls.buttons.wheelie->gameObject();
    manager->button_handbrake_map = &screen.controls.buttons.handbrake->gameObject();
    manager->button_policelights_map = screen.police;
    manager->buttonsArrowsMap = screen.controls.arrows;
    manager->loadingScreenMap = screen.loading;
    manager->pausePanel = screen.pausePanel;
    manager->gameGUI = screen.gameGUI;
    manager->musicObject = addMusic(w);
    manager->button_wheelie_image_map =
        screen.controls.buttons.wheelie->gameObject().getComponent<ui::Image>();
    city::wireCityScreen(screen, *manager, *rig.bikeCamera, *view);
    content::addFirstRideHelp(w);  // the first City ride's help, by the pause button

    auto* hud = w.create("CityHud")->addComponent<city::CityHud>();
    hud->figures = screen.figures->getComponent<ui::Text>();
    hud->mapCam = world.mapCamera;
    hud->mapLegend = screen.mapLegend;
    hud->gameGUI = screen.gameGUI;
    hud->pausePanel = screen.pausePanel;
    hud->camera = rig.bikeCamera;
    hud->train = view;

    w.create("returnButton")->addComponent<returnButton>();
    Ref<GameObject> pause(screen.pausePanel);
    w.create("MenuFocus")->addComponent<MenuFocus>()->when = [pause] {
        return pause && pause->activeInHierarchy();
    };
    w.create("timeInGame")->addComponent<timeInGame>();
    w.create("StuckRescue")->addComponent<StuckRescue>();  // the map never ends at a wall
    w.create("WorldFiguresProbe")->addComponent<WorldFiguresProbe>();
    if (app::config().has("bot")) {
        auto* bot = w.create("CityBot")->addComponent<CityBot>();
        bot->camera = rig.bikeCamera;
        bot->route = city::botRoute();
        bot->loopFrom = 1;
        bot->trainViews.push_back(view);
    }
}

const app::SceneRegistration kCity(kCityScene, kCityIndex, buildCity);

}  // namespace

}  // namespace content
