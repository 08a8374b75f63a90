#include "bike/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/input.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"

namespace ls {

using input::Key;

namespace {

constexpr float kAssistFrom = 30;       // game speed: slower, a key is full lock as an arrow is
constexpr float kMaxYawRate = 70;       // degrees per second the assist ever asks for
constexpr float kHoldTurnRate = 45;     // without a road: degrees per second at full stick
constexpr float kYawRateGain = 0.012f;  // steering per degree per second the bike lags behind
constexpr float kSettledDeg = 0.6f;

float wheelbase(const BikeControl& b) {
    const WheelCollider* f = b.wheels[0].collider.get();
    const WheelCollider* r = b.wheels[1].collider.get();
    if (!f || !r) return 1.4f;
    return std::max(0.5f,
                    std::fabs(f->transform().localPosition().z - r->transform().localPosition().z));
}

}  // namespace

void DesktopControls::Start() {
    if (!camera) camera = gameObject().getComponent<BikeCamera>();
    if (!camera) camera = world().findObjectOfType<BikeCamera>();
    if (world().activeScene().name == BikeCamera::kCityScene) roadYaw = -1;  // its roads turn
}

void DesktopControls::Update() {
    if (!camera) return;
    // Paused or over, the ride has released the bike's controls: forget what the keys sent, so
    // a key still held drives again as soon as the ride goes on.
    if (Time::timeScale() == 0 || (Manager::Instance && Manager::gameOver)) {
        fwd_ = back_ = steer_ = 0;
        handbrake_ = shift_ = steering_ = false;
        return;
    }
    // The axis cancels Up against Down; the keys themselves keep throttle and brake apart so
    // holding both behaves like both pedals held.
    const float v = input::getAxisRaw("Vertical");
    const float fwd = input::getKey(Key::UpArrow) || input::getKey(Key::W) ? 1 : std::max(v, 0.0f);
    const float back =
        input::getKey(Key::DownArrow) || input::getKey(Key::S) ? -1 : std::min(v, 0.0f);
    // The keys and pad buttons open with the milestones, as the on-screen buttons do.
    const bool handbrake = input::getButton("Jump") && unlocked(keys::UnlockedHandbrake);
    const bool shift = (input::getKey(Key::LeftShift) || input::getKey(Key::RightShift)) &&
                       unlocked(keys::UnlockedWheelie);

    if (fwd != fwd_) camera->BikeAccelForward(fwd_ = fwd);
    if (back != back_) camera->BikeAccelBack(back_ = back);
    if (handbrake != handbrake_) camera->BikeHandBrake(handbrake_ = handbrake);
    if (shift != shift_) camera->BikeShift(shift_ = shift);
    if (input::getKeyDown(Key::C)) camera->CameraSwitch();
    steering();
}

bool DesktopControls::unlocked(const char* key) const {
    return !obeyUnlocks || SettingsStore::hasKey(key);
}

float steerForSideways(const BikeControl& bike, float x, float baseYaw, float sweepSpeed,
                       float maxOffRoad, float settle) {
    const float speed = bike.speed;
    if (speed < kAssistFrom) return x;
    const float u = speed / 2.7f;  // units per second
    const float yaw = bike.transform().eulerAngles().y;
    const Rigidbody* rb = bike.myRigidbody.get();
    // Positive yaw rate turns right (toward +x from +z), as a positive steer does.
    const float rate = rb ? rb->angularVelocity().y * kRad2Deg : 0.0f;

    float wantRate;
    if (baseYaw >= 0) {
        const float off = deltaAngle(baseYaw, yaw);
        const float limit = std::sin(maxOffRoad * kDeg2Rad);
        const float want = std::asin(clamp(x * sweepSpeed / u, -limit, limit)) * kRad2Deg;
        wantRate = (want - off) / settle;
    } else {
        wantRate = x * kHoldTurnRate;
    }
    wantRate = clamp(wantRate, -kMaxYawRate, kMaxYawRate);

    // The wheel angle that turns at that rate on a bike of this wheelbase, in the bike's steering
    // units (which narrow with speed), and a push for the rate it has not reached yet.
    const float wheelDeg = std::atan(wantRate * kDeg2Rad * wheelbase(bike) / u) * kRad2Deg;
    const BikeSetting& s = bike.bikeSetting;
    const float narrowing = clamp(speed / s.maxSteerAngle, 1.0f, s.maxSteerAngle);
    const float steer = wheelDeg * narrowing / s.maxSteerAngle + kYawRateGain * (wantRate - rate);
    return clamp(steer, -1.0f, 1.0f);
}

float DesktopControls::assistedSteer(const BikeControl& bike, float x) const {
    const float base = roadYaw >= 0 ? roadYaw : holdYaw_;
    return steerForSideways(bike, x, base, sweepSpeed, maxOffRoad, x != 0 ? settle : settleBack);
}

void DesktopControls::steering() {
    BikeControl* bike = camera->bikeScript.get();
    const float x = input::getAxisRaw("Horizontal");
    if (!bike || bike->crash) {
        if (x != steer_) camera->BikeSteer(steer_ = x);
        steering_ = false;
        return;
    }
    if (x != 0) {
        steering_ = true;
        holdYaw_ = -1;
    } else if (steering_ && roadYaw < 0 && holdYaw_ < 0) {
        holdYaw_ = bike->transform().eulerAngles().y;
    }
    if (!steering_) return;

    const float yaw = bike->transform().eulerAngles().y;
    const float base = roadYaw >= 0 ? roadYaw : holdYaw_;
    const Rigidbody* rb = bike->myRigidbody.get();
    const float rate = rb ? std::fabs(rb->angularVelocity().y * kRad2Deg) : 0.0f;
    if (x == 0 && (bike->speed < kAssistFrom ||
                   (std::fabs(deltaAngle(base, yaw)) < kSettledDeg && rate < 2 * kSettledDeg))) {
        // Settled: hand the steering back.
        steering_ = false;
        holdYaw_ = -1;
        camera->BikeSteer(steer_ = 0);
        return;
    }
    const float amount = assistedSteer(*bike, x);
    if (amount != steer_) camera->BikeSteer(steer_ = amount);
}

}  // namespace ls
