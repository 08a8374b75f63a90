#include "bike/RearLookAt.h"

namespace ls {

void RearLookAt::Update() {
    if (!target) return;
    const Vec3 dir = transform().localPosition() - target->transform().localPosition() + position;
    if (length(dir) < 1e-6f) return;  // no direction to look along
    transform().setLocalRotation(lookRotation(dir));
}

}  // namespace ls
