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
constexpr float kShortClear = 10;  // what a lane being crossed must keep free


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
    Vec3 origin{p.x - 1.2f, kRayHeight, z};
    for (const RaycastHit& h : physics::raycastAll(origin, {-1, 0, 0}, lookAhead)) {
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
    if (Manager::gameOver || bike->crash || Manager::count) {
        write(0, 0, 0);
        return;
    }
    drive(*bike);
}

void RideBot::drive(BikeControl& bike) {
    const float v = bike.speed;
    const float look = clamp(v * 1.4f, 35.0f, 100.0f);
    const bool demolition = Manager::Instance && Manager::Instance->isDemolition();
    std::array<float, kLanes.size()> clear{};
    for (std::size_t i = 0; i < kLanes.size(); ++i) clear[i] = clearAhead(bike, kLanes[i], look);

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

    const float need = clamp(v * 0.9f + 14, 22.0f, 80.0f);
    if (clear[std::size_t(lane_)] < need) {
        int best = lane_;
        float bestScore = -1;
        for (int i = 0; i < int(kLanes.size()); ++i) {
            // Every lane crossed on the way must be free close by.
            bool reachable = true;
            for (int j = std::min(i, lane_); j <= std::max(i, lane_); ++j)
                if (j != lane_ && clear[std::size_t(j)] < kShortClear) reachable = false;
            if (!reachable) continue;
            float score = clear[std::size_t(i)] - 6.0f * float(std::abs(i - lane_));
            if (score > bestScore) bestScore = score, best = i;
        }
        lane_ = best;
    }

    float here = clearAhead(bike, bike.transform().position().z, look);
    float brakeAt = v * 0.45f + 6;
    if (here < brakeAt && clear[std::size_t(lane_)] < brakeAt) write(0, -1, 0);
    else write(v < cruiseSpeed ? 1.0f : 0.0f, 0, 0);
    steerTo(bike, kLanes[std::size_t(lane_)]);
}

void RideBot::steerTo(BikeControl& bike, float z) {
    float e = z - bike.transform().position().z;
    float vz = bike.myRigidbody ? bike.myRigidbody->velocity().z : 0;
    // Right of a bike riding toward -x is +z, and steering right is positive.
    float wantVz = clamp(e * 1.2f, -7.0f, 7.0f);
    float steer = clamp((wantVz - vz) * 0.3f, -1.0f, 1.0f);
    if (BikeCamera* cam = camera.get()) cam->BikeSteer(steer);
    else bike.steerAmount = steer;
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
    bool buttonsBack = m->gameOverButtons && m->gameOverButtons->activeInHierarchy() &&
                       m->stopWhenButtonsRetry;
    if ((buttonsBack && waited > 1) || (demolitionOver && waited > 3)) {
        if (endPanelSince_ < 0) {
            endPanelSince_ = now;
            m->restart();
        }
    }
}

}  // namespace ls
