/*
 * Gives the model's x scale the sign of this object's, so that -1 times -1 shows unmirrored.
 */
#include "content/world/KeepUnmirrored.h"

#include <cmath>

namespace content {

void KeepUnmirrored::Start() {
    if (!model) return;
    ls::Vec3 s = transform().localScale();
    ls::Vec3 m = model->transform().localScale();
    model->transform().setLocalScale({s.x < 0 ? -std::abs(m.x) : std::abs(m.x), m.y, m.z});
}

}  // namespace content
