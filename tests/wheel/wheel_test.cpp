/*
 * Drives a simulated four-wheeled cart over a flat slab and checks its wheel colliders:
 * suspension, drive, braking, slip, friction curve, skid marks and recovery from being pushed into
 * the road. The fixture builds a fresh world for each test. A test sets torques or the body's
 * velocity, runs the world for a while, then reads the wheels and the body. Tests that need grip
 * let the cart settle on its springs first, since it starts slightly above the road.
 */
#include "platform/wheel.h"

#include <gtest/gtest.h>

using namespace ls;

namespace {

class WheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* g = w.create("ground");
        g->tag = "street";
        // The slab is 1 thick and centred at -0.5, so the road surface lies at y = 0.
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>(BoxDef{.size = {400, 1, 2000}});
        cart = w.create("cart");
        // Hubs start at 0.75 - 0.15 = 0.6. With 0.2 of suspension travel and a radius of 0.3, the
        // tyres begin 0.1 above the road and drop onto it.
        cart->transform().setPosition({0, 0.75f, 0});
        cart->addComponent<BoxCollider>(BoxDef{.size = {1.4f, 0.3f, 3}});
        rb = cart->addComponent<Rigidbody>();
        rb->setMass(1000);
        int i = 0;
        // The order fixes the indices the tests rely on: wheels 0 and 1 sit at z = 1.2, wheels 2
        // and 3 at z = -1.2, with the -x side first in each pair.
        for (float z : {1.2f, -1.2f})
            for (float x : {-0.6f, 0.6f}) {
                auto* o = w.create("wheel" + std::to_string(i), &cart->transform());
                o->transform().setLocalPosition({x, -0.15f, z});
                auto* wc = o->addComponent<WheelCollider>();
                wc->radius = 0.3f;
                wc->mass = 20;
                wc->suspensionDistance = 0.2f;
                wheels[i++] = wc;
            }
    }
    void each(const std::function<void(WheelCollider&)>& f) {
        for (auto* wc : wheels) f(*wc);
    }
    World w;
    GameObject* cart = nullptr;
    Rigidbody* rb = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(WheelTest, RestsAtTheSuspensionTarget) {
    w.run(4.0f);
    for (auto* wc : wheels) {
        ASSERT_TRUE(wc->isGrounded());
        // The expected offset is target position times travel, here 0.5 * 0.2 = 0.1.
        EXPECT_NEAR(wc->suspensionOffset(), 0.5f * 0.2f, 0.005f);
        // Four wheels share the 1000 body evenly. The tolerance of 1 also shows that a wheel's own
        // mass of 20 is not counted.
        EXPECT_NEAR(wc->sprungMass(), 250.0f, 1.0f);
        WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().tag, "street");
        EXPECT_NEAR(hit.force, 250.0f * 9.81f, 30.0f);
    }
    EXPECT_LT(length(rb->velocity()), 0.01f);
    // A stiffer target sits higher.
    each([](WheelCollider& wc) { wc.suspensionSpring.targetPosition = 0.1f; });
    w.run(3.0f);
    EXPECT_NEAR(wheels[0]->suspensionOffset(), 0.02f, 0.005f);
}

TEST_F(WheelTest, MotorTorqueAcceleratesAndBrakeTorqueStops) {
    w.run(1.0f);
    // Only the pair at z = -1.2 is driven; wheels 0 and 1 roll freely and so serve as the measure
    // of ground speed.
    wheels[2]->motorTorque = wheels[3]->motorTorque = 400;
    w.run(4.0f);
    float v = rb->velocity().z;
    EXPECT_GT(v, 4.0f);
    // Rolling without much slip: the wheel turns as fast as the ground passes.
    float rollRpm = v / (2 * kPi * 0.3f) * 60;
    EXPECT_NEAR(wheels[0]->rpm(), rollRpm, rollRpm * 0.03f);
    // A driven wheel has to slip a little to push the cart, so it turns faster than a free one.
    EXPECT_GT(wheels[2]->rpm(), wheels[0]->rpm());
    EXPECT_GT(cart->transform().position().z, 5.0f);

    each([](WheelCollider& wc) {
        wc.motorTorque = 0;
        wc.brakeTorque = 3000;
    });
    w.run(4.0f);
    EXPECT_LT(length(rb->velocity()), 0.05f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 1.0f);
}

// Locks the wheels at speed and checks both slip and deceleration. From 20 the cart loses about 5
// per second, so it is still sliding when the last reading is taken; a lower starting speed could
// let it stop early and spoil the difference.
TEST_F(WheelTest, LockedWheelsSlideWithFullNegativeSlip) {
    w.run(1.0f);
    rb->setVelocity({0, 0, 20});
    w.run(0.1f);
    each([](WheelCollider& wc) { wc.brakeTorque = 1e5f; });
    w.run(0.2f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->getGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, -1.0f, 0.01f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 1e-3f);
    // Sliding on locked wheels decelerates at the curve's asymptote, about 0.5 g.
    float v0 = rb->velocity().z;
    w.run(1.0f);
    EXPECT_NEAR(v0 - rb->velocity().z, 0.5f * 9.81f, 0.6f);
}

TEST_F(WheelTest, SidewaysSlideGivesSlipAngleAndGripPullsBack) {
    w.run(1.0f);
    rb->setVelocity({0, 0, 10});
    w.run(0.5f);
    // Keeping the current z speed leaves the wheels rolling in step with the road, so the added 3
    // shows up as sideways slip and hardly at all as forward slip.
    rb->setVelocity({3, 0, rb->velocity().z});
    // Kept short because grip soon removes the sideways speed, as the last check of this test
    // shows.
    w.run(0.04f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->getGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.1f);  // sliding toward +x, the wheel's right
    EXPECT_LT(std::abs(hit.forwardSlip), 0.05f);
    w.run(1.0f);
    EXPECT_LT(std::abs(rb->velocity().x), 0.1f);
}

TEST_F(WheelTest, FrictionCurveRisesPeaksFallsAndFlattens) {
    WheelFrictionCurve c;  // 0.4 -> 1.0, 0.8 -> 0.5
    EXPECT_EQ(c.evaluate(0), 0.0f);
    EXPECT_NEAR(c.evaluate(0.4f), 1.0f, 1e-6f);
    EXPECT_LT(c.evaluate(0.2f), 1.0f);
    // A straight line from 0 to the peak would give exactly 0.5 here, so the curve must bulge
    // above it.
    EXPECT_GT(c.evaluate(0.2f), 0.5f);
    EXPECT_LT(c.evaluate(0.39f), c.evaluate(0.4f));
    EXPECT_LT(c.evaluate(0.6f), 1.0f);
    EXPECT_GT(c.evaluate(0.6f), 0.5f);
    EXPECT_NEAR(c.evaluate(0.8f), 0.5f, 1e-6f);
    EXPECT_NEAR(c.evaluate(5.0f), 0.5f, 1e-6f);
    // The curve depends on the size of the slip only; it returns the same positive value for
    // either direction.
    EXPECT_EQ(c.evaluate(-0.4f), c.evaluate(0.4f));
    c.stiffness = 0.5f;
    EXPECT_NEAR(c.evaluate(0.4f), 0.5f, 1e-6f);
}

TEST_F(WheelTest, AirborneWheelSpinsFreeAndReportsNoGround) {
    // Half a second of free fall covers about 1.2, so the cart stays far above the road
    // throughout.
    cart->transform().setPosition({0, 20, 0});
    wheels[2]->motorTorque = 50;
    w.run(0.5f);
    WheelHit hit;
    EXPECT_FALSE(wheels[2]->isGrounded());
    EXPECT_FALSE(wheels[2]->getGroundHit(hit));
    // Even with all its mass at the rim, the wheel's inertia is 20 * 0.3 * 0.3 = 1.8, and 50 / 1.8
    // * 0.5 s gives about 133 rpm.
    EXPECT_GT(wheels[2]->rpm(), 100.0f);
    EXPECT_NEAR(wheels[2]->suspensionOffset(), 0.2f, 1e-6f);
}

TEST_F(WheelTest, SkidEmitterLaysSegmentsOnlyWhileOnAndSlidingSideways) {
    auto* skid = wheels[0]->gameObject().addComponent<SkidMarkEmitter>();
    w.run(1.0f);
    rb->setVelocity({0, 0, 15});
    each([](WheelCollider& wc) { wc.brakeTorque = 1e5f; });
    skid->emitting = true;
    w.run(0.5f);
    EXPECT_EQ(skid->segmentsLaid(), 0u);  // a straight skid on locked wheels leaves none
    each([](WheelCollider& wc) { wc.brakeTorque = 0; });
    skid->emitting = false;
    rb->setVelocity({8, 0, 8});
    w.run(0.3f);
    EXPECT_EQ(skid->segmentsLaid(), 0u);  // sliding, but switched off
    // Grip has been eating the sideways speed, so it is set again before each phase that needs a
    // slide.
    rb->setVelocity({8, 0, 8});
    skid->emitting = true;
    w.run(0.3f);
    auto segs = skid->skidSegments();
    ASSERT_GT(segs.size(), 3u);
    for (auto& s : segs) {
        EXPECT_NEAR(s.from.y, 0.02f, 0.01f);
        EXPECT_GT(s.to.x, s.from.x);
        EXPECT_GT(s.intensity, 0.0f);
    }
    skid->emitting = false;
    // The slide is repeated with the emitter off, so an unchanged count can't be put down to the
    // cart having stopped sliding.
    auto n = skid->segmentsLaid();
    rb->setVelocity({8, 0, 8});
    w.run(0.3f);
    EXPECT_EQ(skid->segmentsLaid(), n);
}

}  // namespace

// A wheel pushed into the road (a hard landing, a slow roll off a ramp's edge) must still find
// the surface and climb back out, not fall through with nothing below its ray, nor be fired
// into the air.
TEST_F(WheelTest, WheelsPressedIntoTheRoadClimbBackOut) {
    // The cart's own box lifted clear of the road, as a bike's frame is.
    cart->getComponent<BoxCollider>()->setCenter({0, 0.5f, 0});
    // Let the cart settle first, so that its resting height can serve as the reference for the
    // recovery.
    w.run(2.0f);
    float rest = cart->transform().position().y;
    Vec3 hub = wheels[0]->transform().position();
    // The hub sits 0.15 below the cart's origin, so this puts the origin at about 0 and the hubs
    // at -0.15. The raised box still clears the road by 0.35, leaving the wheels alone to lift the
    // cart.
    cart->transform().setPosition({0, rest - hub.y - 0.15f, 0});  // hubs 0.15 below the top
    rb->setVelocity({0, 0, 0});
    w.step(0.02f);
    for (auto* wc : wheels) EXPECT_TRUE(wc->isGrounded());
    float highest = -1e9f;
    for (int i = 0; i < 150; ++i) {
        w.step(0.02f);
        // Tracked at every step, because a cart thrown up and fallen back would pass the final
        // height check.
        highest = std::max(highest, cart->transform().position().y);
    }
    EXPECT_NEAR(cart->transform().position().y, rest, 0.02f);
    EXPECT_LT(highest, rest + 1.0f);  // climbs out and springs back; no launch
    EXPECT_LT(length(rb->velocity()), 0.05f);
}
