/*
 * Publishes the chosen bike's speed in statics that other classes read, and slides the materials'
 * textures sideways according to its heading. Start must find the bike first; without one the
 * speed counts as 0.
 */
#include "world/ScrollTexture.h"

#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

void ScrollTexture::Start() {
    // An unknown number or an unset bike keeps the targetObject already assigned.
    switch (SettingsStore::getInt(keys::selectedCar)) {
        case 0:
            if (moto2) targetObject = moto2;
            break;
        case 1:
            if (moto1) targetObject = moto1;
            break;
        case 2:
            if (moto3) targetObject = moto3;
            break;
        default:
            break;
    }
    if (targetObject) _bikeControl = targetObject->getComponent<BikeControl>();
    bikeSpeedScroll = _bikeControl ? _bikeControl->speed : 0;
}

void ScrollTexture::Update() {
    float speed = _bikeControl ? _bikeControl->speed : 0;
    bikeSpeedScroll = speed;
    // Already scaled by frame time: speed 40 shifts 1 texture width per second.
    scrollSpeed = speed * 0.025f * Time::deltaTime();
    float heading = targetObject ? targetObject->transform().eulerAngles().y : 0;
    // Heading 270 adds and 90 subtracts; near 0 or 180 the offset rests.
    if (heading > 200 && heading < 340)
        offsetX += scrollSpeed;
    else if (heading > 20 && heading < 160)
        offsetX -= scrollSpeed;
    bikeSpeedScrollScore = bikeSpeedScroll > 50 ? speed : 0;
    // Freezes only the materials; the speeds and offsetX above keep updating.
    if (stopScrollCrash) return;
    for (auto& m : materials)
        if (m) m->mainTextureOffset = {offsetX, m->mainTextureOffset.y};
}

}  // namespace ls
