// "Garage": the game's menu. A lit garage with the chosen bike on a turntable and the rider
// posing beside it, seen by the garage camera (the skin chooser has a camera of its own on the
// rider), under the garage's screens; the controllers of the menu, the skins, Play Games, the
// rate rule and the back key; the music; and keyboard and gamepad focus.
#include "frontend/garage.h"

#include <algorithm>

#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/rider/rider.h"
#include "content/scenes/desert.h"
#include "content/skins/skins.h"
#include "content/ui/garage_rosters.h"
#include "content/ui/garage_screen.h"
#include "frontend/MenuFocus.h"
#include "frontend/RateDialogController.h"
#include "frontend/animBikerMenu.h"
#include "frontend/getOldBanner.h"
#include "frontend/returnButton.h"
#include "frontend/rotateCar.h"
#include "frontend/skinsController.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/social.h"
#include "ride/timeInGame.h"
#include "services/GPautentication.h"
#include "services/JPPDetails.h"

namespace content {

using namespace ls;

namespace {

// The set: the turntable at the origin, the camera in front of it and a little to the right.
constexpr Vec3 kTurntable{0, 0, 0};
constexpr Vec3 kRiderSpot{1.55f, 0.12f, 0.35f};
constexpr Vec3 kCameraDefault{4.4f, 1.7f, 5.3f};
constexpr Vec3 kCameraLook{1.75f, 0.65f, 0};
constexpr Vec3 kCameraSkins{3.3f, 1.5f, 4.4f};
constexpr Vec3 kCameraSkinsLook{1.4f, 0.95f, 0.35f};
constexpr float kTurntableSpin = 0.22f;  // degrees a frame on its own, per pixel of drag

MaterialRef flat(Color c) {
    return Material::make(c);
}

void buildSet(World& w) {
    RenderSettings::ambientLight = {0.42f, 0.38f, 0.36f, 1};
    RenderSettings::fog = false;

    GameObject* sun = w.create("Garage light");
    sun->transform().setEulerAngles({50, 210, 0});
    auto* light = sun->addComponent<Light>();
    light->color = {1.0f, 0.93f, 0.82f, 1};
    light->intensity = 1.1f;

    // The room: a floor and two walls that end where they meet, so that from anywhere inside
    // none of them stands in front of another. They are its backdrops, painted before and
    // behind everything else in it (Material::background).
    static MeshRef floor =
        MeshBuilder().plane({27.8f, 26.8f}, {1, 1, 1, 1}, {{6.1f, 0, 6.6f}}).build("garage floor");
    static MeshRef backWall =
        MeshBuilder().box({27.8f, 12, 0.4f}, {1, 1, 1, 1}).build("garage back wall");
    static MeshRef sideWall =
        MeshBuilder().box({26.8f, 12, 0.4f}, {1, 1, 1, 1}).build("garage side wall");
    static MeshRef plinth =
        MeshBuilder().cylinder(2.2f, 0.12f, {1, 1, 1, 1}, {}, 40).build("garage turntable");
    // The ring's top only shows outside the turntable standing in it.
    static MeshRef ring =
        MeshBuilder().ring(2.35f, 2.2f, 0.06f, {1, 1, 1, 1}, {}, 40).build("garage ring");
    static MeshRef lamp = MeshBuilder().box({3.2f, 0.12f, 0.5f}, {1, 1, 1, 1}).build("garage lamp");
    auto backdrop = [](Color c) {
        MaterialRef m = flat(c);
        m->background = true;
        return m;
    };
    GameObject* f = w.create("floor");
    addMeshRenderer(*f, floor, backdrop({0.32f, 0.29f, 0.27f, 1}));
    GameObject* back = w.create("back wall");  // its face at z -6.8, from the side wall on
    back->transform().setPosition({6.1f, 6, -7});
    addMeshRenderer(*back, backWall, backdrop({0.55f, 0.36f, 0.22f, 1}));
    GameObject* side = w.create("side wall");  // its face at x -7.8, from the back wall on
    side->transform().setPositionAndRotation({-8, 6, 6.6f}, euler(0, 90, 0));
    addMeshRenderer(*side, sideWall, backdrop({0.47f, 0.31f, 0.2f, 1}));
    GameObject* r = w.create("turntable ring");
    r->transform().setPosition({0, 0.03f, 0});
    addMeshRenderer(*r, ring, flat({0.93f, 0.72f, 0.35f, 1}));
    GameObject* p = w.create("turntable plinth");
    p->transform().setPosition({0, 0.06f, 0});
    addMeshRenderer(*p, plinth, flat({0.2f, 0.19f, 0.2f, 1}));
    for (int i = 0; i < 3; ++i) {
        GameObject* l = w.create("ceiling lamp");
        l->transform().setPosition({-3.5f + 3.5f * float(i), 5.2f, -6.5f});  // clear of the wall
        addMeshRenderer(*l, lamp, flat({1.0f, 0.96f, 0.8f, 1}));
    }
}

// A roster bike as a still display model: no physics, no engine sound.
GameObject* displayBike(World& w, int roster, Transform& table) {
    GameObject* bike =
        spawnBike(w, roster, kTurntable + Vec3(0, 0.12f + kRideHeight, 0), euler(0, 0, 0));
    if (auto* rb = bike->getComponent<Rigidbody>())
        rb->setKinematic(true), rb->setUseGravity(false);
    if (auto* bc = bike->getComponent<BikeControl>()) bc->setEnabled(false);
    for (auto* a : bike->getComponentsInChildren<AudioSource>(true)) {
        a->playOnAwake = false;
        a->stop();
    }
    bike->transform().setParent(&table, true);
    bike->setActive(false);
    return bike;
}

GameObject* addCamera(World& w, const char* name, Vec3 at, Vec3 look) {
    GameObject* cam = w.create(name);
    cam->tag = "MainCamera";
    cam->transform().setPosition(at);
    cam->transform().lookAt(look);
    auto* lens = cam->addComponent<Camera>();
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = {0.16f, 0.11f, 0.08f, 1};
    lens->fieldOfView = 42;
    lens->farClipPlane = 80;
    return cam;
}

// Escape on the garage: the way back from the screen showing (the phone's back key does
// nothing here; on a desktop the key is expected to step back).
void escape(garage& g) {
    returnButton* r = returnButton::Instance.get();
    auto showing = [](const Ref<GameObject>& o) { return o && o->activeSelf(); };
    // The topmost dialog first, whatever screen is recorded under it.
    if (JPPDetails::closeIfOpen()) return;
    for (const char* social : {"leaderboards panel", "achievements panel"})
        if (GameObject* o = world().find(social)) return o->setActive(false);
    if (showing(g.crashlyticsTest)) return g.crashlyticsTest->setActive(false);
    if (showing(g.loading)) return;
    if (showing(g.logoutPanel)) return g.Exit_LogOut_Panel();
    if (showing(g.quitPanel)) return g.Exit_Quit_Panel();
    if (showing(g.ratePanel)) return g.Exit_Rate_Panel();
    if (!r) return;
    if (r->inMotoChoose) return g.MainMenu();
    if (r->inLocation) return g.backFromLocation();
    if (r->inSteering) return g.backFromSteering();
    if (r->inVideoAds || r->inUnlockCity) return g.backFromVideoPanel();
    if (r->inSettings) return g.MainMenu();
    if (r->inPP) return g.Exit_PP_Panel();
    if (r->inCredits) return g.Exit_Credits_Panel();
    if (r->inQuit) return g.Exit_Quit_Panel();
    if (r->inRate) return g.Exit_Rate_Panel();
    if (r->inSkins) return g.Exit_Skins_Panel();
    g.Open_Quit_Panel();
}

void buildGarage(World& w) {
    buildSet(w);
    GameObject* camDefault = addCamera(w, "garage camera", kCameraDefault, kCameraLook);
    GameObject* camSkins = addCamera(w, "skins camera", kCameraSkins, kCameraSkinsLook);
    camSkins->setActive(false);

    // The controller's object carries its sound player.
    GameObject* ctl = w.create("garage");
    ctl->addComponent<AudioSource>()->playOnAwake = false;
    auto* g = ctl->addComponent<garage>();
    g->sound_plop = audio::clip("click");
    g->sound_accessdenied = audio::clip("access_denied");
    g->sound_unlockedMoto = audio::clip("unlock");
    g->cameraDefault = camDefault;
    g->cameraSkins = camSkins;

    GameObject* table = w.create("turntable");
    table->transform().setPosition(kTurntable);
    auto* spin = table->addComponent<rotateCar>();
    spin->sensitivity = kTurntableSpin;
    g->_rotateCar = spin;
    for (int i = 0; i < 3; ++i) {
        const BikeEntry& e = kGarageBikes[std::size_t(i)];
        g->cars[std::size_t(i)] = {displayBike(w, i, table->transform()), e.name, e.chName,
                                   e.minutes};
    }
    GameObject* sparks = w.create("unlock particle");
    sparks->transform().setPosition({0, 1.2f, 0});
    particles::configure(*sparks->addComponent<ParticleSystem>(), "sparks");
    sparks->setActive(false);
    g->unlockParticle = sparks;

    // The rider posing beside the bike, facing the camera.
    GameObject* rider = w.instantiate(rider::riderTemplate(), kRiderSpot, euler(0, 20, 0));
    rider->name = "garage rider";
    if (auto* a = rider->getComponent<Animator>()) a->play("idle");
    rider->addComponent<animBikerMenu>();
    auto* riderSpin = rider->addComponent<rotateSkins>();
    riderSpin->sensitivity = kTurntableSpin;
    riderSpin->setEnabled(false);
    g->_rotateSkins = riderSpin;

    GameObject* sk = w.create("skinsController");
    auto* skins = sk->addComponent<skinsController>();
    skins->player_Renderer = rider::riderRenderer(*rider);
    for (int n = 1; n <= kSkinCount; ++n) {
        skins->skinMaterials[std::size_t(n - 1)] = skinMaterial(n);
        const SkinEntry& e = kGarageSkins[std::size_t(n - 1)];
        skins->skins.push_back({e.name, e.chName, n});
    }

    auto* games = w.create("GPautentication")->addComponent<GPautentication>();
    w.create("returnButton")->addComponent<returnButton>();
    w.create("getOldBanner")->addComponent<getOldBanner>();
    w.create("timeInGame")->addComponent<timeInGame>();
    auto* focus = w.create("MenuFocus")->addComponent<MenuFocus>();

    auto* music = w.create("MusicObj")->addComponent<AudioSource>();
    music->clip = audio::clip("music");
    music->loop = true;
    music->playOnAwake = true;
    music->setVolume(0.5f);

    GarageScreen screen = buildGarageScreen(w, {g, skins, games, focus});
    // The rate panel opens from the main menu's button, and by itself once the rule marks the
    // prompt as due.
    w.create("RateDialogController")->addComponent<RateDialogController>()->ratePrompt =
        g->ratePanel;

    Ref<garage> gr(g);
    focus->back = [gr] {
        if (gr) escape(*gr);
    };
    // The social backend's screens are drawn here, from what it keeps in the store.
    Ref<GameObject> boards(screen.leaderboards), medals(screen.achievements);
    social::setScreenPresenter([boards, medals](social::Screen which) {
        GarageScreen live;
        live.leaderboards = boards.get();
        live.achievements = medals.get();
        showSocialScreen(live, which == social::Screen::Leaderboards);
    });
}

const app::SceneRegistration kGarage(kGarageScene, kGarageIndex, buildGarage);

// What the garage's first frame draws, first to last: the rider's skin, the bikes, the room
// behind them, their shadows, then the menu. A start on the way here (no --scene, the splash or
// the garage itself) has the engine compile these while the window opens, then what the first
// ride draws beyond them, ready for RIDE.
const bool kWarmUp = [] {
    using D = render::WarmUpDraw;
    std::vector<D> ride;
    const std::vector<D> garage = {D::Textured, D::Flat,  D::Backdrop, D::BlobShadow,
                                   D::Sprite,   D::Panel, D::Text,     D::PanelOpaque};
    for (D d : rideWarmUpDraws())
        if (std::find(garage.begin(), garage.end(), d) == garage.end()) ride.push_back(d);
    render::setShaderWarmUp({{"", kStartScene, kGarageScene}, garage, ride});
    return true;
}();

}  // namespace
}  // namespace content
