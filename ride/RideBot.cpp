// Lane choice by ray casts: a lane counts as open when nothing stands in it for the distance
// the bike covers in about a second, plus a margin. Traffic drives slower than the bot in its
// own direction and toward it in the other half, so distance is all the bot needs to weigh.
#include "ride/RideBot.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/DesktopControls.h"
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
    const float look = clamp(v * 1.6f, 40.0f, 200.0f);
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
    // Lanes are weighed at the cruising pace, so a bike held up behind a vehicle still sees
    // the lane that lets it go faster.
    const float u = v / 2.7f;
    const float pace = std::max(u, cruiseSpeed / 2.7f);
    std::array<float, kLanes.size()> ttc{};
    for (std::size_t i = 0; i < kLanes.size(); ++i) {
        float closing =
            std::max(kLanes[i] < 0 ? pace + kOncomingSpeed : pace - kSameWaySpeed, 3.0f);
        ttc[i] = clear[i] >= look ? kOpenLane : clear[i] / closing;
    }
    // The lane the bike is in; lanes are changed one at a time from there, into a neighbour
    // open beside and ahead of the bike.
    const float z = bike.transform().position().z;
    int inLane = 0;
    for (int i = 1; i < int(kLanes.size()); ++i)
        if (std::fabs(kLanes[std::size_t(i)] - z) < std::fabs(kLanes[std::size_t(inLane)] - z))
            inLane = i;
    auto open = [&](int i) { return clear[std::size_t(i)] > kThroughClear + u * 0.4f; };
    // A neighbouring lane with clearly more warning, or the way through an open neighbour to
    // the lane beyond it when that one is clearly better still.
    auto better = [&](int from) {
        int best = from;
        float bestTtc = ttc[std::size_t(from)];
        for (int step : {-1, 1}) {
            const int i = from + step;
            if (i < 0 || i >= int(kLanes.size()) || !open(i)) continue;
            const float margin = kLanes[std::size_t(i)] > 0 ? 0.4f : 1.0f;  // oncoming: only if
            float t = ttc[std::size_t(i)];                                  // clearly better
            const int j = i + step;
            if (j >= 0 && j < int(kLanes.size()))
                t = std::max(t, ttc[std::size_t(j)] - kCrossSeconds);
            if (t > bestTtc + margin && t > 1.0f) best = i, bestTtc = t;
        }
        return best;
    };
    if (std::abs(lane_ - inLane) > 1) lane_ = inLane;
    if (lane_ != inLane && !open(lane_) && ttc[std::size_t(inLane)] > ttc[std::size_t(lane_)])
        lane_ = inLane;  // the gap closed: back where it came from
    if (lane_ == inLane && ttc[std::size_t(lane_)] < kOpenLane) lane_ = better(inLane);
    // Back to the right half as soon as its lane is open.
    if (lane_ == inLane && kLanes[std::size_t(lane_)] < 0 && open(lane_ + 1) &&
        ttc[std::size_t(lane_) + 1] > kKeepLaneSeconds + 1)
        lane_ = lane_ + 1;

    // The speed that keeps what is ahead (in the lane aimed at, the lane the bike is in, and
    // straight ahead) a couple of seconds away: flat out on an open road, following where it
    // cannot pass.
    const float straight = clearAhead(bike, z, look);
    float want = cruiseSpeed;
    for (auto [d, oncoming] :
         {std::pair{clear[std::size_t(lane_)], kLanes[std::size_t(lane_)] < 0},
          std::pair{clear[std::size_t(inLane)], kLanes[std::size_t(inLane)] < 0},
          std::pair{straight, z < 0}}) {
        if (d >= look) continue;
        const float traffic = oncoming ? -kOncomingSpeed : kSameWaySpeed;
        // Fast enough to close on it, slow enough to brake to its pace short of it.
        const float closing = std::sqrt(2 * kBrakeDecel * std::max(d - kGap, 0.0f));
        want = std::min(want, (std::max(traffic, 0.0f) + closing) * 2.7f);
    }
    want = std::max(want, 25.0f);  // always creep on, steering round
    if (v > want + 4)
        write(0, -1, 0);
    else if (v > want)
        write(0, 0, 0);
    else
        write(1, 0, 0);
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

// Steers as the keyboard assist does: the lateral error asks for a sideways pace, which the
// assist turns into a heading off the road's direction and a wheel angle.
void RideBot::steerTo(BikeControl& bike, float z) {
    const float e = z - bike.transform().position().z;
    const float steer = steerForSideways(bike, clamp(e * kLateralGain / kSweep, -1.0f, 1.0f), 270,
                                         kSweep, 25, 0.22f);
    if (BikeCamera* cam = camera.get())
        cam->BikeSteer(steer);
    else
        bike.steerAmount = steer;
}

void RideBot::Update() {
    Manager* m = Manager::Instance.get();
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
