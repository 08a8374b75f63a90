// Pure pursuit along the route: the target is a point some way ahead on the route from where
// the bike is, the steering turns the heading toward it, and the speed drops for corners and
// for whatever the look-ahead rays hit.
#include "ride/CityBot.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/physics.h"
#include "ride/BotInput.h"
#include "ride/mapManager.h"
#include "traffic/CityFigures.h"
#include "traffic/trainCAM.h"

namespace ls {

namespace {

constexpr float kRayHeight = 0.8f;
constexpr float kArrive = 9;         // units from a corner at which the next leg starts
constexpr float kHungPitch = 0.15f;  // sine of the nose's climb: the city's streets are flat

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

void CityBot::Start() {
    BikeControl* b = BikeControl::Instance.get();
    if (!b || route.size() < 2) return;
    // Start on the nearest leg that runs the way the bike faces.
    Vec3 p = flat(b->transform().position());
    Vec3 fwd = normalized(flat(b->transform().forward()));
    float best = 1e30f;
    for (std::size_t i = 0; i < route.size(); ++i) {
        Vec3 a = flat(route[i]), c = flat(route[next(i)]);
        if (dot(normalized(c - a), fwd) < 0.3f) continue;
        Vec3 ab = c - a;
        float t = clamp01(dot(p - a, ab) / std::max(dot(ab, ab), 1e-6f));
        float d = distance(p, a + ab * t);
        if (d < best) best = d, leg_ = int(i);
    }
}

float CityBot::clearAhead(BikeControl& bike, float side, float look) const {
    return clearAhead(bike, std::vector<float>{side}, look).front();
}

std::vector<float> CityBot::clearAhead(BikeControl& bike, const std::vector<float>& sides,
                                       float look) const {
    Transform& root = bike.transform().root();
    Vec3 fwd = normalized(flat(bike.transform().forward()));
    Vec3 right = cross(kUp, fwd);
    std::vector<Ray> rays;
    for (float side : sides) {
        Vec3 origin = bike.transform().position() + right * side - fwd * 0.5f;
        origin.y = kRayHeight;
        rays.push_back({origin, fwd, look});
    }
    std::vector<float> out(sides.size(), look);
    auto hits = physics::raycastAllMany(rays);
    for (std::size_t i = 0; i < hits.size(); ++i)
        for (const RaycastHit& h : hits[i]) {
            if (!h.gameObject || &h.gameObject->transform().root() == &root) continue;
            if (h.gameObject->name == "road" || h.gameObject->compareTag("street")) continue;
            if (h.gameObject->compareTag("barrel")) continue;  // riding into those ends the chase
            out[i] = h.distance;
            break;
        }
    return out;
}

void CityBot::write(float fwd, float back, float steer) {
    pressBotControls(camera.get(), fwd, back, steer);
}

Vec3 CityBot::target(Vec3 at, float look) {
    std::size_t i = std::size_t(leg_);
    Vec3 a = flat(route[i]), b = flat(route[next(i)]);
    if (distance(at, b) < kArrive) {
        i = next(i);
        leg_ = int(i);
        a = b;
        b = flat(route[next(i)]);
    }
    Vec3 ab = b - a;
    float len = std::max(length(ab), 1e-3f);
    float t = clamp(dot(at - a, ab) / (len * len), 0.0f, 1.0f);
    float along = t * len + look;
    if (along <= len) return a + ab * (along / len);
    // Round the corner onto the next leg.
    Vec3 c = flat(route[next(next(i))]);
    Vec3 bc = c - b;
    float rest = std::min(along - len, length(bc));
    return b + normalized(bc) * rest;
}

void CityBot::FixedUpdate() {
    BikeControl* bike = BikeControl::Instance.get();
    if (!bike || route.size() < 2 || bike->crash) {
        write(0, 0, 0);
        return;
    }
    drive(*bike);
}

void CityBot::drive(BikeControl& bike) {
    float now = Time::timeSinceLevelLoad();
    float u = bike.speed / 2.7f;  // units per second
    Vec3 at = flat(bike.transform().position());
    Vec3 fwd = normalized(flat(bike.transform().forward()));

    // Watching the train: stop and look for a while, then back on the bike.
    for (auto& v : trainViews) {
        if (!v || !v->isTrainOn) continue;
        if (trainSince_ < 0) trainSince_ = now;
        if (now - trainSince_ > watchTrainFor) {
            v->Train_Off();
            trainSince_ = -1;
        }
        write(0, u > 0.5f ? -1.0f : 0.0f, 0);
        return;
    }

    if (now < reverseUntil_) {
        // Backing up turns the heading the other way round.
        Vec3 aimBack = target(at, 8);
        float e = signedAngle(fwd, aimBack - at, kUp);
        write(0, -1, e >= 0 ? -1.0f : 1.0f);
        return;
    }
    // Hung up nose high (a wheel up on the rails, say): the front wheel no longer touches and
    // steering does nothing, so the bike would ride straight on wherever it points. Put it back
    // on its wheels, as the player's key for it does.
    if (std::abs(bike.transform().forward().y) < kHungPitch || !camera) hungSince_ = now;
    if (now - hungSince_ > 1.5f) {
        camera->RestBike();
        hungSince_ = now;
    }
    if (bike.speed > 4 || bike.accelFwd <= 0) stuckSince_ = now;
    if (now - stuckSince_ > 2.5f) {
        reverseUntil_ = now + 1.2f;
        stuckSince_ = now + 1.2f;
        dodge_ = dodge_ >= 0 ? -3.5f : 3.5f;
        dodgeUntil_ = now + 4;
        return;
    }

    float look = clamp(u * 0.8f, 6.0f, 20.0f);
    Vec3 aim = target(at, look);
    // Stepping aside round what blocks the way.
    if (now < dodgeUntil_) aim = aim + cross(kUp, normalized(aim - at)) * dodge_;
    float err = signedAngle(fwd, aim - at, kUp);
    // The wheel angle that turns the heading error away in about a fifth of a second (wheelbase
    // about 1.4 units), in the bike's steer units, which cover 30 degrees / narrowing.
    float wheelDeg = std::atan(7.0f * err * kDeg2Rad / std::max(u, 2.0f)) * kRad2Deg;
    float narrowing = clamp(bike.speed / 30, 1.0f, 30.0f);
    float steer = clamp(wheelDeg * narrowing / 30, -1.0f, 1.0f);

    // Slow for the corner ahead: how sharply the next leg turns, and how near it is.
    std::size_t i = std::size_t(leg_);
    Vec3 b = flat(route[next(i)]), c = flat(route[next(next(i))]);
    float turn = angle(b - flat(route[i]), c - b);
    float want = cruiseSpeed;
    float toCorner = distance(at, b);
    if (turn > 30 && toCorner < 45) want = lerp(cornerSpeed, cruiseSpeed, (toCorner - 15) / 30);
    if (std::abs(err) > 30) want = std::min(want, cornerSpeed * 0.7f);

    float lookRay = std::max(14.0f, u * 1.6f);
    auto seen = clearAhead(bike, {0, -0.8f, 0.8f}, lookRay);
    float hit = std::min({seen[0], seen[1], seen[2]});
    float stopAt = u * 0.7f + 5;
    if (hit < lookRay) {
        if (blockedSince_ < 0) blockedSince_ = now;
        if (now - blockedSince_ > 1.5f && now >= dodgeUntil_) {
            // Wait no longer: round it on the freer side.
            auto sides = clearAhead(bike, {-3.5f, 3.5f}, lookRay);
            float left = sides[0], right = sides[1];
            dodge_ = right >= left ? 3.5f : -3.5f;
            dodgeUntil_ = now + 3;
        }
    } else {
        blockedSince_ = -1;
    }
    if (hit < stopAt && now >= dodgeUntil_) {
        write(0, u > 1 ? -1.0f : 0.0f, steer);
        return;
    }
    if (hit < lookRay && hit < stopAt * 1.8f) want = std::min(want, cornerSpeed * 0.6f);
    write(bike.speed < want ? 1.0f : 0.0f, bike.speed > want + 8 ? -1.0f : 0.0f, steer);
}

void CityBot::Update() {
    tour();
}

void CityBot::tour() {
    float now = Time::timeSinceLevelLoad();
    BikeCamera* cam = camera.get();
    if (cam && mapViewAt >= 0 && !mapShown_ && now >= mapViewAt) {
        cam->MapCam();
        mapShown_ = true;
        CityFigures::map_view_at = now;
    }
    if (cam && mapShown_ && !mapClosed_ && now >= mapViewAt + mapViewFor) {
        cam->MapCam_Off();
        mapClosed_ = true;
    }
    mapManager* m = mapManager::Instance.get();
    if (m && pauseAt >= 0 && !paused_ && now >= pauseAt) {
        m->pauseMap();
        paused_ = true;
        CityFigures::paused_at = now;
        pausedAtReal_ = Time::realtimeSinceStartup();
    }
    if (m && paused_ && !resumed_ && Time::realtimeSinceStartup() - pausedAtReal_ >= pauseForReal) {
        m->unpauseMap();
        resumed_ = true;
    }
}

}  // namespace ls
