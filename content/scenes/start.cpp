// "Start" (position 0): signs in to Play Games where the player once did, asks for the privacy
// consent on the first launch, plays the intro (a racer rides past the desert, an explosion,
// a puff of smoke as the sky thins, music), then shows the splash for 3 s before the garage.
// A click or a key skips the rest of the intro.
#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/scenes/desert.h"
#include "content/ui/front_widgets.h"
#include "content/ui/garage_layout.h"
#include "frontend/JPrivacyPolicy.h"
#include "frontend/MenuFocus.h"
#include "frontend/StartPanel.h"
#include "frontend/getOldBanner.h"
#include "frontend/oneMscript.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "services/GPautentication.h"
#include "services/JPPDetails.h"
#include "services/serverConnector.h"

namespace content {

using namespace ls;

namespace {

// Measured from begin(), not from the scene's load, so time spent on the consent screen does not
// shorten the intro.
constexpr float kIntroSeconds = 6.2f;  // the music has started and the sky has mostly thinned
constexpr float kRacerSpeed = 14;      // units a second, across the view

// Rides the intro's racer across the view once it shows.
class IntroRacer : public Behaviour {
public:
    void Update() override {
        // Self space moves it along its own forward axis. buildIntro turns the bike 90 degrees
        // about y, so forward is world +x; another starting turn would send it off the road.
        transform().translate({0, 0, kRacerSpeed * Time::deltaTime()}, Space::Self);
    }
};

// Runs the intro, then the splash; a click or a key after the first half second skips to the
// splash.
class IntroFlow : public Behaviour {
public:
    Ref<GameObject> intro, splash;
    // Starts everything that waits for the consent. Until this runs, started_ keeps Update from
    // reacting to input, so clicks on the consent buttons cannot bring up the splash.
    void begin() {
        if (intro) intro->setActive(true);
        started_ = true;
        startSequence(run());
    }
    void Update() override {
        // The half second counts from startedAt_, not from the level load. If the intro begins 20
        // s after the load, presses count from 20.5 s, so a press left over from the consent
        // screen does not skip it.
        if (!started_ || done_ || Time::timeSinceLevelLoad() - startedAt_ < 0.5f) return;
        if (input::getMouseButtonDown(0) || input::anyKeyDown()) toSplash();
    }

private:
    // Waits without blocking the frame, so Update can still skip meanwhile. A skip does not cancel
    // the wait: this calls toSplash again at 6.2 s, and done_ makes that second call do nothing.
    Sequence run() {
        startedAt_ = Time::timeSinceLevelLoad();
        co_await wait::seconds(kIntroSeconds);
        toSplash();
    }
    // Shared end of the timed and the skipped intro; the first call wins. The intro is not
    // switched off here, so its objects stay active behind the splash.
    void toSplash() {
        if (done_) return;
        done_ = true;
        if (splash) splash->setActive(true);  // its StartPanel opens the garage 3 s later
    }
    bool started_ = false, done_ = false;
    float startedAt_ = 0;
};

// Builds the whole intro under one root, returned inactive, so that begin() starts it with a
// single setActive. The racer, explosion, puff and music are also inactive on their own:
// activating the root does not show them, and oneMscript holds the references to them. The
// RenderSettings are global and take effect at build time, not when the root is activated.
GameObject* buildIntro(World& w) {
    GameObject* intro = w.create("Intro");
    GameObject* cam = w.create("Main Camera", &intro->transform());
    cam->tag = "MainCamera";
    cam->transform().setPosition({0, 2.2f, -12});
    cam->transform().lookAt({0, 1.6f, 6});
    auto* lens = cam->addComponent<Camera>();
    lens->clearFlags = CameraClear::Skybox;
    lens->farClipPlane = 900;

    // The static material outlives the scene and is handed to oneMscript below, so both colours
    // are written again on each build.
    static MaterialRef sky = Material::make({1, 1, 1, 1}, "Skybox/Procedural");
    sky->setColor("_SkyTint", {0.62f, 0.55f, 0.5f, 1});
    sky->setColor("_GroundColor", {0.78f, 0.64f, 0.48f, 1});
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.9f, 0.78f, 0.62f, 1};
    RenderSettings::fogStartDistance = 60;
    // The sand reaches z 600, which is 612 units from the camera at z -12. That is past the fog's
    // end at 500, so the edge of the ground is not seen.
    RenderSettings::fogEndDistance = 500;
    RenderSettings::ambientLight = {0.5f, 0.44f, 0.4f, 1};

    GameObject* sunObj = w.create("Sun", &intro->transform());
    sunObj->transform().setEulerAngles({35, 200, 0});
    sunObj->addComponent<Light>()->intensity = 1.05f;

    // The meshes are static, so loading the scene again reuses them instead of building new ones.
    static MeshRef ground = MeshBuilder().plane({1200, 1200}, {1, 1, 1, 1}).build("intro sand");
    static MeshRef road = MeshBuilder().plane({8, 1200}, {1, 1, 1, 1}).build("intro road");
    // Each box is centred at half its height to stand on the sand: 26 high at y 13, 40 at 20, 18
    // at 9.
    static MeshRef mesa = MeshBuilder()
                              .box({60, 26, 30}, {1, 1, 1, 1}, {{-140, 13, 260}})
                              .box({90, 40, 40}, {1, 1, 1, 1}, {{120, 20, 330}})
                              .box({40, 18, 30}, {1, 1, 1, 1}, {{60, 9, 200}})
                              .build("intro mesas");
    GameObject* sand = w.create("sand", &intro->transform());
    addMeshRenderer(*sand, ground, Material::make({0.82f, 0.66f, 0.45f, 1}));
    GameObject* asphalt = w.create("road", &intro->transform());
    // The turn lays the 1200-unit length along x, the racer's direction. The 0.02 lift keeps the
    // road from flickering against the sand at y 0, and z -2 puts its centre line under the bike.
    asphalt->transform().setPositionAndRotation({0, 0.02f, -2}, euler(0, 90, 0));
    addMeshRenderer(*asphalt, road, Material::make({0.24f, 0.23f, 0.24f, 1}));
    GameObject* hills = w.create("mesas", &intro->transform());
    addMeshRenderer(*hills, mesa, Material::make({0.66f, 0.4f, 0.27f, 1}));

    auto* script = intro->addComponent<oneMscript>();
    script->sky = sky;

    // The racer crosses on the road, left to right.
    GameObject* racer = spawnBike(w, kSuperbike, {-26, kRideHeight, -2}, euler(0, 90, 0));
    // With physics and BikeControl both off, IntroRacer is the only thing here that moves the
    // bike.
    if (auto* rb = racer->getComponent<Rigidbody>())
        rb->setKinematic(true), rb->setUseGravity(false);
    if (auto* bc = racer->getComponent<BikeControl>()) bc->setEnabled(false);
    racer->transform().setParent(&intro->transform(), true);
    racer->addComponent<IntroRacer>();
    // While inactive it gets no Update and waits at x -26. Once shown, it passes the camera's x 0
    // after 26 / 14, about 1.9 s.
    racer->setActive(false);
    script->scigacz = racer;

    GameObject* boom = w.create("explosion", &intro->transform());
    boom->transform().setPosition({4, 2, 5});
    particles::configure(*boom->addComponent<ParticleSystem>(), "explosion");
    auto* bang = boom->addComponent<AudioSource>();
    bang->clip = audio::clip("explosion");
    // The sound sits on the same object as the particles, so one activation starts both together.
    bang->playOnAwake = true;
    boom->setActive(false);
    script->exlpos = boom;

    GameObject* puff = w.create("puff", &intro->transform());
    puff->transform().setPosition({4, 3.5f, 7});
    auto* smoke = puff->addComponent<ParticleSystem>();
    particles::configure(*smoke, "smoke");
    // Set after configure, so that the preset cannot overwrite it.
    smoke->startSize = 8;
    puff->setActive(false);
    script->PUFF = puff;

    GameObject* music = w.create("music", &intro->transform());
    auto* tune = music->addComponent<AudioSource>();
    tune->clip = audio::clip("music");
    tune->loop = true;
    tune->playOnAwake = true;
    tune->setVolume(0.5f);
    music->setActive(false);
    script->musicobject = music;

    // The racer's engine, sliding down in pitch once it shows.
    GameObject* engine = w.create("racer sound", &intro->transform());
    // This object is not switched off on its own, unlike the racer, and is not parented to it, so
    // it becomes active with the intro's root and does not travel with the bike.
    auto* hum = engine->addComponent<AudioSource>();
    hum->clip = audio::clip("engine_high");
    hum->loop = true;
    hum->playOnAwake = true;
    hum->setVolume(0.45f);
    engine->addComponent<onemilPitchScript>()->auds = hum;

    intro->setActive(false);
    return intro;
}

GameObject* buildSplash(World& w) {
    GameObject* canvas = ui::createCanvas(w, "Splash", {1280, 720}, 1, 10);
    frontPanel(*canvas, "backdrop", nullptr, {0.16f, 0.11f, 0.08f, 1});
    frontText(*canvas, "Title", "LANESPLIT", "LANESPLIT", {{0.5f, 0.5f}, {0, 40}, {1000, 160}}, 120,
              kFrontGold, true);
    frontText(*canvas, "Subtitle", "ride the desert highway", "驰骋沙漠公路",
              {{0.5f, 0.5f}, {0, -70}, {1000, 60}}, 36, kFrontCream);
    // The canvas is inactive until toSplash, so the 3 s countdown does not run during the consent
    // or the intro.
    canvas->addComponent<StartPanel>();
    canvas->setActive(false);
    return canvas;
}

// Everything visible hangs under one view, which is handed to the policy so that it can show or
// hide the screen as a whole. The buttons only forward to the policy's methods; what follows an
// answer goes through its onwards callback.
void buildConsent(World& w, JPrivacyPolicy& policy) {
    GameObject* canvas = ui::createCanvas(w, "Privacy", {1024, 576}, 1, 20);
    GameObject* view = frontPanel(*canvas, "privacy view", nullptr, {0.16f, 0.11f, 0.08f, 1});
    Place box{{0.5f, 0.5f}, {0, 0}, {840, 540}};
    frontPanel(*view, "box", &box);
    frontText(*view, "title", "Agree to the privacy policy", "同意隐私政策",
              {{0.5f, 0.5f}, {0, 210}, {780, 64}}, 40, kFrontGold, true);
    frontText(
        *view, "text",
        "Lanesplit keeps your bests, unlocks and settings in a small database on this "
        "computer and sends no personal data anywhere. Please read and agree to the privacy "
        "policy to play.",
        "Lanesplit 只在本机的小数据库中保存你的最佳成绩、解锁内容和设置，不会发送任何个人数据。"
        "请阅读并同意隐私政策后开始游戏。",
        {{0.5f, 0.5f}, {0, 50}, {740, 200}}, 26, kFrontCream, false, ui::Align::UpperLeft);
    // The button callbacks hold a Ref by value, not the reference parameter, and test it, so a
    // click after the component is gone does nothing.
    Ref<JPrivacyPolicy> p(&policy);
    frontButton(
        *view, "PolicyButton", "PRIVACY POLICY", "隐私政策", layout::kConsentPolicy, kFrontTeal,
        [p] {
            if (p) p->showPP();
        },
        24);
    frontButton(*view, "AgreeButton", "AGREE", "同意", layout::kConsentAgree, kFrontOrange, [p] {
        if (p) p->onEnter();
    });
    frontButton(
        *view, "ExitButton", "EXIT", "退出", layout::kConsentExit, kFrontGrey,
        [p] {
            if (p) p->onExit();
        },
        24);
    policy.view = view;
}

void buildStart(World& w) {
    w.create("GPautentication")->addComponent<GPautentication>();
    w.create("serverConnector")->addComponent<serverConnector>();
    w.create("getOldBanner")->addComponent<getOldBanner>();
    // Registered before any front panel, text or button is built.
    registerFrontSprites();
    GameObject* intro = buildIntro(w);
    GameObject* splash = buildSplash(w);
    // A camera for the consent screen, before the intro's own.
    GameObject* cam = w.create("Consent Camera");
    auto* lens = cam->addComponent<Camera>();
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = {0.16f, 0.11f, 0.08f, 1};
    // Lower depth draws first, so the intro's camera paints over this one should both be active.
    lens->depth = -1;

    auto* flow = w.create("IntroFlow")->addComponent<IntroFlow>();
    flow->intro = intro;
    flow->splash = splash;
    auto* policy = w.create("JPrivacyPolicy")->addComponent<JPrivacyPolicy>();
    buildConsent(w, *policy);
    Ref<IntroFlow> f(flow);
    Ref<GameObject> c(cam);
    // The only way into the intro: buildStart never calls begin() itself. The consent camera goes
    // off in the same call that activates the intro with its own camera, so the two hand over
    // without a frame between them.
    policy->onwards = [f, c] {
        if (c) c->setActive(false);
        if (f) f->begin();
    };
    // Escape closes the policy text when it is up; the consent itself needs an answer.
    w.create("MenuFocus")->addComponent<MenuFocus>()->back = [] { JPPDetails::closeIfOpen(); };
}

// A namespace-scope object, so the scene is registered during static initialisation; buildStart is
// only passed along here, not run.
const app::SceneRegistration kStart(kStartScene, kStartIndex, buildStart);

}  // namespace
}  // namespace content
