#include "content/ride_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/DesktopControls.h"
#include "bike/cameraCull.h"
#include "platform/audio.h"
#include "platform/render.h"

namespace content {

using namespace ls;

namespace {

// Speed and gear hang in front of the camera right of the top centre: clear of the ride's
// distance and score at the top left, of the pause and view buttons at the top right, of the
// pedals and arrows below, and inside the view down to a 4:3 screen.
void addSpeedometer(World& world, GameObject& camera, GameObject& panel) {
    auto* speed = world.create("BikeSpeedometer", &panel.transform());
    speed->transform().setLocalPosition({0.52f, 0.5f, 1.2f});
    auto* st = speed->addComponent<ui::TextMesh>();
    st->characterSize = 0.03f;
    st->fontSize = 20;
    st->anchor = ui::Align::MiddleCenter;
    st->alignment = ui::TextMesh::Alignment::Center;
    st->fontStyle = ui::FontStyle::Bold;
    auto* gear = world.create("BikeSpeedometer_Shift", &panel.transform());
    gear->transform().setLocalPosition({0.36f, 0.5f, 1.2f});
    auto* gt = gear->addComponent<ui::TextMesh>();
    gt->characterSize = 0.04f;
    gt->fontSize = 20;
    gt->anchor = ui::Align::MiddleCenter;
    gt->color = {1, 0.75f, 0.2f, 1};
    gt->fontStyle = ui::FontStyle::Bold;
    gt->text = "N";
    panel.transform().setParent(&camera.transform(), false);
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
                             GameObject* moto3) {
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

    auto* panel = world.create("SpeedometerGUI");
    addSpeedometer(world, *rig.camera, *panel);

    rig.bikeCamera = rig.camera->addComponent<BikeCamera>();
    rig.bikeCamera->targetObj = &bike;
    rig.bikeCamera->moto1 = moto1 ? moto1 : &bike;
    rig.bikeCamera->moto2 = moto2 ? moto2 : &bike;
    rig.bikeCamera->moto3 = moto3 ? moto3 : &bike;
    rig.bikeCamera->SpeedometerGUI = panel;
    rig.bikeCamera->rotSound = putBackClip();
    rig.camera->addComponent<DesktopControls>();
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
