// BikeLab as a player gets it in a window (no bot): the ride camera's on-screen controls ride
// the real bike, and the speedometer and gear show what it does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bike/BikeControl.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace camtest {
namespace {

using namespace ls;

// Starts the lab through the same app calls as the game and rides it by touch alone. If the scene
// fails to start, the assertion ends SetUp and the test body does not run.
class BikeLabRig : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        dir = std::filesystem::temp_directory_path() / ("camlab-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        app::Config cfg;
        cfg.scene = "BikeLab";
        cfg.dataDir = dir.string();  // windowed, no bot: the lab's own script stays off
        app::prepare(cfg, world);
        ASSERT_TRUE(app::startFirstScene(world, cfg));
        run(1);
        bike = world.find("Motorbike2")->getComponent<BikeControl>();
    }
    void TearDown() override {
        // Input state is shared beyond this world, so a finger still down would carry over into
        // the next test.
        input::reset();
        std::filesystem::remove_all(dir);
    }
    void run(float seconds) {
        // Adding a half rounds to the nearest frame: 1.5 seconds become 90 steps of a sixtieth.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) world.step(1.0f / 60);
    }
    // Touches the middle of the named control and returns the finger's id. The finger stays down
    // until that id is passed to simulateTouchUp, which is how gas and steering can be held
    // together.
    int press(const std::string& button) {
        Rect s = world.find(button)->getComponent<ui::RectTransform>()->screenRect();
        return input::simulateTouchDown({s.x + s.w / 2, s.y + s.h / 2});
    }
    std::string text(const std::string& name) {
        return world.find(name)->getComponent<ui::Text>()->text;
    }

    std::filesystem::path dir;
    World world;
    BikeControl* bike = nullptr;
};

TEST_F(BikeLabRig, FingersOnThePedalsAndArrowsRideTheBikeAndTheSpeedometerFollows) {
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(text("BikeSpeedometer"), "0\nKM/H");
    const float startX = bike->transform().position().x;

    const int gas = press("ButtonGas");
    run(4);
    EXPECT_GT(bike->speed, 40);
    EXPECT_LT(bike->transform().position().x, startX - 20);  // ahead along the road
    // The display cuts off the fraction, so 87.9 shows as 87.
    EXPECT_EQ(text("BikeSpeedometer"), std::to_string(int(bike->speed)) + "\nKM/H");
    EXPECT_NE(text("BikeSpeedometer_Shift"), "N");
    EXPECT_GE(bike->currentGear, 2);

    const float z = bike->transform().position().z;
    const int left = press("ButtonLeft");
    run(1);
    EXPECT_LT(bike->steer, -0.5f);
    EXPECT_NE(bike->transform().position().z, z);
    input::simulateTouchUp(left);
    input::simulateTouchUp(gas);

    // Both fingers are up by now, so the loss of speed is measured with the throttle released.
    const float fast = bike->speed;
    const int brake = press("ButtonBrake");
    run(1.5f);
    EXPECT_LT(bike->speed, fast - 15);
    input::simulateTouchUp(brake);
}

}  // namespace
}  // namespace camtest
