#include "content/ride_camera.h"

#include "bike/BikeCamera.h"
#include "bike/DesktopControls.h"
#include "bike/cameraCull.h"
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
