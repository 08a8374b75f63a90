#include <cmath>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include "platform/animation.h"

namespace ls::animation {

Quat fromToRotation(Vec3 from, Vec3 to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-9f || lt < 1e-9f) return kIdentity;
    return glm::normalize(glm::rotation(from / lf, to / lt));
}

namespace {

Vec3 anyPerpendicular(Vec3 d) {
    Vec3 p = glm::cross(d, std::fabs(d.y) < 0.9f ? kUp : kRight);
    return glm::normalize(p);
}

}  // namespace

TwoBoneResult solveTwoBone(Vec3 a, Vec3 b, Vec3 c, Vec3 target, Vec3 bend) {
    float l1 = glm::length(b - a);
    float l2 = glm::length(c - b);
    Vec3 toTarget = target - a;
    float d = glm::length(toTarget);
    Vec3 dir = d > 1e-6f ? toTarget / d : normalized(c - a);
    if (glm::length(dir) < 1e-6f) return {b, c};

    // Out of reach: straighten toward the target. Too close: fold as far as the lengths allow.
    // A hair short of full reach keeps the bend plane defined.
    float reach = (l1 + l2) * 0.99999f;
    d = clamp(d, std::fabs(l1 - l2) + 1e-5f, reach);

    Vec3 pole = bend - glm::dot(bend, dir) * dir;
    if (glm::length(pole) < 1e-5f) pole = (b - a) - glm::dot(b - a, dir) * dir;
    pole = glm::length(pole) < 1e-5f ? anyPerpendicular(dir) : glm::normalize(pole);

    float cosA = l1 > 0 ? clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f) : 1.0f;
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    Vec3 middle = a + dir * (l1 * cosA) + pole * (l1 * sinA);
    return {middle, a + dir * d};
}

}  // namespace ls::animation
