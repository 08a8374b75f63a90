// Lane choice by ray casts: a lane counts as open when nothing stands in it for the distance
// the bike covers in about a second, plus a margin. Traffic drives slower than the bot in its
// own direction and toward it in the other half, so distance is all the bot needs to weigh.
#include "ride/RideBot.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/physics.h"
#include "ride/Manager.h"

namespace ls {

namespace {

constexpr float kRayHeight = 0.9f;

}  // namespace

void RideBot::Start() {
    if (BikeControl* b = BikeControl::Instance.get()) {
        float z = b->transform().position().z;
        lane_ = 0;
        for (int i = 1; i < int(kLanes.size()); ++i)
            if (std::fabs(kLanes[std::size_t(i)] - z) < std::fabs(kLanes[std::size_t(lane_)] - z))
                lane_ = i;
    }
}

float RideBot::clearAhead(BikeControl& bike, float z, float lookAhead) const {
    Transform& root = bike.transform().root();
    Vec3 p = bike.transform().position();
    // From behind the bike's front, so a vehicle touching it still counts; the bike's and
    // rider's own colliders are skipped below.
    Vec3 origin{p.x + 1.0f, kRayHeight, z};
    for (const RaycastHit& h : physics::raycastAll(origin, {-1, 0, 0}, lookAhead, ~ignoreLayers)) {
        if (!h.gameObject || &h.gameObject->transform().root() == &root) continue;
        if (h.gameObject->compareTag("street")) continue;  // the road and its ramps
        return h.distance;
    }
    return lookAhead;
}

void RideBot::write(float fwd, float back, float steer) {
    if (BikeCamera* cam = camera.get()) {
        cam->BikeAccelForward(fwd);
        cam->BikeAccelBack(back);
        cam->BikeSteer(steer);
    } else if (BikeControl* b = BikeControl::Instance.get()) {
        b->accelFwd = fwd;
        b->accelBack = back;
        b->steerAmount = steer;
    }
}

void RideBot::FixedUpdate() {
    BikeControl* bike = BikeControl::Instance.get();
    if (!bike) return;
    // The count-down flag is class-wide and outlives a Demolition ride left during it.
    bool countingDown = Manager::count && Manager::Instance && Manager::Instance->isDemolition();
    if (Manager::gameOver || bike->crash || countingDown) {
        write(0, 0, 0);
        return;
    }
    drive(*bike);
}

float RideBot::laneClear(BikeControl& bike, int lane, float look) const {
    float z = kLanes[std::size_t(lane)];
    // The centre and both sides, so a vehicle half-way through a lane change counts too.
    return std::min({clearAhead(bike, z, look), clearAhead(bike, z - kLaneSide, look),
                     clearAhead(bike, z + kLaneSide, look)});
}

void RideBot::drive(BikeControl& bike) {
    const float v = bike.speed;
    const float look = clamp(v * 1.6f, 40.0f, 130.0f);
    const bool demolition = Manager::Instance && Manager::Instance->isDemolition();
    std::array<float, kLanes.size()> clear{};
    for (std::size_t i = 0; i < kLanes.size(); ++i) clear[i] = laneClear(bike, int(i), look);

    if (unstick(bike)) return;

    if (demolition) {
        // The nearest vehicle ahead is the target; with none in sight, hold the lane.
        std::size_t best = std::size_t(lane_);
        for (std::size_t i = 0; i < kLanes.size(); ++i)
            if (clear[i] < look && clear[i] < clear[best]) best = i;
        lane_ = int(best);
        write(v < smashSpeed ? 1.0f : 0.0f, 0, 0);
        steerTo(bike, kLanes[std::size_t(lane_)]);
        return;
    }

    // Seconds until the bike reaches what stands in each lane: traffic in the left half comes
    // toward it, in the right half goes its way, slower.
    const float u = v / 2.7f;
    std::array<float, kLanes.size()> ttc{};
    for (std::size_t i = 0; i < kLanes.size(); ++i) {
        float closing = std::max(kLanes[i] < 0 ? u + kOncomingSpeed : u - kSameWaySpeed, 3.0f);
        ttc[i] = clear[i] >= look ? 1e9f : clear[i] / closing;
    }
    auto better = [&](int from) {
        int best = from;
        for (int i : {from - 1, from + 1}) {
            if (i < 0 || i >= int(kLanes.size())) continue;
            bool rightHalf = kLanes[std::size_t(i)] > 0;
            float margin = rightHalf ? 0.3f : 1.0f;  // the oncoming half only when clearly better
            if (ttc[std::size_t(i)] > ttc[std::size_t(best)] + margin && ttc[std::size_t(i)] > 2.0f)
                best = i;
        }
        return best;
    };
    if (ttc[std::size_t(lane_)] < kKeepLaneSeconds) lane_ = better(lane_);
    // Back to the right half as soon as its lane is open.
    if (kLanes[std::size_t(lane_)] < 0 && ttc[std::size_t(lane_) + 1] > kKeepLaneSeconds + 1)
        lane_ = lane_ + 1;

    float here = clearAhead(bike, bike.transform().position().z, look);
    float hereTtc = here >= look ? 1e9f : here / std::max(u, 3.0f);
    float ahead = std::min(ttc[std::size_t(lane_)], hereTtc);
    if (v > 20 && ahead < 1.0f)
        write(0, -1, 0);  // about to run into it
    else if (ahead < 1.8f)
        write(v < 18 ? 1.0f : 0.0f, 0, 0);  // creep on, steering round
    else
        write(v < cruiseSpeed ? 1.0f : 0.0f, 0, 0);
    steerTo(bike, kLanes[std::size_t(lane_)]);
}

// Lodged against something without crashing: back off and try another lane; hung up off
// its wheels: put the bike back on them, as the player's key for it does.
bool RideBot::unstick(BikeControl& bike) {
    float now = Time::timeSinceLevelLoad();
    if (bike.speed > 3 || bike.accelFwd <= 0) stuckSince_ = now;
    if (now < reverseUntil_) {
        write(0, -1, 0);
        return true;
    }
    if (now - stuckSince_ > 2) {
        if (!bike.grounded && camera)
            camera->RestBike();
        else
            reverseUntil_ = now + 1.5f;
        stuckSince_ = now + 1.5f;
        lane_ = lane_ >= 2 ? lane_ - 1 : lane_ + 1;
        return true;
    }
    return false;
}

// Steers by heading: the lateral error asks for a sideways speed, that speed for a heading off
// the road's direction, and the heading error for a wheel angle.
void RideBot::steerTo(BikeControl& bike, float z) {
    float u = std::max(bike.speed / 2.7f, 1.0f);  // units per second along the road
    float e = z - bike.transform().position().z;
    float vmax = std::max(2.0f, 0.18f * u);
    float wantVz = clamp(e * 0.8f, -vmax, vmax);
    float wantYaw = 270 + std::asin(clamp(wantVz / u, -0.6f, 0.6f)) * kRad2Deg;
    float yawErr = deltaAngle(bike.transform().eulerAngles().y, wantYaw);
    // The wheel angle that turns the heading error away in about a fifth of a second
    // (wheelbase about 1.4 units), in the bike's steer units, which cover 30 degrees / narrowing.
    float wheelDeg = std::atan(7.0f * yawErr * kDeg2Rad / u) * kRad2Deg;
    float narrowing = clamp(bike.speed / 30, 1.0f, 30.0f);
    float steer = clamp(wheelDeg * narrowing / 30, -1.0f, 1.0f);
    if (BikeCamera* cam = camera.get())
        cam->BikeSteer(steer);
    else
        bike.steerAmount = steer;
}

void RideBot::Update() {
    Manager* m = Manager::Instance;
    if (!m || !restartWhenOver) return;
    float now = Time::timeSinceLevelLoad();
    bool demolitionOver = m->gameOverDemolishionPanel && m->gameOverDemolishionPanel->activeSelf();
    if (!Manager::gameOver && !demolitionOver) {
        overSince_ = -1;
        return;
    }
    if (overSince_ < 0) overSince_ = now;
    float waited = now - overSince_;
    bool offerOpen = m->videoRetry && m->videoRetry->activeInHierarchy();
    if (Manager::gameOver && offerOpen && !m->StartWatchingVidAd && waited > 0.5f) {
        m->StartWatchingVideoAd();
        return;
    }
    bool buttonsBack =
        m->gameOverButtons && m->gameOverButtons->activeInHierarchy() && m->stopWhenButtonsRetry;
    if ((buttonsBack && waited > 1) || (demolitionOver && waited > 3)) {
        if (endPanelSince_ < 0) {
            endPanelSince_ = now;
            m->restart();
        }
    }
}

}  // namespace ls
