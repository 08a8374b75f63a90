// "Desert": the ride scene of Race and Demolition. The road, ground, haze, sun and the traffic
// and scenery spawners come from the world's builder; this file places the three bikes with
// their riders, the ride controller and its screen, the camera, the music and the small helpers.
#include "content/scenes/desert.h"

#include "bike/BikeAnimation.h"
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/desert_world.h"
#include "content/ride_bikes.h"
#include "content/ride_camera.h"
#include "content/rider/mount.h"
#include "content/skins/skins.h"
#include "content/ui/ride_help.h"
#include "content/ui/ride_screen.h"
#include "content/world/templates.h"
#include "frontend/AddCar.h"
#include "frontend/MenuFocus.h"
#include "frontend/offCanvasGif.h"
#include "frontend/returnButton.h"
#include "frontend/skinsControllerLevel.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "ride/RideBot.h"
#include "ride/StuckRescue.h"
#include "ride/smartBannerSeparator.h"
#include "ride/timeInGame.h"

namespace content {

using namespace ls;

namespace {

// The start: lane z = 2 (right of the centre line), facing along the road (yaw 270, toward -x).
constexpr Vec3 kStart{0, kRideHeight, 2};
constexpr float kStartYaw = 270;

// The chase view of the ride: higher and flatter than the defaults, so the road ahead fills the
// middle of the screen rather than its top edge.
constexpr float kChaseDistance = 5.5f;
constexpr float kChaseHeight = 1.6f;
constexpr float kChasePitch = 9;

Manager* addManager(World& w) {
    GameObject* o = w.create("Manager");
    o->addComponent<AudioSource>()->playOnAwake = false;
    auto* m = o->addComponent<Manager>();
    m->sound_slowdown = audio::clip("slow_down");
    m->sound_jumpbonus = audio::clip("jump_bonus");
    m->sound_survived = audio::clip("close_pass");
    m->sound_timerTick = audio::clip("timer_tick");
    m->sound_plop = audio::clip("click");
    m->sound_unlockeWheelie = audio::clip("unlock");
    m->sound_scratch = audio::clip("scratch");
    m->sound_photo = audio::clip("photo");
    return m;
}

void addMusic(World& w) {
    auto* music = w.create("MusicObj")->addComponent<AudioSource>();
    music->clip = audio::clip("music");
    music->loop = true;
    music->playOnAwake = true;
    music->setVolume(0.55f);
}

void buildDesert(World& w) {
    w.create("SkidMarks")->addComponent<SkidMarks>();  // draws the wheels' marks
    // The controller comes first so that the bike finds it when it wakes.
    Manager* manager = addManager(w);
    RideBikes bikes = placeRideBikes(w, kStart, kStartYaw);
    RideScreen screen = buildRideScreen(w);
    RideCameraRig rig = addChaseCamera(w, *bikes.ridden, bikes.moto1(), bikes.moto2(),
                                       bikes.moto3(), screen.gameUI);
    rig.bikeCamera->distance = kChaseDistance;
    rig.bikeCamera->height = kChaseHeight;
    rig.bikeCamera->Angle = kChasePitch;
    wireRideScreen(screen, *manager, rig.bikeCamera);
    addFirstRideHelp(w);

    DesertWorldRefs refs;
    refs.moto1 = bikes.moto1();
    refs.moto2 = bikes.moto2();
    refs.moto3 = bikes.moto3();
    buildDesertWorld(w, refs);

    addMusic(w);
    w.create("returnButton")->addComponent<returnButton>();
    // The keyboard and pad work the ride's panels as they do the garage's menus.
    auto* focus = w.create("MenuFocus")->addComponent<MenuFocus>();
    focus->when = [] { return Manager::Instance && Manager::Instance->panelUp(); };
    focus->notFirst = {"ButtonControls", "ButtonDisplay"};  // the pause panel's top corners
    w.create("timeInGame")->addComponent<timeInGame>();     // rides count as play time
    // Demolition never ends at an obstacle, so a bike stuck against one is put back.
    if (SettingsStore::hasKey(keys::Demolishion_Gameplay))
        w.create("StuckRescue")->addComponent<StuckRescue>();
    auto* gif = w.create("offCanvasGif")->addComponent<offCanvasGif>();
    gif->canvasGif = screen.gifCanvas;
    w.create("smartBannerSeparator")->addComponent<smartBannerSeparator>()->separator =
        screen.separator;
    if (app::config().has("bot")) {
        auto* bot = w.create("RideBot")->addComponent<RideBot>();
        bot->camera = rig.bikeCamera;
        bot->ignoreLayers = Layers::mask(kRampLayer);  // ramps are ridden, not avoided
    }
}

const app::SceneRegistration kDesert(kDesertScene, kDesertIndex, buildDesert);

// A ride started directly has the engine compile its first frame's draws while the window opens.
const bool kWarmUp = [] {
    render::setShaderWarmUp({{kDesertScene, kCityScene}, rideWarmUpDraws(), {}});
    return true;
}();

}  // namespace

const std::vector<render::WarmUpDraw>& rideWarmUpDraws() {
    using D = render::WarmUpDraw;
    static const std::vector<D> draws = {
        D::Sky,       D::SunGlow,    D::Flat,       D::FoggedFlat, D::Textured,
        D::SkidMarks, D::BlobShadow, D::SeeThrough, D::Particles,  D::AddedParticles,
        D::Panel,     D::Sprite,     D::Text,       D::PanelOpaque};
    return draws;
}

}  // namespace content
