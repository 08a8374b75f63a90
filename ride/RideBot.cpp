// Path choice by ray casts. Traffic keeps to its lanes at a fixed pace (slower than the bot in
// its own direction, toward it in the other half) and only now and then drifts across a line,
// so the distance to the first thing on each path says how many seconds of warning it gives.
#include "ride/RideBot.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/DesktopControls.h"
#include "platform/physics.h"
#include "ride/BotInput.h"
#include "ride/Manager.h"
#include "world/coinScript.h"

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
        path_ = nearestPath(z);
    }
}

int RideBot::nearestPath(float z) const {
    int best = 0;
    for (int i = 1; i < int(kPaths.size()); ++i)
        if (std::fabs(kPaths[std::size_t(i)] - z) < std::fabs(kPaths[std::size_t(best)] - z))
            best = i;
    return best;
}

float RideBot::clearAhead(BikeControl& bike, float z, float lookAhead) const {
    return clearAhead(bike, std::vector<float>{z}, lookAhead).front();
}

std::vector<float> RideBot::clearAhead(BikeControl& bike, const std::vector<float>& zs,
                                       float lookAhead) const {
    Transform& root = bike.transform().root();
    Vec3 p = bike.transform().position();
    // From behind the bike's front, so a vehicle touching it still counts; the bike's and
    // rider's own colliders are skipped below. The rays of one look go out together.
    std::vector<Ray> rays;
    rays.reserve(zs.size());
    for (float z : zs) rays.push_back({{p.x + 1.0f, kRayHeight, z}, {-1, 0, 0}, lookAhead});
    std::vector<float> out(zs.size(), lookAhead);
    auto hits = physics::raycastAllMany(rays, ~ignoreLayers);
    for (std::size_t i = 0; i < hits.size(); ++i)
        for (const RaycastHit& h : hits[i]) {
            if (!h.gameObject || &h.gameObject->transform().root() == &root) continue;
            if (h.gameObject->compareTag("street")) continue;  // the road and its ramps
            out[i] = h.distance;
            break;
        }
    return out;
}

void RideBot::write(float fwd, float back, float steer) {
    pressBotControls(camera.get(), fwd, back, steer);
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
    auto c = clearAhead(bike, {z, z - kLaneSide, z + kLaneSide}, look);
    return std::min({c[0], c[1], c[2]});
}

void RideBot::drive(BikeControl& bike) {
    if (unstick(bike)) return;
    if (!(Manager::Instance && Manager::Instance->isDemolition())) {
        race(bike);
        return;
    }
    const float v = bike.speed;
    const float look = clamp(v * 1.6f, 40.0f, 200.0f);
    std::vector<float> zs;
    for (float z : kLanes) zs.insert(zs.end(), {z, z - kLaneSide, z + kLaneSide});
    const auto seen = clearAhead(bike, zs, look);
    std::array<float, kLanes.size()> clear{};
    for (std::size_t i = 0; i < kLanes.size(); ++i)
        clear[i] = std::min({seen[3 * i], seen[3 * i + 1], seen[3 * i + 2]});
    // The nearest vehicle ahead is the target; with none in sight, hold the lane.
    std::size_t best = std::size_t(lane_);
    for (std::size_t i = 0; i < kLanes.size(); ++i)
        if (clear[i] < look && clear[i] < clear[best]) best = i;
    lane_ = int(best);
    write(v < smashSpeed ? 1.0f : 0.0f, 0, 0);
    steerTo(bike, kLanes[std::size_t(lane_)]);
}

void RideBot::lookForPrizes(BikeControl& bike) {
    const float now = Time::timeSinceLevelLoad();
    if (now < prizesAt_) return;
    prizesAt_ = now + 0.25f;
    prizes_.clear();
    const Vec3 p = bike.transform().position();
    auto add = [&](float z, float ahead) {
        const int i = nearestPath(z);
        if (ahead > 5 && std::fabs(kPaths[std::size_t(i)] - z) < 1) prizes_.push_back({i, ahead});
    };
    for (coinScript* c : world().findObjectsOfType<coinScript>()) {
        if (c->doOnce) continue;
        const Vec3 at = c->transform().position();
        add(at.z, p.x - at.x);
    }
    // The ramps are all the look-ahead sees through: a ray that sees only them finds them.
    if (ignoreLayers != 0)
        for (float z : kLanes) {
            RaycastHit h;
            if (physics::raycast({p.x + 1, 0.3f, z}, {-1, 0, 0}, 250, ignoreLayers, h))
                add(z, h.distance);
        }
}

void RideBot::race(BikeControl& bike) {
    const float v = bike.speed;
    const float u = v / 2.7f;  // units per second
    const float z = bike.transform().position().z;
    const float look = clamp(u * 4.5f, 60.0f, 260.0f);
    constexpr std::size_t n = kPaths.size();
    lookForPrizes(bike);

    // Each path's centre and sides, and where the bike is now (last), in one look.
    std::vector<float> zs;
    for (float pz : kPaths) zs.insert(zs.end(), {pz, pz - kBikeSide, pz + kBikeSide});
    zs.insert(zs.end(), {z, z - kBikeSide, z + kBikeSide});
    const auto seen = clearAhead(bike, zs, look);
    std::array<float, n> clear{}, warn{};
    for (std::size_t i = 0; i < n; ++i) {
        const float pz = kPaths[i];
        clear[i] = std::min({seen[3 * i], seen[3 * i + 1], seen[3 * i + 2]});
        // The line between the halves has oncoming traffic beside it.
        const float closing = std::max(pz <= 0 ? u + kOncomingSpeed : u - kSameWaySpeed, 3.0f);
        warn[i] = clear[i] >= look ? kOpen : std::min(clear[i] / closing, kOpen);
    }

    // The path to ride: the most warning, then the right half (nothing comes toward it there),
    // then a prize, and least of all a move; the path ridden now keeps a little extra so the
    // bot does not dither between equals. A path is reachable only through paths open for as
    // long as the move over them takes.
    const int at = nearestPath(z);
    auto reachable = [&](int to) {
        if (std::abs(to - at) > 2) return false;
        const int step = to > at ? 1 : -1;
        for (int q = at + step; q != to + step; q += step) {
            const float seconds = kTurnIn + std::fabs(kPaths[std::size_t(q)] - z) / kCrossPace;
            if (clear[std::size_t(q)] < u * seconds + kGap + 4) return false;
        }
        return true;
    };
    int best = path_;
    float bestScore = -1e9f;
    // A move under way is seen through while its way stays open: changing its mind half-way
    // leaves the bike on neither path.
    const bool moving = path_ != at && std::fabs(kPaths[std::size_t(path_)] - z) > 0.6f;
    for (int i = 0; i < int(n) && !(moving && reachable(path_)); ++i) {
        if (i != path_ && !reachable(i)) continue;
        const float pz = kPaths[std::size_t(i)];
        float score = std::min(warn[std::size_t(i)], 6.0f) * 2;
        if (pz < 0) score -= 3;
        if (pz == 0) score -= 2;
        score -= 0.15f * float(std::abs(i - at));
        if (i == path_) score += 1;
        // A prize is worth a move when the way to it is open and there is time to get over:
        // its own path most, and a path on the way there nearly as much.
        for (const Prize& pr : prizes_) {
            const float dz = std::fabs(kPaths[std::size_t(pr.path)] - z);
            // Only on the bike's own half: nothing comes toward it there.
            if (kPaths[std::size_t(pr.path)] <= 0 || pr.ahead >= clear[std::size_t(pr.path)] ||
                pr.ahead < u * (kTurnIn + dz / kCrossPace))
                continue;
            if (pr.path == i)
                score += 5;
            else if ((i - at) * (pr.path - at) > 0 && std::abs(i - at) < std::abs(pr.path - at))
                score += 4;
        }
        if (score > bestScore) bestScore = score, best = i;
    }
    path_ = best;
    lane_ = nearestPath(kPaths[std::size_t(path_)]) / 2;  // the lane nearest the path

    // Speed: what is ahead on the path it rides now, on the one it moves to and on those it
    // crosses must stay where the bike can still brake to its pace short of it.
    float want = cruiseSpeed;
    auto keepShort = [&](float d, float pathZ) {
        if (d >= look) return;
        const float traffic = pathZ <= 0.5f ? 0.0f : kSameWaySpeed;
        const float closing = std::sqrt(2 * kBrakeDecel * std::max(d - kGap, 0.0f));
        want = std::min(want, (traffic + closing) * 2.7f);
    };
    const int step = path_ >= at ? 1 : -1;
    for (int q = at; q != path_ + step; q += step)
        keepShort(clear[std::size_t(q)], kPaths[std::size_t(q)]);
    // And where the bike is now, which between two paths neither of them sees.
    keepShort(std::min({seen[3 * n], seen[3 * n + 1], seen[3 * n + 2]}), z);
    want = std::max(want, 25.0f);  // always creep on, steering round
    if (v > want + 6)
        // Hard on the brake only while riding straight: braked through a swerve, the rear
        // wheel lets go.
        write(0, std::fabs(bike.steer) > 0.3f ? -0.5f : -1.0f, 0);
    else if (v > want)
        write(0, 0, 0);
    else
        write(1, 0, 0);
    steerTo(bike, kPaths[std::size_t(path_)]);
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
    float steer;
    if (bike.speed < 32) {
        // Slow, where the assist hands a key straight to the wheel: aim a little off the road's
        // direction toward the path and no further, so the bike never circles off the road.
        const float off = deltaAngle(270, bike.transform().eulerAngles().y);
        steer = clamp((clamp(e * 8, -30.0f, 30.0f) - off) / 25, -1.0f, 1.0f);
    } else {
        // Aimed where the bike will be once its heading has come round, so it settles on the
        // path instead of swinging past it.
        const float vz = bike.myRigidbody ? bike.myRigidbody->velocity().z : 0.0f;
        const float ahead = e - vz * kLead;
        steer = steerForSideways(bike, clamp(ahead * kLateralGain / kSweep, -1.0f, 1.0f), 270,
                                 kSweep, 25, 0.22f);
    }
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
