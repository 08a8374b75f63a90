/*
 * Vector, quaternion, angle and easing helpers on top of glm, and the seeded random numbers.
 * Callers pass and receive angles in degrees; radians appear only inside. The easing functions
 * keep no state of their own: smoothDamp's velocity belongs to the caller and must be handed back
 * on the next step. Random draws come from one generator in the current engine's context, so
 * adding or reordering draws changes the numbers that follow.
 */
#include "platform/mathx.h"

#include <cmath>
#include <random>
#include <sstream>

#include "platform/engine.h"

namespace ls {

bool approx(Vec3 a, Vec3 b) {
    return glm::length(a - b) < 1e-5f;
}
bool approx(float a, float b, float eps) {
    return std::fabs(a - b) <= eps;
}

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * kDeg2Rad, normalized(axis));
}

// The product turns about z first, then x, then y. eulerAngles() takes rotations apart in this
// same order, so the two must change together.
Quat euler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, kRight);
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, kUp);
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, kForward);
    return qy * qx * qz;
}

// fmod keeps the sign, so -90 becomes 270 by adding a turn. A tiny negative plus 360 can round to
// exactly 360, which the second test brings back to 0.
static float wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Values a hair below 360 read as 0, as a player would expect from "facing ahead".
    if (360.0f - r < 1e-4f) r = 0;
    return r;
}

Vec3 eulerAngles(Quat q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // This element is minus the sine of the x angle. Rounding can push it just past 1, where asin
    // would give NaN.
    float sx = clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // asin covers -90 to 90 degrees, so euler(100, 0, 0) comes back as (80, 180, 180), the same
    // rotation. Close to straight up or down, y and z turn about the same axis and can't be told
    // apart; z is then set to 0 and y carries the whole turn.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

// The up vector is a hint: the true up is rebuilt from forward and right so the three columns are
// perpendicular. A zero forward gives the identity.
Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (glm::length(f) < 1e-6f) return kIdentity;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right that is perpendicular.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

// Turns by a fraction of the full angle: 30 degrees out of 90 is a slerp at one third. The cap at
// 1 prevents overshoot, and the early return avoids dividing by zero.
Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a < 1e-6f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / a)));
}

float angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. Angles under about 0.16 degrees
    // read as 0, which makes rotateTowards() land exactly on its target.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float angle(Vec3 a, Vec3 b) {
    float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0;
    return std::acos(clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

// Positive when the turn from one to the other is right-handed about the axis: x to y about z is
// +90.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

// floor makes negative input wrap upwards: repeat(-30, 360) is 330. The clamp catches rounding at
// either end.
float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Goes up and back down over twice the length: pingPong(7, 5) is 5 - |7 - 5| = 3.
float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The signed short way round: 350 to 10 is 20, and 10 to 350 wraps to 340, then becomes -20.
// Exactly half a turn stays +180.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The target is restated as current + d so the step takes the short way. The result isn't
    // wrapped: from 350 towards 10 by at most 15 gives 365.
    return moveTowards(current, current + d, maxDelta);
}

// Eases towards the target like a critically damped spring; k approximates exp(-x), which keeps
// long frames stable. The speed limit works by capping the distance considered to maxSpeed *
// smoothTime.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // Having passed the real target, the value snaps to it and the velocity drops to 0, so it
    // doesn't swing back.
    if ((originalTo - current > 0.0f) == (out > originalTo)) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : 0.0f;
    }
    return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

// Each axis is damped by itself, so maxSpeed limits the axes separately and not the length of the
// motion.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float roundHalfEven(float x) {
    return std::nearbyint(x);
}  // default rounding mode: to even
int roundToInt(float x) {
    return static_cast<int>(roundHalfEven(x));
}
float sign(float x) {
    return x >= 0 ? 1.0f : -1.0f;
}

float length(Vec3 v) {
    return glm::length(v);
}
float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}
Vec3 normalized(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-9f ? v / l : Vec3{0, 0, 0};
}
float dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}
Vec3 cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}
// Dividing by the squared length means n needn't be a unit vector. A near-zero n leaves v as it
// is.
Vec3 projectOnPlane(Vec3 v, Vec3 n) {
    float l2 = glm::dot(n, n);
    return l2 < 1e-12f ? v : v - n * (glm::dot(v, n) / l2);
}

namespace Random {
namespace {
// The one seeded generator of a game.
struct RandomContext : Engine::Context {
    // The fixed starting seed makes an unseeded run repeat the same sequence.
    std::mt19937_64 generator{1};
};
}  // namespace
static std::mt19937_64& gen() {
    return Engine::current().context<RandomContext>().generator;
}
void seed(std::uint64_t s) {
    gen().seed(s);
}
// The upper bound is excluded: range(0, 3) gives 0, 1 or 2. An empty range returns a without
// advancing the generator.
int range(int a, int b) {
    if (a >= b) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(gen());
}
float range(float a, float b) {
    if (a == b) return a;
    if (a > b) std::swap(a, b);
    // Uniform on the closed interval: draw on [0, 1] inclusive.
    double u = static_cast<double>(gen()() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(a + (b - a) * u);
}
float value() {
    return range(0.0f, 1.0f);
}
std::string state() {
    std::ostringstream out;
    out << gen();
    return out.str();
}
// Parses into a separate generator first, so bad text leaves the running one untouched.
bool setState(const std::string& text) {
    std::istringstream in(text);
    std::mt19937_64 g;
    in >> g;
    if (in.fail()) return false;
    gen() = g;
    return true;
}
}  // namespace Random

}  // namespace ls
