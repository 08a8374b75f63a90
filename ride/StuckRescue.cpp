/*
 * Records poses while the bike rides freely on its wheels, and puts it back on an earlier one when
 * throttle has brought almost no speed for stuckSeconds. Update samples and times, rescue picks
 * the pose; they share poses_, oldest first.
 */
#include "ride/StuckRescue.h"

#include "bike/BikeControl.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace ls {

namespace {
constexpr float kSampleEvery = 0.5f;
constexpr std::size_t kPosesKept = 12;  // six seconds of riding
constexpr float kFreeKmh = 20;
constexpr float kFarthest = 150;
}  // namespace

void StuckRescue::Update() {
    BikeControl* bike = BikeControl::Instance.get();
    const float dt = Time::deltaTime();
    if (!bike || dt <= 0) return;
    if (bike->crash) {
        stuck_ = 0;
        return;
    }
    if (bike->grounded && bike->speed >= kFreeKmh) {
        // Grows only while riding freely, so time spent stuck pushes no good pose out.
        sinceSample_ += dt;
        if (sinceSample_ >= kSampleEvery || poses_.empty()) {
            sinceSample_ = 0;
            poses_.push_back({bike->transform().position(), bike->transform().rotation()});
            if (poses_.size() > kPosesKept) poses_.pop_front();
        }
    }
    const bool throttle = bike->accelFwd > 0 || bike->accel > 0;
    // One frame off the throttle or up to speed restarts the count.
    stuck_ = throttle && bike->speed < stuckBelowKmh ? stuck_ + dt : 0;
    if (stuck_ >= stuckSeconds) rescue();
}

void StuckRescue::rescue() {
    stuck_ = 0;
    BikeControl* bike = BikeControl::Instance.get();
    if (!bike || poses_.empty()) return;
    const Vec3 here = bike->transform().position();
    // A pose farther than any half-second ride is from before a shift of the world: none of
    // those. Else the newest far enough behind, or the farthest when none is.
    const Pose* to = nullptr;
    float best = -1;
    for (auto it = poses_.rbegin(); it != poses_.rend(); ++it) {
        const float d = distance(it->position, here);
        if (d > kFarthest) continue;
        if (d >= rescueBack) {
            to = &*it;
            break;
        }
        if (d > best) best = d, to = &*it;
    }
    // Every pose was beyond kFarthest: with them dropped, rescue does nothing until Update samples
    // a new one.
    if (!to) {
        poses_.clear();
        return;
    }
    log::info("ride: the bike was stuck; put back on the road");
    bike->transform().setPosition(to->position + Vec3{0, 0.3f, 0});
    bike->transform().setRotation(to->rotation);
    if (Rigidbody* rb = bike->myRigidbody.get()) {
        rb->setVelocity({0, 0, 0});
        rb->setAngularVelocity({0, 0, 0});
    }
    // Copied first, since to points into poses_ and clear() would leave it dangling. Keeping it
    // lets another rescue work before new samples come.
    const Pose kept = *to;
    poses_.clear();
    poses_.push_back(kept);
}

}  // namespace ls
