#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/mathx.h"

using namespace ls;

TEST(Maths, EulerAppliesZThenXThenY) {
    // Yaw 0 faces +z, 90 faces +x, 270 faces -x.
    EXPECT_TRUE(approx(euler(0, 0, 0) * kForward, {0, 0, 1}));
    EXPECT_TRUE(approx(euler(0, 90, 0) * kForward, {1, 0, 0}));
    EXPECT_TRUE(approx(euler(0, 270, 0) * kForward, {-1, 0, 0}));
    // z first, then x, then y: q = qy * qx * qz.
    Quat q = euler(30, 40, 50);
    Quat expect = angleAxis(40, kUp) * angleAxis(30, kRight) * angleAxis(50, kForward);
    EXPECT_LT(angle(q, expect), 1e-3f);
}

TEST(Maths, EulerReadingsLieInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 370, -30}, {350, 10, 330}},
        {{0, 360, 0}, {0, 0, 0}},
    };
    for (auto& c : cases) {
        Vec3 e = eulerAngles(euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_LT(glm::length(e - c.out), 1e-2f) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

TEST(Maths, RoundHalfEvenAndTruncation) {
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {0.49f, 0}, {2.51f, 3}};
    for (auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(static_cast<int>(2.9f), 2);
}

TEST(Maths, IntegerDrawExcludesUpperBoundAndSeedsRepeat) {
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Random::range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        float f = Random::range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    Random::seed(42);
    int a = Random::range(0, 1000000);
    Random::seed(42);
    EXPECT_EQ(Random::range(0, 1000000), a);
}

TEST(Maths, InterpolationHelpers) {
    EXPECT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);  // t clamped
    EXPECT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_NEAR(lerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);  // the short way round
    float v = 0;
    float x = 0;
    for (int i = 0; i < 300; ++i) x = smoothDampAngle(x, 90.0f, v, 0.3f, 0.02f);
    EXPECT_NEAR(x, 90.0f, 0.01f);
    x = 10;
    v = 0;
    x = smoothDampAngle(x, 350.0f, v, 0.3f, 0.02f);  // turns through 0, not through 180
    EXPECT_LT(x, 10.0f);
    Quat r = lookRotation({-1, 0, 0});
    EXPECT_NEAR(eulerAngles(r).y, 270.0f, 1e-3f);
}

// One step of the spring against figures worked by hand from omega = 2 / smoothTime,
// x = omega dt, k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3):
//   change = current - target, temp = (v + omega change) dt,
//   v' = (v - omega temp) k, out = target + (change + temp) k.
TEST(Maths, SmoothDampStepMatchesTheCriticallyDampedSpring) {
    const struct {
        float current, target, velocity, smoothTime, dt;
        float out, velocityOut;
        bool angle;
    } cases[] = {
        // x = 0.4: k = 1 / 1.49184; the quadratic term dominates the correction.
        {0, 10, 0, 0.5f, 0.1f, 0.615616f, 10.725011f, false},
        // x = 1: k = 1 / 2.715; every term counts alike.
        {0, 10, 0, 0.5f, 0.25f, 2.633517f, 14.732965f, false},
        // Moving the other way with some speed already, x = 4/3.
        {2, -4, 3, 0.3f, 0.2f, -0.100119f, -14.513257f, false},
        // The angle form takes the short way: 350 -> 10 is +20 degrees, as 0 -> 20 at x = 1.
        {350, 10, 0, 0.5f, 0.25f, 355.267035f, 29.465930f, true},
    };
    for (const auto& c : cases) {
        float v = c.velocity;
        float out = c.angle ? smoothDampAngle(c.current, c.target, v, c.smoothTime, c.dt)
                            : smoothDamp(c.current, c.target, v, c.smoothTime, c.dt);
        EXPECT_NEAR(out, c.out, 2e-4f) << c.current << " -> " << c.target << " dt " << c.dt;
        EXPECT_NEAR(v, c.velocityOut, 2e-4f) << c.current << " -> " << c.target << " dt " << c.dt;
    }
}
