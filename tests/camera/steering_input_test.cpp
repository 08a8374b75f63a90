#include <string>

#include "ride/Keys.h"
#include "road_fixture.h"

namespace camtest {
namespace {

TEST_F(RoadRide, BothPedalsHeldUseTheThrottle) {
    load();
    ASSERT_EQ(bike->controlMode, ControlMode::touch);
    run(1);  // settled on its wheels
    camera->BikeAccelForward(0.8f);
    run(2);
    const float alone = bike->speed;
    ASSERT_GT(alone, 10);

    camera->BikeAccelBack(-1);
    run(1);
    EXPECT_EQ(bike->accel, 0.8f);
    EXPECT_GT(bike->speed, alone);                  // still gaining: the brake is ignored
    EXPECT_LT(bike->transform().position().x, -5);  // rode ahead, toward -x

    camera->BikeAccelForward(0);
    const float held = bike->speed;
    run(0.5f);
    EXPECT_EQ(bike->accel, -1);  // throttle released: the held brake takes over
    EXPECT_LT(bike->speed, held);
}

TEST_F(RoadRide, TiltSteersNothingAtAStandstillAndMoreTheFasterTheBikeGoes) {
    SettingsStore::setString(keys::Steer_Tilt, keys::mark::Steer_Tilt);
    load();
    ASSERT_EQ(bike->controlMode, ControlMode::tilt);
    input::setAcceleration({0.6f, -0.8f, 0});
    run(1);
    // Standing on its wheels the body still settles by a hair, hence the small margin.
    EXPECT_LT(bike->speed, 1);
    EXPECT_NEAR(bike->steerAmount, 0, 0.01f);
    EXPECT_NEAR(bike->steer, 0, 0.01f);
    camera->BikeSteer(1);  // the arrows' target is overwritten by the tilt each step
    run(0.1f);
    EXPECT_NEAR(bike->steer, 0, 0.01f);

    // Under way the same tilt gives a target of x * speed * physics step.
    input::setAcceleration({0, -1, 0});
    camera->BikeAccelForward(1);
    run(3);
    ASSERT_GT(bike->speed, 20);
    input::setAcceleration({0.3f, -0.95f, 0});
    run(kStep);
    EXPECT_NEAR(bike->steerAmount, 0.3f * bike->speed * Time::fixedDeltaTime(), 0.005f);
    EXPECT_GT(bike->steer, 0);
    input::clearAcceleration();
}

class CrashClearsPedals : public RoadRide, public ::testing::WithParamInterface<const char*> {};

TEST_P(CrashClearsPedals, UntilPressedAgain) {
    const bool tilt = std::string(GetParam()) == keys::Steer_Tilt;
    SettingsStore::setString(GetParam(), tilt ? keys::mark::Steer_Tilt : keys::mark::Steer_Arrows);
    load();
    ASSERT_EQ(bike->controlMode, tilt ? ControlMode::tilt : ControlMode::touch);
    run(1);
    camera->BikeAccelForward(1);
    camera->BikeSteer(-1);
    run(2);
    ASSERT_GT(bike->speed, 5);
    camera->BikeAccelBack(-1);
    camera->BikeShift(true);
    camera->BikeHandBrake(true);

    bike->crash = true;  // as the crash probe declares it
    run(kStep);
    ASSERT_TRUE(Manager::gameOver);
    EXPECT_EQ(bike->accelFwd, 0);
    EXPECT_EQ(bike->accelBack, 0);
    EXPECT_EQ(bike->steerAmount, 0);
    EXPECT_FALSE(bike->shift);
    EXPECT_FALSE(bike->brake);

    // Put back on the road (as a continued ride does), nothing held: no drive.
    bike->crash = false;
    Manager::gameOver = false;
    run(1);
    EXPECT_EQ(bike->accel, 0);
    if (!tilt) {
        EXPECT_EQ(bike->steer, 0);
    }
    camera->BikeAccelForward(1);
    run(kStep);
    EXPECT_EQ(bike->accel, 1);
}

INSTANTIATE_TEST_SUITE_P(TouchAndTilt, CrashClearsPedals,
                         ::testing::Values(keys::Steer_Arrows, keys::Steer_Tilt));

}  // namespace
}  // namespace camtest
