// Maths of the game's frame: left-handed, y up, forward +z, angles in degrees.
// Rotations from Euler angles apply z first, then x, then y (q = qy * qx * qz).
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace ls {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kZero{0, 0, 0};
inline const Vec3 kOne{1, 1, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

// Vectors are "equal" when closer than 1e-5.
bool approx(Vec3 a, Vec3 b);
bool approx(float a, float b, float eps = 1e-5f);

Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) {
    return euler(Vec3{x, y, z});
}
// Each angle in [0, 360).
Vec3 eulerAngles(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation whose +z is forward and +y leans toward up.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Clamped t.
Quat slerp(Quat a, Quat b, float t);
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
float angle(Quat a, Quat b);  // degrees between two rotations
float angle(Vec3 a, Vec3 b);  // degrees between two directions, [0, 180]
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);

float clamp(float v, float lo, float hi);
float clamp01(float v);
int clamp(int v, int lo, int hi);
// t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Color lerp(Color a, Color b, float t);
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float repeat(float t, float length);
float pingPong(float t, float length);
float deltaAngle(float current, float target);  // shortest signed difference, (-180, 180]
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring (omega = 2 / smoothTime).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = 1e30f);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
// Rounded, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float roundHalfEven(float x);
// A sum or difference of stored ints, taken wide and brought back to 32 bits at the limit it
// passed, so an edited or ancient value never wraps round.
constexpr int saturatedInt(long long v) {
    return v < -2147483647LL - 1 ? -2147483647 - 1 : v > 2147483647LL ? 2147483647 : int(v);
}
int roundToInt(float x);
float sign(float x);  // 1 for x >= 0, else -1

float length(Vec3 v);
float distance(Vec3 a, Vec3 b);
Vec3 normalized(Vec3 v);  // zero stays zero
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 projectOnPlane(Vec3 v, Vec3 normal);

// One seeded generator for the whole game (--seed).
namespace Random {
void seed(std::uint64_t s);
// a <= n < b; a when a >= b.
int range(int a, int b);
// Uniform on [a, b].
float range(float a, float b);
float value();  // [0, 1]
// The generator's whole state as text, and back (false, state unchanged, on text that is not
// one), so a recorded ride can start from the draws its original started from.
std::string state();
bool setState(const std::string& text);
}  // namespace Random

}  // namespace ls
