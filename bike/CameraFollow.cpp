/*
 * Records the x and z offset from the target once at start, then eases back to that offset every
 * frame.
 */
#include "bike/CameraFollow.h"

namespace ls {

void CameraFollow::Start() {
    if (!target) return;
    const Vec3 me = transform().position(), it = target->transform().position();
    offsetX_ = me.x - it.x;
    offsetZ_ = me.z - it.z;
}

void CameraFollow::Update() {
    if (!target) return;
    const Vec3 me = transform().position(), it = target->transform().position();
    const Vec3 wanted{it.x + offsetX_, me.y, it.z + offsetZ_};
    // A 0.02 s frame gives a blend of 0.4, closing 40% of the gap.
    transform().setPosition(lerp(me, wanted, Time::deltaTime() * 20));
}

}  // namespace ls
