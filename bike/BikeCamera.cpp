/*
 * Runs the ride's view and passes the player's controls on to the followed bike. Start picks the
 * bike, the speed unit and the view from saved settings. Update fetches the bike's components
 * again, handles the keys, writes the instruments and then takes one of three paths: crashed,
 * mounted view or chase view. The paths share one smoothed heading, and the last two can put a
 * turned bike back. The startCamRestart flag, shared with BikeControl, makes the chase view begin
 * again from its starting rotation and z after a crash.
 */
#include "bike/BikeCamera.h"

#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "services/AdShow.h"

namespace ls {

namespace {

// The bike describes its rider and anchors by whatever handle it keeps; the camera holds
// object handles.
[[maybe_unused]] Ref<GameObject> asObject(GameObject* g) {
    return Ref<GameObject>(g);
}
[[maybe_unused]] Ref<GameObject> asObject(const Ref<GameObject>& g) {
    return g;
}
[[maybe_unused]] Ref<GameObject> asObject(Transform* t) {
    return Ref<GameObject>(t ? &t->gameObject() : nullptr);
}
template <class T>
Ref<GameObject> asObject(const Ref<T>& c) {
    return Ref<GameObject>(c ? &c->gameObject() : nullptr);
}

void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

bool BikeCamera::inCity() const {
    return world().activeScene().name == kCityScene;
}

void BikeCamera::Start() {
    // CameraSwitch saves no more than chase or mounted, so a ride left in view 2 starts the next
    // one in view 1.
    if (SettingsStore::hasKey(keys::Switch_0))
        Switch = 0;
    else if (SettingsStore::hasKey(keys::Switch_1))
        Switch = 1;
    else
        Switch = 0;
    show(SpeedometerGUI, Switch == 0);

    if (SettingsStore::hasKey(keys::MPH)) {
        speedUnit = mph;
        speedUnitString = "\nMPH";
        speedUnitStringNoEnter = " MPH";
    } else {
        speedUnit = kmh;
        speedUnitString = "\nKM/H";
        speedUnitStringNoEnter = " KM/H";
    }

    switch (SettingsStore::getInt(keys::selectedCar)) {
        case 0:
            targetObj = moto2;
            break;
        case 1:
            targetObj = moto1;
            break;
        case 2:
            targetObj = moto3;
            break;
        // Another saved number keeps targetObj as the scene set it.
        default:
            break;
    }
    target = targetObj;

    camStartPosZ = transform().position().z;
    camStartRot = transform().rotation();
    if (target) {
        bikeScript = target->getComponent<BikeControl>();
        myRigidbody = target->getComponent<Rigidbody>();
    }
    if (bikeScript) {
        // The bike's own anchors replace the scene's list, and their number sets how far
        // CameraSwitch can count.
        cameraSwitchView.clear();
        for (const auto& a : bikeScript->bikeSetting.cameraSwitchView)
            cameraSwitchView.push_back(asObject(a));
        BikerMan = asObject(bikeScript->bikeSetting.bikerMan);
    }
    audioSourceCam = gameObject().getComponent<AudioSource>();
}

// Eases from the camera's own yaw toward the bike's and keeps the turning speed in yVelocity
// between calls. Each path through Update calls it once; a second call in the same frame would
// advance the easing twice.
float BikeCamera::smoothedHeading() {
    return smoothDampAngle(transform().eulerAngles().y, target->transform().eulerAngles().y,
                           yVelocity, smooth, Time::deltaTime());
}

void BikeCamera::Update() {
    if (!target) return;
    bikeScript = target->getComponent<BikeControl>();
    myRigidbody = target->getComponent<Rigidbody>();
    if (!stopMassFind) {
        stopMassFind = true;
        // Hidden or not: a ride may start in a mounted view or behind Demolition's count-down.
        World& w = world();
        if (auto* o = w.findIncludingInactive("BikeSpeedometer"))
            speedometerTxt = o->getComponent<ui::Text>();
        if (auto* o = w.findIncludingInactive("BikeSpeedometer_Shift"))
            gearTxt = o->getComponent<ui::Text>();
        if (inCity()) {
            mapRadar = find("CubeRedMap");
            show(mapRadar, false);
        }
    }

    if (input::getKeyDown(input::Key::G)) RestBike();
    if (input::getKeyDown(input::Key::R)) {
        Manager::clearRideScores();  // a reload is a fresh ride, as a restart is
        world().loadScene(world().activeScene().name);
    }
    if (input::getKeyDown(input::Key::E)) PoliceLightSwitch();
    restTime = moveTowards(restTime, 0.0f, Time::deltaTime());

    if (!bikeScript) return;
    speedDisplay();
    // The view widens with speed: 100 gives 70 degrees, and from 300 on it stays at 90.
    if (auto* cam = gameObject().getComponent<Camera>())
        cam->fieldOfView = SettingsStore::getInt(keys::reducedMotion) == 1  // no speed zoom
                               ? 60.0f
                               : clamp(bikeScript->speed / 10 + 60, 60.0f, 90.0f);

    Transform& me = transform();
    Transform& bike = target->transform();
    const float speed = bikeScript->speed;

    if (bikeScript->crash) {
        // Cleared while the bike is down, so the first chase frame afterwards resets the camera
        // instead of following at once.
        bikeScript->startCamRestart = false;
        const float h = smoothedHeading();
        if (Switch == 0 && h >= 240 && h <= 310 && BikerMan)
            me.lookAt(BikerMan->transform().position());
        return;
    }

    if (Switch >= 1) {
        const float h = smoothedHeading();
        // Unlike the chase view, a mounted view puts the bike back only when it is slow, whatever
        // its height.
        if (!inCity() && (h > kPutBackRight || h < kPutBackLeft) && speed < kPutBackSpeed)
            putBikeBack();
        const std::size_t i = std::size_t(Switch - 1);
        // View 1 uses anchor 0. With an empty anchor the camera stays where it is.
        if (i < cameraSwitchView.size() && cameraSwitchView[i]) {
            const Transform& anchor = cameraSwitchView[i]->transform();
            me.setPosition(anchor.position());
            // The position snaps to the anchor while the rotation eases, which softens the bike's
            // jolts without letting the camera trail behind.
            me.setRotation(slerp(me.rotation(), anchor.rotation(), Time::deltaTime() * 5));
        }
        return;
    }

    const float h = smoothedHeading();
    const bool slowOrAirborne = speed < kPutBackSpeed || bike.position().y >= kPutBackHeight;
    if (!inCity() && h > kPutBackRight && slowOrAirborne) {
        // The camera is set to 310, ten degrees inside the band, and the smoothing goes on from
        // there toward the bike's restored heading.
        me.setEulerAngles({Angle, kPutBackRight - 10, 0});
        putBikeBack();
        if (audioSourceCam && rotSound) audioSourceCam->playOneShot(rotSound);
    } else if (!inCity() && h < kPutBackLeft && slowOrAirborne) {
        me.setEulerAngles({Angle, kPutBackLeft, 0});
        putBikeBack();
        if (audioSourceCam && rotSound) audioSourceCam->playOneShot(rotSound);
    } else {
        me.setEulerAngles({Angle, h, 0});
    }

    // Taken after the rotation is set above, so the camera sits behind its new direction and not
    // last frame's.
    const Vec3 back = -me.forward();
    const Vec3 lookPoint = bike.position() + Vec3{0, height, 0};
    float d = distance;
    RaycastHit hit;
    // Something between the bike and the camera pulls the camera in to the point hit. A mask of 0
    // turns the test off.
    if (lineOfSightMask != 0 && physics::raycast(lookPoint, back, distance, lineOfSightMask, hit))
        d = hit.distance;

    if (bikeScript->startCamRestart) {
        // With height 1, a bike at y 4 gets an offset of 1 - 2 = -1, to which the tilted back
        // vector still adds its own rise.
        const float y = bike.position().y;
        // On a high jump the camera drops toward the bike instead of flying up with it.
        const float up = (!inCity() && y > kJumpDropHeight) ? height - 0.5f * y : height;
        me.setPosition(bike.position() + Vec3{0, up, 0} + back * d);
    } else {
        // One frame at the starting rotation and z, with x and y kept; setting the flag lets the
        // next frame follow the bike again.
        me.setRotation(camStartRot);
        Vec3 p = me.position();
        p.z = camStartPosZ;
        me.setPosition(p);
        bikeScript->startCamRestart = true;
    }
}

void BikeCamera::speedDisplay() {
    gearst = bikeScript->currentGear;
    // The fraction is cut off, not rounded: speed 100 in mph is 62.137 and shows 62.
    const int v = int(bikeScript->speed * speedUnit);
    if (BikeUI.speedText) BikeUI.speedText->text = std::to_string(v) + speedUnitStringNoEnter;
    if (speedometerTxt) speedometerTxt->text = std::to_string(v) + speedUnitString;
    if (gearTxt && bikeScript->bikeSetting.automaticGear) {
        // Reversing above speed 1 (gear 0) leaves the last text standing.
        if (gearst >= 1 && bikeScript->speed > 1)
            gearTxt->text = std::to_string(gearst);
        else if (bikeScript->speed <= 1)
            gearTxt->text = "N";
    }
}

void BikeCamera::putBikeBack() {
    Transform& bike = target->transform();
    // The start pose is the one BikeControl::Start recorded. Only the transform is written here;
    // the rigid body's velocity is left as it is.
    bike.setRotation(bikeScript->myRotationBike);
    const Vec3 start = bikeScript->myPositionBike;
    bike.setPosition({bike.position().x, start.y, start.z});
}

// The value stays in the bike until the next call, so a release has to send 0. When both throttle
// and brake amounts are set, readInput takes the forward one.
void BikeCamera::BikeAccelForward(float amount) {
    if (bikeScript) bikeScript->accelFwd = amount;
}
void BikeCamera::BikeAccelBack(float amount) {
    if (bikeScript) bikeScript->accelBack = amount;
}
void BikeCamera::BikeSteer(float amount) {
    if (bikeScript) bikeScript->steerAmount = amount;
}
void BikeCamera::BikeHandBrake(bool held) {
    if (bikeScript) bikeScript->brake = held;
}
void BikeCamera::BikeShift(bool held) {
    if (bikeScript) bikeScript->shift = held;
}

void BikeCamera::CameraSwitch() {
    ++Switch;
    // With two anchors the views run 0, 1, 2 and back to 0; with none, the count returns to 0 at
    // once.
    if (Switch > int(cameraSwitchView.size())) {
        Switch = 0;
        show(SpeedometerGUI, true);
        keys::chooseCameraView(keys::Switch_0);
    } else {
        show(SpeedometerGUI, false);
        keys::chooseCameraView(keys::Switch_1);
    }
}

void BikeCamera::MapCam() {
    AdShow::AdCom();
    show(Cam_Map, true);
    show(Cam_Moto, false);
    show(mapRadar, true);
    if (!bikeScript) return;
    // These inputs hold their last value, so a pedal held while the map opens would keep driving
    // the bike.
    bikeScript->accelFwd = 0;
    bikeScript->accelBack = 0;
    bikeScript->steerAmount = 0;
    bikeScript->shift = false;
    bikeScript->brake = false;
}

void BikeCamera::MapCam_Off() {
    show(Cam_Map, false);
    show(Cam_Moto, true);
    show(mapRadar, false);
}

void BikeCamera::RestBike() {
    if (restTime != 0 || !target) return;
    if (myRigidbody) myRigidbody->addForce({0, 500000, 0});
    // Pitch and roll are cleared and the bike takes the camera's yaw, so it comes down upright and
    // facing the way the player looks.
    target->transform().setEulerAngles({0, transform().eulerAngles().y, 0});
    restTime = 2;
}

void BikeCamera::PoliceLightSwitch() {
    if (!target) return;
    auto* lights = target->getComponentInChildren<PoliceLights>(true);
    if (!lights) return;
    // Flipped only once lights are found, so a bike without them leaves PLValue unchanged.
    PLValue = PLValue == 0 ? 1 : 0;
    lights->activeLight = PLValue == 1;
}

}  // namespace ls
