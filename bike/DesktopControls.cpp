#include "bike/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "frontend/Bindings.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/time.h"
#include "ride/Keys.h"
#include "ride/Manager.h"

namespace ls {

namespace {

constexpr float kAssistFrom = 30;       // game speed: slower, a key is full lock as an arrow is
constexpr float kMaxYawRate = 70;       // degrees per second the assist ever asks for
constexpr float kHoldTurnRate = 45;     // without a road: degrees per second at full stick
constexpr float kYawRateGain = 0.012f;  // steering per degree per second the bike lags behind
constexpr float kSettledDeg = 0.6f;
// Onto a lane: the sideways pace asked for falls with the distance still to go, no faster than
// the bike can take its heading off again (kLineTurn radians a second of heading, turned into
// a sideways deceleration at the bike's speed), and linearly over the last stretch. The
// distance is taken kLineLead seconds ahead, for the heading the bike still has to come round.
constexpr float kLineGain = 3.0f;
constexpr float kLineLead = 0.5f;  // the heading comes round well before the drift does
constexpr float kLineFastFrom = 200, kLineLeadFast = 0.004f;  // and slower still past 200
constexpr float kLinePace = 9.0f;
constexpr float kLineTurn = 0.7f;
constexpr float kLineMaxOff = 25.0f;
constexpr float kLineSettle = 0.12f;
constexpr float kOnLine = 0.15f;  // units off the lane's centre that count as on it
constexpr float kTapSide = 0.5f;  // a stick or d-pad past this is a key held
// The lane guide: the sideways pace onto the lane rises and falls by at most kGuideAccel units
// per second squared, never past kGuidePace, slowing so as to stop on the centre; the heading
// follows the path it makes, kGuideTurn per second for each degree off it.
constexpr float kGuideAccel = 34.0f;
constexpr float kGuidePace = 11.0f;
constexpr float kGuideNear = 6.0f;  // per second: the pace over the last few tenths of a unit
constexpr float kGuideTurn = 12.0f;
// The tilt stand-in: a sideways pace as a tilt asks for it, gentler than a held key.
constexpr float kTiltPace = 7.0f;
constexpr float kTiltEase = 3.0f;

Vec3 roadRight(float roadYaw) {
    return {std::cos(roadYaw * kDeg2Rad), 0, -std::sin(roadYaw * kDeg2Rad)};
}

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
    if (world().activeScene().name == BikeCamera::kCityScene) {
        roadYaw = -1;  // its roads turn
        lanes.clear();
    }
}

void DesktopControls::OnDestroy() {
    if (tiltSet_) input::clearAcceleration();
    tiltSet_ = false;
}

void DesktopControls::Update() {
    if (!camera) return;
    // Paused or over, the ride has released the bike's controls: forget what the keys sent, so
    // a key still held drives again as soon as the ride goes on.
    if (Time::timeScale() == 0 || (Manager::Instance && Manager::gameOver)) {
        guiding_ = false;
        fwd_ = back_ = steer_ = 0;
        handbrake_ = shift_ = steering_ = false;
        return;
    }
    // Throttle and brake stay apart so holding both behaves like both pedals held.
    const float fwd = input::actionAmount(bindings::kThrottle);
    const float back = -input::actionAmount(bindings::kBrake);
    // The keys and pad buttons open with the milestones, as the on-screen buttons do.
    const bool handbrake =
        input::actionHeld(bindings::kHandbrake) && unlocked(keys::UnlockedHandbrake);
    const bool shift = input::actionHeld(bindings::kWheelie) && unlocked(keys::UnlockedWheelie);

    if (fwd != fwd_) camera->BikeAccelForward(fwd_ = fwd);
    if (back != back_) camera->BikeAccelBack(back_ = back);
    if (handbrake != handbrake_) camera->BikeHandBrake(handbrake_ = handbrake);
    if (shift != shift_) camera->BikeShift(shift_ = shift);
    if (input::actionDown(bindings::kCamera)) camera->CameraSwitch();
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

float steerToLine(const BikeControl& bike, float across, float roadYaw) {
    const Vec3 right = roadRight(roadYaw);
    const Rigidbody* rb = bike.myRigidbody.get();
    const float at = dot(bike.transform().position(), right);
    const float drift = rb ? dot(rb->velocity(), right) : 0.0f;
    const float u = std::max(bike.speed / 2.7f, 1.0f);
    const float lead = kLineLead + kLineLeadFast * std::max(0.0f, bike.speed - kLineFastFrom);
    const float togo = across - at - lead * drift;
    const float d = std::fabs(togo);
    const float pace =
        std::copysign(std::min({kLinePace, kLineGain * d, std::sqrt(2 * kLineTurn * u * d)}), togo);
    return steerForSideways(bike, clamp(pace / kLinePace, -1.0f, 1.0f), roadYaw, kLinePace,
                            kLineMaxOff, kLineSettle);
}

void DesktopControls::FixedUpdate() {
    if (!guiding_ || !camera) return;
    BikeControl* bike = camera->bikeScript.get();
    Rigidbody* rb = bike ? bike->myRigidbody.get() : nullptr;
    if (!rb || bike->crash || Time::timeScale() == 0) return;
    const float dt = Time::fixedDeltaTime();
    const Vec3 right = roadRight(roadYaw);
    const Vec3 v = rb->velocity();
    const float drift = dot(v, right);
    const float togo = laneAssist_.target() - dot(bike->transform().position(), right);
    const float d = std::fabs(togo);
    const float want =
        std::copysign(std::min({kGuidePace, std::sqrt(2 * kGuideAccel * d), kGuideNear * d}), togo);
    const float step = clamp(want - drift, -kGuideAccel * dt, kGuideAccel * dt);
    rb->setVelocity(v + right * step);
    // Pointed along the path: the road's heading turned by the sideways pace over the forward.
    const float forward = std::max(std::sqrt(std::max(0.0f, dot(v, v) - drift * drift)), 1.0f);
    const float path = roadYaw + std::atan((drift + step) / forward) * kRad2Deg;
    const float off = deltaAngle(bike->transform().eulerAngles().y, path);
    Vec3 w = rb->angularVelocity();
    w.y = clamp(kGuideTurn * off, -kMaxYawRate, kMaxYawRate) * kDeg2Rad;
    rb->setAngularVelocity(w);
}

float DesktopControls::assistedSteer(const BikeControl& bike, float x) const {
    const float base = roadYaw >= 0 ? roadYaw : holdYaw_;
    return steerForSideways(bike, x, base, sweepSpeed, maxOffRoad, x != 0 ? settle : settleBack);
}

float DesktopControls::across(const BikeControl& bike) const {
    return dot(bike.transform().position(), roadRight(roadYaw));
}

void DesktopControls::tiltStandIn(BikeControl& bike) {
    // The player's steering keys, eased as a phone is tilted and levelled over a moment rather
    // than at once (3 a second, as the platform's own axis eases).
    const float dt = Time::fixedDeltaTime();
    const float held = input::actionAxis(bindings::kSteerLeft, bindings::kSteerRight);
    if (held != 0 && tiltX_ != 0 && (held > 0) != (tiltX_ > 0)) tiltX_ = 0;  // through zero
    tiltX_ = moveTowards(tiltX_, held, kTiltEase * Time::deltaTime());
    const float x = std::fabs(tiltX_) < 1e-3f ? 0.0f : tiltX_;
    if (x == 0 && !steering_) {
        if (tiltSet_) input::clearAcceleration();
        tiltSet_ = false;
        return;
    }
    steering_ = x != 0 || bike.speed >= kAssistFrom;
    const float base = roadYaw >= 0 ? roadYaw : holdYaw_;
    float amount = bike.speed < kAssistFrom ? x
                                            : steerForSideways(bike, x, base, kTiltPace, maxOffRoad,
                                                               x != 0 ? settle : settleBack);
    if (x == 0 && bike.speed >= kAssistFrom) {
        const Rigidbody* rb = bike.myRigidbody.get();
        const float rate = rb ? std::fabs(rb->angularVelocity().y * kRad2Deg) : 0.0f;
        if (base < 0 ||
            (std::fabs(deltaAngle(base, bike.transform().eulerAngles().y)) < kSettledDeg &&
             rate < 2 * kSettledDeg)) {
            steering_ = false;
            amount = 0;
        }
    }
    // The bike steers toward tilt x speed x step; hand it the tilt that asks for `amount`.
    const float tilt = bike.speed > 1 ? amount / (bike.speed * dt) : 0.0f;
    input::setAcceleration({tilt, -std::sqrt(std::max(0.0f, 1 - tilt * tilt)), 0});
    tiltSet_ = true;
}

void DesktopControls::steering() {
    BikeControl* bike = camera->bikeScript.get();
    if (bike && !bike->crash && bike->controlMode == ControlMode::tilt &&
        !input::hasAccelerometer()) {
        guiding_ = false;
        tiltStandIn(*bike);
        return;
    }
    if (tiltSet_) input::clearAcceleration();
    tiltSet_ = false;
    const float x = input::actionAxis(bindings::kSteerLeft, bindings::kSteerRight);
    if (!bike || bike->crash) {
        if (x != steer_) camera->BikeSteer(steer_ = x);
        steering_ = false;
        guiding_ = false;
        laneAssist_.reset();
        return;
    }
    if (laneAssist_.centres != lanes) laneAssist_.centres = lanes;
    const int side = x > kTapSide ? 1 : x < -kTapSide ? -1 : 0;
    LaneAssist::Mode mode = LaneAssist::Mode::Free;
    if (roadYaw < 0 || bike->speed < kAssistFrom)
        laneAssist_.reset();
    else
        mode = laneAssist_.update(side, across(*bike), Time::deltaTime());

    guiding_ = mode == LaneAssist::Mode::Lane;
    if (mode == LaneAssist::Mode::Lane) {
        steering_ = true;
        holdYaw_ = -1;
        const Rigidbody* rb = bike->myRigidbody.get();
        const float rate = rb ? std::fabs(rb->angularVelocity().y * kRad2Deg) : 0.0f;
        if (side == 0 && std::fabs(laneAssist_.target() - across(*bike)) < kOnLine &&
            std::fabs(deltaAngle(roadYaw, bike->transform().eulerAngles().y)) < kSettledDeg &&
            rate < 2 * kSettledDeg) {
            // On the lane and straight: hand the steering back.
            laneAssist_.reset();
            guiding_ = false;
            steering_ = false;
            camera->BikeSteer(steer_ = 0);
            return;
        }
        const float amount = steerToLine(*bike, laneAssist_.target(), roadYaw);
        if (amount != steer_) camera->BikeSteer(steer_ = amount);
        return;
    }
    // Free: a held key asks for a sideways pace; released (Idle), the bike comes straight.
    const float free = mode == LaneAssist::Mode::Free ? x : 0.0f;
    if (free != 0) {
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
    if (free == 0 && (bike->speed < kAssistFrom ||
                      (std::fabs(deltaAngle(base, yaw)) < kSettledDeg && rate < 2 * kSettledDeg))) {
        // Settled: hand the steering back.
        steering_ = false;
        holdYaw_ = -1;
        camera->BikeSteer(steer_ = 0);
        return;
    }
    const float amount = assistedSteer(*bike, free);
    if (amount != steer_) camera->BikeSteer(steer_ = amount);
}

}  // namespace ls
