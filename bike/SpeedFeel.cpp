#include "bike/SpeedFeel.h"

#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "ride/Keys.h"
#include "ride/Manager.h"

namespace ls {

void SpeedFeel::Start() {
    camera_ = gameObject().getComponent<BikeCamera>();
    lens_ = gameObject().getComponent<Camera>();
    reducedMotion_ = SettingsStore::getInt(keys::reducedMotion) == 1;
    if (AudioSource* w = wind.get()) {
        w->loop = true;
        w->setVolume(0);
        if (!w->isPlaying()) w->play();
    }
}

float SpeedFeel::nearTopShare(float speed, float top) const {
    if (top <= 0) return 0;
    const float from = nearTop * top;
    return clamp((speed - from) / (top - from), 0.0f, 1.0f);
}

void SpeedFeel::LateUpdate() {
    BikeCamera* cam = camera_.get();
    const BikeControl* bike = cam ? cam->bikeScript.get() : nullptr;
    const bool riding = bike && !bike->crash && !Manager::gameOver;
    const float speed = riding ? bike->speed : 0.0f;

    if (AudioSource* w = wind.get()) {
        const float k = clamp(speed / windFullAt, 0.0f, 1.0f);
        // Quiet at town speeds, a roar at the top: the square of the speed, as the air pushes.
        w->setVolume(moveTowards(w->volume(), windVolume * k * k, Time::deltaTime() * 2));
        w->setPitch(0.8f + 0.5f * k);
    }

    Transform& me = transform();
    // A view that did not place the camera afresh this frame (the crash view) still holds the
    // last shake: take it off.
    if (approx(me.position(), placed_)) me.setPosition(me.position() - shake_);
    shake_ = {0, 0, 0};
    placed_ = me.position();
    if (reducedMotion_ || !riding) return;
    const float share = nearTopShare(speed, bike->bikeSetting.LimitForwardSpeed);
    if (share <= 0) return;
    if (Camera* lens = lens_.get()) lens->fieldOfView += fovKick * share;
    // A few unrelated sines: a buzz that never repeats visibly, and the same in every replay.
    const float t = Time::time();
    const float a = shakeUnits * share;
    shake_ =
        me.transformDirection({a * (std::sin(t * 53.0f + 0.4f) + 0.5f * std::sin(t * 97.0f)),
                               a * (std::sin(t * 71.0f) + 0.6f * std::sin(t * 43.0f + 1.3f)), 0}) *
        0.6f;
    me.setPosition(me.position() + shake_);
    placed_ = me.position();
}

}  // namespace ls
