/*
 * Drives a complete bike through a small simulated world and checks how it answers its controls:
 * gears and torque, grip, leaning, boost, rolling over, crash and restore, engine sound and the
 * shift of the floating origin. The fixture builds road, helpers and bike on request. A test first
 * stores the settings it depends on, then builds the world, writes the control fields directly and
 * advances time in fixed steps. Results are read back from the bike, its wheel colliders, its
 * rigid body and static state of the ride classes. That static state outlives a world, so counters
 * are compared with a value taken earlier in the same test.
 */
#include <gtest/gtest.h>

#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/scenes/bikelab.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "world/EnvironmentSpawner.h"
#include "world/WorldFigures.h"
#include "world/destroyBuildings.h"
#include "world/instantFinder.h"
#include "world/moveroad.h"
#include "world/playerPosition.h"

using namespace ls;

namespace {

// Seconds per fixed step. The step counts below follow from it: 50 steps make one second, so 250
// steps are 5 s.
constexpr float kStep = 0.02f;

// SetUp only clears shared state and builds no bike, because some tests must write a setting
// before the bike's own set-up runs. Such a test stores its key first and calls makeBike()
// afterwards.
class BikeTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        // Static, and a crash test leaves it true; without this reset the next test in the same
        // process would start with the ride already over.
        Manager::gameOver = false;
    }
    // Builds the road and the helper components before the bike, then runs the world for half a
    // second. The object pointers and wheel colliders are usable only after this call.
    void makeBike(Vec3 at = {0, content::kRideHeight, 2}) {
        GameObject* road = w.create("road");
        road->tag = "street";
        // Half the one-unit thickness below zero, so the road surface lies at y = 0. It reaches
        // from x = -6000 to 2000, which leaves room for long rides towards -x.
        road->transform().setPosition({-2000, -0.5f, 0});
        road->addComponent<BoxCollider>(BoxDef{.size = {8000, 1, 40}});
        // The ride controller and the spawner only answer the bike's calls here: switched off,
        // they run no set-up or frame steps of their own.
        manager = w.create("Manager")->addComponent<Manager>();
        manager->setEnabled(false);
        GameObject* world = w.create("World");
        world->addComponent<instantFinder>();
        spawner = world->addComponent<EnvironmentSpawner>();
        spawner->setEnabled(false);
        world->addComponent<moveroad>();
        // A yaw of 270 degrees points the bike along -x, so riding forward makes x fall.
        obj = content::spawnBike(w, content::kStarterBike, at, euler(0, 270, 0));
        obj->addComponent<playerPosition>();
        bike = obj->getComponent<BikeControl>();
        rb = obj->getComponent<Rigidbody>();
        bike->activeControl = true;
        w.run(0.5f);  // set-up, the first placement and settling on the suspension
    }
    // Index 0 is the front wheel and 1 the rear. Both helpers dereference the collider, so they
    // need makeBike() first.
    WheelCollider& front() { return *bike->wheels[0].collider; }
    WheelCollider& rear() { return *bike->wheels[1].collider; }
    // Fixed steps with the body held at a speed (game units) along its heading.
    void holdSpeed(float speed, int steps) {
        for (int i = 0; i < steps; ++i) {
            // Speed is in the units of bike->speed, 2.7 to one world unit per second: 60 becomes
            // about 22.2. The velocity is set again before each step, so engine, brakes and drag
            // cannot add up over the run.
            rb->setVelocity(obj->transform().forward() * (speed / 2.7f));
            w.step(kStep);
        }
    }

    // Holds the objects that the pointers below refer to; these stay null until makeBike() fills
    // them.
    World w;
    GameObject* obj = nullptr;
    BikeControl* bike = nullptr;
    Rigidbody* rb = nullptr;
    Manager* manager = nullptr;
    EnvironmentSpawner* spawner = nullptr;
};

TEST_F(BikeTest, SetUpBuildsTwoWheelsOnTheCentrePlane) {
    makeBike();
    EXPECT_EQ(BikeControl::Instance.get(), bike);
    EXPECT_EQ(bike->controlMode, ControlMode::touch);
    EXPECT_FALSE(bike->NeutralGear);
    ASSERT_TRUE(bike->wheels[0].collider && bike->wheels[1].collider);
    EXPECT_EQ(front().gameObject().name, "WheelFrontWheelCollider");
    EXPECT_EQ(rear().gameObject().name, "WheelBackWheelCollider");
    for (auto& wc : bike->wheels) {
        EXPECT_EQ(wc.collider->transform().localPosition().x, 0.0f);
        EXPECT_EQ(wc.collider->radius, bike->bikeWheels.setting.Radius);
        EXPECT_EQ(wc.collider->suspensionSpring.spring, bike->bikeSetting.springs);
        EXPECT_EQ(wc.collider->sidewaysFriction.extremumValue, 1.0f);
        EXPECT_EQ(wc.collider->suspensionSpring.targetPosition, 0.5f);
        EXPECT_TRUE(wc.collider->isGrounded());
    }
    // The front wheel gets the steering angle and the rear one the drive.
    EXPECT_EQ(bike->wheels[0].maxSteer, bike->bikeSetting.maxSteerAngle);
    EXPECT_TRUE(bike->wheels[1].drive);
    EXPECT_FALSE(bike->wheels[0].drive);
    // Standing still it rests level at its ride height, its rotation across the road locked.
    EXPECT_NEAR(obj->transform().position().y, content::kRideHeight, 0.01f);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationZ);
    EXPECT_TRUE(approx(rb->centerOfMass(), bike->bikeSetting.shiftCentre));
}

// The key has to be in the store before makeBike(). With an empty store the mode is touch, as the
// set-up test expects.
TEST_F(BikeTest, SteeringKeysChooseTheControlMode) {
    SettingsStore::setString(keys::Steer_Tilt, keys::mark::Steer_Tilt);
    makeBike();
    EXPECT_EQ(bike->controlMode, ControlMode::tilt);
}

TEST_F(BikeTest, ThrottleShiftsUpAndReleasingBothPedalsEngineBrakes) {
    makeBike();
    bike->accelFwd = 1;
    w.run(6.0f);
    EXPECT_GT(bike->speed, 60.0f);
    EXPECT_GE(bike->currentGear, 3);
    EXPECT_GT(rear().motorTorque, 0.0f);
    float before = bike->speed;
    bike->accelFwd = 0;
    // A single step is enough: engine braking must set in on the first frame with both pedals up,
    // on both wheels and with no drive left.
    w.step(kStep);
    EXPECT_EQ(front().brakeTorque, 3000.0f);
    EXPECT_EQ(rear().brakeTorque, 3000.0f);
    EXPECT_EQ(rear().motorTorque, 0.0f);
    w.run(2.0f);
    // Two seconds must cost more than 20 but not stop the bike, so engine braking stays weaker
    // than a full halt.
    EXPECT_LT(bike->speed, before - 20);
    EXPECT_GT(bike->speed, 0.0f);
}

TEST_F(BikeTest, HandbrakeWithThrottleLosesRearGripTowardAThird) {
    makeBike();
    bike->accelFwd = 1;
    w.run(4.0f);
    float stiff = bike->bikeSetting.stiffness;
    // Taken before the handbrake goes on, to show later that the front wheel's brake torque did
    // not change.
    float frontBrake = front().brakeTorque;
    bike->brake = true;
    float last = rear().sidewaysFriction.stiffness;
    for (int i = 0; i < 50; ++i) {
        w.step(kStep);
        float now = rear().sidewaysFriction.stiffness;
        // Strictly lower on each of the 50 steps, so grip that drops at once and then stays level
        // fails here.
        ASSERT_LT(now, last);  // gradually
        last = now;
    }
    // After one second the rear is still above a third of its grip; the limit itself is checked
    // after the longer hold below.
    EXPECT_GT(last, stiff / 3);
    EXPECT_EQ(rear().brakeTorque, bike->bikeSetting.brakePower);
    EXPECT_EQ(front().brakeTorque, frontBrake);  // the front is not braked
    EXPECT_EQ(front().sidewaysFriction.stiffness, stiff);
    // Held long enough, the rear keeps a third of its grip.
    holdSpeed(60, 600);
    // slipBrake is the divisor that sets the floor. The 600 steps above give the grip 12 s to
    // approach it, and one percent of the full stiffness is allowed for what remains.
    EXPECT_NEAR(rear().forwardFriction.stiffness, stiff / bike->bikeSetting.slipBrake,
                0.01f * stiff);
    // Released, it gets its grip back.
    bike->brake = false;
    w.run(3.0f);
    EXPECT_GT(rear().sidewaysFriction.stiffness, 0.8f * stiff);
}

TEST_F(BikeTest, FullLockAtSpeedCarvesATurnWithoutSpinningRound) {
    makeBike();
    bike->accelFwd = 1;
    w.run(5.0f);
    ASSERT_GT(bike->speed, 60.0f);
    bike->steerAmount = 1;
    for (int i = 0; i < 100; ++i) {
        w.step(kStep);
        Vec3 v = rb->velocity();
        // Direction of travel as a yaw, comparable with the body's. Travel along -x gives
        // atan2(-1, 0) = -90 degrees, which deltaAngle treats as equal to a yaw of 270, so the
        // drift is 0.
        float heading = std::atan2(v.x, v.z) * kRad2Deg;
        float drift = deltaAngle(heading, obj->transform().eulerAngles().y);
        ASSERT_LT(std::abs(drift), 25.0f) << "step " << i;
        // The body itself must not roll in the turn; the lean is read from MotorRotation below.
        ASSERT_LT(std::abs(deltaAngle(0, obj->transform().eulerAngles().z)), 1.0f);
    }
    // deltaAngle is positive for a right turn: a yaw of 290 gives 20.
    EXPECT_GT(deltaAngle(270, obj->transform().eulerAngles().y), 15.0f);  // turned right
    EXPECT_LT(bike->MotorRotation, -20.0f);                               // leaning into it
}

TEST_F(BikeTest, EngineRpmAbove5500IsClippedTo5200) {
    makeBike();
    struct Case {
        float before;
        bool clipped;
    };
    // The limit applies after one step of smoothing by about 0.95. 5800 becomes 5510, still above
    // 5500, and is clipped to 5200; 5600 becomes 5320 and passes, although it started above the
    // limit.
    for (Case c : {Case{5800, true}, Case{6500, true}, Case{5600, false}}) {
        bike->motorRPM = c.before;
        w.step(kStep);
        if (c.clipped)
            EXPECT_EQ(bike->motorRPM, 5200.0f) << c.before;
        else
            EXPECT_NEAR(bike->motorRPM, 0.95f * c.before, 5.0f) << c.before;
    }
}

TEST_F(BikeTest, GovernorCutsTorqueAboveTheLimitsForwardAndInReverse) {
    makeBike();
    bike->bikeSetting.LimitForwardSpeed = 220;
    bike->accelFwd = 1;
    struct Case {
        int gear;
        float speed;
        bool governed;
    };
    // Each pair lies on both sides of a limit: 225 and 210 around the 220 set above, 65 and 50
    // around the reverse limit in gear 0.
    for (Case c :
         {Case{5, 225, true}, Case{5, 210, false}, Case{0, 65, true}, Case{0, 50, false}}) {
        bike->currentGear = c.gear;
        bike->shiftDelay = 1e9f;  // hold the gear
        // In gear 0 the speed is negated so that the bike really rolls backwards against its
        // heading.
        holdSpeed(c.gear == 0 ? -c.speed : c.speed, 40);
        if (c.governed) {
            EXPECT_EQ(rear().motorTorque, 0.0f) << c.gear << " " << c.speed;
            EXPECT_EQ(rear().brakeTorque, 2000.0f) << c.gear << " " << c.speed;
        } else {
            // Only non-zero is asked for, not a sign, because the same check serves forward gears
            // and reverse.
            EXPECT_NE(rear().motorTorque, 0.0f) << c.gear << " " << c.speed;
            EXPECT_EQ(rear().brakeTorque, 0.0f) << c.gear << " " << c.speed;
        }
    }
}

TEST_F(BikeTest, BrakePedalFromAStandstillReversesUpTo60) {
    makeBike();
    bike->accelBack = -1;
    w.run(12.0f);
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_GT(rb->velocity().x, 1.0f);  // backwards: the bike faces -x
    // Speed reads positive in reverse too, so the direction is checked through the velocity. The
    // upper bound of 63 leaves a little room above 60.
    EXPECT_GT(bike->speed, 40.0f);
    EXPECT_LT(bike->speed, 63.0f);
}

TEST_F(BikeTest, WheelieButtonDimsBelow50AndBoostNeedsSpeedAndGear) {
    SettingsStore::setString(keys::UnlockedWheelie, keys::mark::UnlockedWheelie);
    makeBike();
    auto* button = w.create("Button_wheelie")->addComponent<ui::Image>();
    manager->button_wheelie_image = button;
    // wheelieenabled is true while the button is dimmed and false once the bike is fast enough.
    EXPECT_TRUE(bike->wheelieenabled);  // standing: dimmed
    holdSpeed(55, 3);
    EXPECT_FALSE(bike->wheelieenabled);
    EXPECT_EQ(button->color.a, 1.0f);
    // A value that is neither the lit 1.0 nor the dimmed 0.4, so a repeated call during the next
    // steps would overwrite it and show up.
    button->color.a = 0.7f;
    holdSpeed(55, 3);
    EXPECT_EQ(button->color.a, 0.7f);  // the calls come only on a change
    holdSpeed(40, 3);
    EXPECT_TRUE(bike->wheelieenabled);
    EXPECT_EQ(button->color.a, 0.4f);

    bike->shift = true;
    bike->accelFwd = 1;
    struct Case {
        int gear;
        float speed;
        bool boosts;
    };
    // Speed and gear are tested apart: 49.9 fails just under 50 in a good gear, while gears 1 and
    // 0 fail at 80. The last case boosts, which leaves the bike in gear 2 for the wheelie check
    // after the loop.
    for (Case c : {Case{3, 55, true}, Case{3, 49.9f, false}, Case{1, 80, false}, Case{0, 80, false},
                   Case{2, 60, true}}) {
        bike->currentGear = c.gear;
        bike->shiftDelay = 1e9f;
        // Refilled for each case, because a boosting case draws on the reserve and the check below
        // compares it with exactly 100.
        bike->powerShift = 100;
        bike->shifmotor = true;
        holdSpeed(c.speed, 5);
        EXPECT_EQ(bike->shifting, c.boosts) << c.gear << " " << c.speed;
        EXPECT_EQ(bike->curTorque,
                  c.boosts ? bike->bikeSetting.shiftPower : bike->bikeSetting.bikePower);
        EXPECT_EQ(bike->powerShift < 100, c.boosts) << c.gear << " " << c.speed;
    }
    // Boosting lifts the model into a wheelie; the physical body stays level.
    bike->Wheelie = 0;
    holdSpeed(60, 30);
    EXPECT_GT(bike->Wheelie, 5.0f);
    float pitch = bike->bikeSetting.MainBody->transform().localEulerAngles().x;
    // The model's pitch is the negative of Wheelie: a wheelie of 10 reads as 350 degrees, which
    // deltaAngle turns into -10.
    EXPECT_NEAR(deltaAngle(0, pitch), -bike->Wheelie, 0.5f);
    bike->shift = false;
    w.run(2.0f);
    EXPECT_EQ(bike->Wheelie, 0.0f);
}

TEST_F(BikeTest, BoostReserveLastsFiveSecondsAndRefillsInTen) {
    makeBike();
    bike->shift = true;
    bike->currentGear = 3;
    bike->shiftDelay = 1e9f;
    // 250 steps are 5 s, so a full reserve of 100 drains at 20 per second. The 500 steps further
    // down refill it at 10 per second.
    holdSpeed(80, 250);
    EXPECT_NEAR(bike->powerShift, 0.0f, 1e-3f);
    holdSpeed(80, 2);
    // An empty reserve clears shifmotor, which ends the boost although the button is still held;
    // it is set again by the time the reserve is full.
    EXPECT_FALSE(bike->shifmotor);
    EXPECT_FALSE(bike->shifting);
    bike->shift = false;
    holdSpeed(80, 500);
    EXPECT_NEAR(bike->powerShift, 100.0f, 1e-3f);
    EXPECT_TRUE(bike->shifmotor);
}

TEST_F(BikeTest, ABikeOnItsBackStaysOnItsBackAndOneOnItsSideRightsItself) {
    makeBike();
    struct Case {
        float roll;
        float settles;
    };
    // The sides are symmetric: 250 is -110 and 300 is -60. Rolls of 60 to either side come
    // upright, rolls of 110 and more end on the back.
    for (Case c : {Case{180, 180}, Case{120, 180}, Case{250, 180}, Case{60, 0}, Case{300, 0}}) {
        obj->transform().setPositionAndRotation({-10, 1.2f, 2}, euler(0, 270, c.roll));
        // Clears the motion left from the previous case, so that only the starting roll decides
        // the outcome.
        rb->setVelocity({0, 0, 0});
        rb->setAngularVelocity({0, 0, 0});
        w.run(2.0f);
        float roll = obj->transform().eulerAngles().z;
        // deltaAngle handles the wrap, so a roll of 359 counts as one degree from 0.
        EXPECT_LT(std::abs(deltaAngle(roll, c.settles)), 2.0f) << c.roll << " -> " << roll;
        EXPECT_EQ(bike->flipRotate, c.settles) << c.roll;
    }
}

TEST_F(BikeTest, FloatingOriginShiftsAtMinus3600AndTheWorldFollows) {
    makeBike();
    rb->setKinematic(true);  // hold it exactly where the test puts it
    // One hundredth short of the threshold; two steps here must leave position and counter alone.
    obj->transform().setPosition({-3599.99f, content::kRideHeight, 2});
    GameObject* building = w.create("Building");
    building->transform().setPosition({-3610, 5, 20});
    building->addComponent<destroyBuildings>();
    spawner->lastSpawnPos1 = {-3700, 0, 19};
    auto shifts = WorldFigures::origin_shifts;
    float score = Manager::scorePoints;
    w.step(kStep);
    w.step(kStep);
    EXPECT_EQ(obj->transform().position().x, -3599.99f);
    EXPECT_EQ(WorldFigures::origin_shifts, shifts);

    // Exactly -3600 already triggers the shift, so the limit is inclusive.
    obj->transform().setPosition({-3600, content::kRideHeight, 2});
    w.step(kStep);
    EXPECT_NEAR(obj->transform().position().x, 0.0f, 1e-3f);
    EXPECT_EQ(WorldFigures::origin_shifts, shifts + 1);
    EXPECT_NEAR(playerPosition::Instance->playerPosXstatic, 0.0f, 1e-3f);
    // The scenery keeps its place ahead of the rider, and is not cleaned up as far behind.
    ASSERT_TRUE(building->alive());
    // Moved by the same 3600 as the bike: -3610 becomes -10, still ten units ahead.
    EXPECT_NEAR(building->transform().position().x, -10.0f, 0.1f);
    EXPECT_EQ(building->transform().position().z, 20.0f);
    // The spawner's marker goes to zero instead of moving along, which would have given -100.
    EXPECT_TRUE(approx(spawner->lastSpawnPos1, kZero));
    w.run(0.3f);  // the ride controller's reward for driving on
    EXPECT_EQ(Manager::scorePoints, score + 40);
    EXPECT_EQ(WorldFigures::origin_shifts, shifts + 1);
}

TEST_F(BikeTest, DemolitionRideNeverShiftsTheOrigin) {
    SettingsStore::setString(keys::Demolishion_Gameplay, keys::mark::Demolishion_Gameplay);
    makeBike();
    EXPECT_TRUE(bike->isDemolishionGamplay);
    rb->setKinematic(true);
    auto shifts = WorldFigures::origin_shifts;
    // The values lie at one, past two and past five multiples of 3600. The last is beyond the end
    // of the road, where only the kinematic body keeps the bike from falling.
    for (float x : {-3600.0f, -7300.0f, -20000.0f}) {
        obj->transform().setPosition({x, content::kRideHeight, 2});
        w.step(kStep);
        EXPECT_EQ(obj->transform().position().x, x);
    }
    EXPECT_EQ(WorldFigures::origin_shifts, shifts);
}

TEST_F(BikeTest, CrashIsReportedOnceAndTheRestorePutsTheBikeBackOnItsLane) {
    makeBike();
    EXPECT_TRUE(bike->stopCheckCrash);  // the first frame armed it
    bike->accelFwd = 1;
    w.run(3.0f);
    obj->transform().setPosition({-120, 1, 5});
    int crashes = Manager::run.crashes;
    bike->crash = true;
    w.step(kStep);
    // Read one step after the crash, since the bike is still moving at speed when it is flagged.
    float crashX = obj->transform().position().x;
    w.run(1.0f);
    // crash stays true for the whole second, yet the count rises by one: the first report clears
    // stopCheckCrash, and only the restore sets it again.
    EXPECT_EQ(Manager::run.crashes, crashes + 1);
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_EQ(bike->accelFwd, 0.0f);  // the ride controller released the controls
    EXPECT_FALSE(bike->stopCheckCrash);
    EXPECT_NEAR(bike->myPositionBikeX, crashX, 1.0f);
    EXPECT_TRUE(moveroad::Instance->userCrash);
    EXPECT_TRUE(playerPosition::Instance->userCrashPP);
    EXPECT_FALSE(bike->startCamRestart);
    // With the constraints gone the body can tumble. The riding wheel collider is off and the
    // collider on the visible wheel takes its place; the restore swaps them back.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
    EXPECT_FALSE(rear().enabled());
    EXPECT_TRUE(bike->wheels[1].wheel->getComponent<Collider>()->enabled());

    // Clearing the flag is what starts the restore, and one step must complete it. The pose is
    // compared with small tolerances because physics runs in that step as well.
    bike->crash = false;
    w.step(kStep);
    Vec3 p = obj->transform().position();
    EXPECT_NEAR(p.x, bike->myPositionBikeX, 0.1f);
    EXPECT_NEAR(p.y, bike->myPositionBike.y, 0.1f);
    EXPECT_NEAR(p.z, bike->myPositionBike.z, 0.1f);
    EXPECT_LT(angle(obj->transform().rotation(), bike->myRotationBike), 2.0f);
    EXPECT_TRUE(bike->stopCheckCrash);
    EXPECT_FALSE(moveroad::Instance->userCrash);
    EXPECT_TRUE(rear().enabled());
    EXPECT_FALSE(bike->wheels[1].wheel->getComponent<Collider>()->enabled());
}

TEST_F(BikeTest, TheEngineClimbsThroughTheGearsAndDiesAwayAtACrash) {
    makeBike();
    AudioSource* idle = bike->bikeSounds.IdleEngine.get();
    AudioSource* high = bike->bikeSounds.HighEngine.get();
    ASSERT_TRUE(idle && high);
    // Full throttle from a standstill: through the long top gears the note keeps climbing
    // (by the rpm alone it fell back after the shift to fifth).
    bike->accelFwd = 1;
    const float at[] = {100, 140, 180};
    float note[3] = {0, 0, 0};
    // Gives up after 30 s of game time. The pitch is sampled in the first step that reaches each
    // speed, and at most one sample is taken per step.
    for (int i = 0, next = 0; i < 30 * 50 && next < 3; ++i) {
        w.step(kStep);
        if (bike->speed >= at[next]) note[next++] = high->pitch();
    }
    // A speed that was never reached leaves its entry at 0, so this stops the test before the
    // comparisons use an empty sample.
    ASSERT_GT(note[2], 0) << "reached 180";
    EXPECT_GT(note[1], note[0] + 0.05f) << "140 over 100";
    EXPECT_GT(note[2], note[1] + 0.05f) << "180 over 140";

    // Off the bike: about a second to silence, and silent while the end panel is up.
    bike->crash = true;
    w.run(1.5f);
    ASSERT_TRUE(Manager::gameOver);
    // The sum over all three engine sources, so that one fading into another does not pass for
    // silence.
    EXPECT_LT(idle->volume() + high->volume() + bike->bikeSounds.LowEngine->volume(), 0.1f);
    w.run(5.0f);
    EXPECT_LT(idle->volume() + high->volume() + bike->bikeSounds.LowEngine->volume(), 0.01f);
}

TEST_F(BikeTest, ControlCallsFromOtherParts) {
    makeBike();
    bike->accelFwd = 1;
    bike->accelBack = -1;
    bike->steerAmount = 1;
    bike->shift = true;
    bike->brake = true;
    bike->StopPointEventsWhenCrash();
    // Checked without a step in between: the call itself must clear the inputs.
    EXPECT_EQ(bike->accelFwd, 0.0f);
    EXPECT_EQ(bike->accelBack, 0.0f);
    EXPECT_EQ(bike->steerAmount, 0.0f);
    EXPECT_FALSE(bike->shift);
    EXPECT_FALSE(bike->brake);
    bike->accelFwd = 1;
    // A second of throttle gives accel a value for AccelZero() to clear. Unlike the call above,
    // AccelZero() leaves the brake on.
    w.run(1.0f);
    bike->AccelZero();
    EXPECT_EQ(bike->accel, 0.0f);
    EXPECT_EQ(bike->accelFwd, 0.0f);
    EXPECT_TRUE(bike->brake);
}

}  // namespace
