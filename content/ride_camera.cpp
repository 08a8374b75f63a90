#include "content/ride_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/CockpitDash.h"
#include "bike/DesktopControls.h"
#include "bike/SpeedFeel.h"
#include "bike/SpeedGauge.h"
#include "bike/cameraCull.h"
#include "platform/audio.h"
#include "platform/render.h"

namespace content {

using namespace ls;

namespace {

// An instrument: a dark plate with the gear in an amber box, the speed over its unit, and a
// bar that fills toward the bike's top speed. It is part of the screen's canvas, so it scales
// with the window as the rest of the ride screen does, and hides with the riding display it is
// placed in.
struct Instrument {
    GameObject* panel = nullptr;
    ui::Text *speed = nullptr, *gear = nullptr;
};
struct InstrumentLook {
    const char *panel, *speed, *gear;
    Vec2 at, size;
    Color plate;
};

Instrument addInstrument(GameObject& hud, BikeCamera& camera, const InstrumentLook& look) {
    GameObject* panel =
        ui::createElement(hud, look.panel, {0.5f, 0}, {0.5f, 0}, look.at, look.size);
    auto image = [](GameObject& o, const char* sprite, Color c) {
        auto* img = o.addComponent<ui::Image>();
        img->sprite = sprite;
        img->color = c;
        img->raycastTarget = false;
        return img;
    };
    image(*panel, "rounded", look.plate);
    GameObject* gearBox =
        ui::createElement(*panel, "Gear box", {0, 0.5f}, {0, 0.5f}, {48, 6}, {64, 74});
    image(*gearBox, "rounded", {0.3f, 0.2f, 0.08f, 0.9f});
    auto text = [&](GameObject& parent, const char* name, Vec2 pos, Vec2 size, int fontSize,
                    Color c) {
        GameObject* o = ui::createElement(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        auto* t = o->addComponent<ui::Text>();
        t->fontSize = fontSize;
        t->alignment = ui::Align::MiddleCenter;
        t->fontStyle = ui::FontStyle::Bold;
        t->color = c;
        t->wrap = false;
        t->raycastTarget = false;
        return t;
    };
    Instrument out;
    out.panel = panel;
    out.gear = text(*gearBox, look.gear, {0, 0}, {60, 70}, 50, {1, 0.75f, 0.2f, 1});
    out.gear->text = "N";
    out.speed = text(*panel, look.speed, {36, 6}, {140, 84}, 36, {1, 1, 1, 1});
    out.speed->lineSpacing = 0.82f;
    out.speed->text = "0\nKM/H";
    GameObject* track =
        ui::createElement(*panel, "Speed bar", {0.5f, 0}, {0.5f, 0}, {0, 12}, {206, 8});
    image(*track, "white", {1, 1, 1, 0.15f});
    GameObject* bar = ui::createElement(*track, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* fill = image(*bar, "white", {0.95f, 0.62f, 0.2f, 1});
    fill->fillAmount = 0;
    auto* gauge = panel->addComponent<SpeedGauge>();
    gauge->fill = fill;
    gauge->camera = &camera;
    return out;
}

// The chase view's speedometer at the bottom centre, between the arrows and the pedals; and
// the mounted views' dashboard in its place, a little higher and darker, as the bike's own
// instrument under the bars.
GameObject* addSpeedometers(GameObject& hud, BikeCamera& camera) {
    Instrument chase = addInstrument(hud, camera,
                                     {"SpeedometerGUI",
                                      "BikeSpeedometer",
                                      "BikeSpeedometer_Shift",
                                      {0, 75},
                                      {230, 110},
                                      {0.07f, 0.06f, 0.05f, 0.78f}});
    Instrument dash = addInstrument(hud, camera,
                                    {"CockpitDash",
                                     "Dash speed",
                                     "Dash gear",
                                     {0, 95},
                                     {230, 110},
                                     {0.02f, 0.02f, 0.03f, 0.92f}});
    dash.panel->setActive(false);
    // Handed over at once: the camera's lookup by name finds no hidden text, and a ride that
    // starts in a mounted view starts with the speedometer hidden.
    camera.speedometerTxt = chase.speed;
    camera.gearTxt = chase.gear;
    auto* d = camera.gameObject().addComponent<CockpitDash>();  // the panel itself sleeps hidden
    d->camera = &camera;
    d->panel = dash.panel;
    d->speed = dash.speed;
    d->gear = dash.gear;
    return chase.panel;
}

// The put-back: a short rising whoosh of filtered noise over a soft thump as the bike lands.
AudioClipRef putBackClip() {
    constexpr int kRate = 22050;
    constexpr float kSeconds = 0.45f;
    static AudioClipRef clip = std::make_shared<AudioClip>(
        std::string("put_back"), kRate, std::size_t(kRate * kSeconds),
        []() -> std::vector<std::int16_t> {
            const int n = int(std::size_t(kRate * kSeconds));
            std::vector<std::int16_t> out(std::size_t(n), 0);
            std::mt19937 rng(11);
            std::uniform_real_distribution<float> noise(-1, 1);
            float low = 0, band = 0, phase = 0;
            for (int i = 0; i < n; ++i) {
                const float t = float(i) / kRate, k = t / kSeconds;
                // A state-variable filter whose centre sweeps up from 300 Hz to 2.4 kHz.
                const float f = 2 * std::sin(3.14159f * (300 + 2100 * k) / kRate);
                const float x = noise(rng);
                low += f * band;
                band += f * (x - low - 0.6f * band);
                const float whoosh = band * std::sin(3.14159f * k) * 0.8f;
                phase += 2 * 3.14159f * (90 - 50 * k) / kRate;
                const float thump = k > 0.6f ? std::sin(phase) * std::exp(-(k - 0.6f) * 18) : 0;
                const float v = std::clamp(whoosh + 0.7f * thump, -1.0f, 1.0f);
                out[std::size_t(i)] = std::int16_t(v * 26000);
            }
            return out;
        });
    return clip;
}

}  // namespace

RideCameraRig addChaseCamera(World& world, GameObject& bike, GameObject* moto1, GameObject* moto2,
                             GameObject* moto3, GameObject* hud) {
    RideCameraRig rig;
    rig.camera = world.create("Main Camera");
    rig.camera->tag = "MainCamera";
    const Vec3 at = bike.transform().position();
    rig.camera->transform().setPosition(at + Vec3{5, 2.7f, 0});
    rig.camera->transform().setEulerAngles({20, 270, 0});
    auto* lens = rig.camera->addComponent<Camera>();
    lens->farClipPlane = 1500;
    lens->smoothFollow =
        &bike;  // drawn with the body's interpolation, so the chase does not judder
    rig.camera->addComponent<cameraCull>();
    rig.camera->addComponent<AudioSource>()->playOnAwake = false;

    rig.bikeCamera = rig.camera->addComponent<BikeCamera>();
    if (!hud) hud = ui::createCanvas(world, "Speedometer canvas", {1280, 720}, 1, 9);
    GameObject* panel = addSpeedometers(*hud, *rig.bikeCamera);

    rig.bikeCamera->targetObj = &bike;
    rig.bikeCamera->moto1 = moto1 ? moto1 : &bike;
    rig.bikeCamera->moto2 = moto2 ? moto2 : &bike;
    rig.bikeCamera->moto3 = moto3 ? moto3 : &bike;
    rig.bikeCamera->SpeedometerGUI = panel;
    rig.bikeCamera->rotSound = putBackClip();
    // The wind rides on a child, so the camera's own source stays the put-back's.
    GameObject* windObj = world.create("Wind", &rig.camera->transform());
    auto* wind = windObj->addComponent<AudioSource>();
    wind->clip = audio::clip("wind");
    wind->loop = true;
    wind->playOnAwake = false;
    rig.camera->addComponent<SpeedFeel>()->wind = wind;
    rig.camera->addComponent<DesktopControls>()->lanes.assign(kRoadLanes.begin(), kRoadLanes.end());
    return rig;
}

RideCameraRig addRideCamera(World& world, GameObject& bike) {
    RideCameraRig rig = addChaseCamera(world, bike);

    rig.canvas = ui::createCanvas(world, "Game UI", {1280, 720}, 1);
    rig.controls = buildBikeControls(*rig.canvas);
    wireBikeControls(rig.controls.buttons, *rig.bikeCamera);
    rig.viewSwitch =
        makeControlButton(*rig.canvas, "ButtonCamera", "ring", {1, 1}, {-70, -70}, {90, 90});
    Ref<BikeCamera> cam(rig.bikeCamera);
    rig.viewSwitch->onClick.addListener([cam] { cam->CameraSwitch(); }, rig.bikeCamera->life());
    return rig;
}

}  // namespace content
