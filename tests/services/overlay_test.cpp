#include <gtest/gtest.h>

#include <vector>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "services/AdShow.h"
#include "services/ClientIdeMessage.h"
#include "services/StandInAdOverlay.h"

using namespace ls;

namespace {

constexpr float kFrame = 1.0f / 60;

// A world as the windowed game has it: UI, input, the run's receiver and the overlay as the
// stand-in's presenters. No window: the UI keeps its state without drawing.
class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        device::setScreen(1280, 720, 96);
        host::reset();
        input::reset();
        input::install(world);
        ui::install(world);
        resetClassState();
        world.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        world.registerScene("Garage", 0, [](World& w) { w.create("Garage"); });
        world.loadSceneNow("Garage");
        // Under this policy the overlay's countdown or its close button decides the answer.
        host::setVideoPolicy(host::VideoPolicy::Interactive);
        overlay = StandInAdOverlay::install(world);
    }
    void TearDown() override {
        // gtest calls this before the fixture's members are destroyed, so the world is still alive
        // for both uninstalls.
        ui::uninstall(world);
        input::uninstall(world);
        input::reset();
        host::reset();
    }
    // Frames of the app for this much real time; the SDK's answers arrive at each frame's end.
    void run(float realSeconds) {
        // The small slack absorbs rounding in the summed float, so run(kFrame) is exactly one step
        // and run(2 * kFrame) two.
        for (float t = 0; t < realSeconds - 1e-4f; t += kFrame) {
            world.step(kFrame);
            host::pump();
        }
    }
    void askVideo() {
        // Each reply is appended, so an empty list means no answer yet and a second entry would
        // betray a double answer.
        AdShow::AdVideo(AdShow::kVideoUnlockCar, [this](bool ok) { answers.push_back(ok); });
    }
    Vec2 centreOf(Component* c) {
        Rect r = c->gameObject().getComponent<ui::RectTransform>()->screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    World world;
    // Not owned: the object lives in the world, and the pointer dangles once a test destroys it.
    StandInAdOverlay* overlay = nullptr;
    std::vector<bool> answers;
};

}  // namespace

TEST_F(Overlay, VideoCountsDownInRealTimeWhileThePauseHoldsAndGrants) {
    world.time().timeScale = 0;
    askVideo();
    run(kFrame);
    ASSERT_TRUE(overlay->videoShowing());
    // Seconds are rounded up: one frame in, about 4.98 remain and read as 5.
    EXPECT_EQ(overlay->secondsLeft(), 5);
    // The advert covers the game: a tap anywhere lands on it.
    auto* sys = ui::system(world);
    ASSERT_NE(sys->raycast({20, 20}), nullptr);
    EXPECT_EQ(sys->raycast({20, 20})->gameObject().name, "Video");

    run(2.5f);
    // About 2.52 seconds have passed, so 2.48 remain and read as 3.
    EXPECT_EQ(overlay->secondsLeft(), 3);
    world.loadSceneNow("Garage");  // a load while it plays changes nothing
    // This reaches about 4.92 seconds, just short of the end; the 0.2 below carries it past five.
    run(2.4f);
    EXPECT_TRUE(answers.empty()) << "answered before the countdown ended";
    EXPECT_TRUE(overlay->videoShowing());

    run(0.2f);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(overlay->videoShowing());
    EXPECT_EQ(world.time().timeScale, 0.0f) << "the caller's pause is the caller's";
    // Game time never moved, so the countdown cannot have run on it.
    EXPECT_EQ(world.time().time, 0.0);
    EXPECT_EQ(sys->raycast({20, 20}), nullptr);
}

TEST_F(Overlay, ClosingThroughTheButtonRefusesAndHides) {
    world.time().timeScale = 0;  // a paused game still takes the tap
    askVideo();
    run(1.0f);
    ui::Button* close = overlay->closeButton();
    ASSERT_NE(close, nullptr);
    int finger = input::simulateTouchDown(centreOf(close));
    // Frames between press and release let the UI see the finger down before it lifts.
    run(2 * kFrame);
    input::simulateTouchUp(finger);
    run(2 * kFrame);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(overlay->videoShowing());
    // Longer than a whole countdown, so a timer left running by the closed video would show up as
    // a second answer.
    run(6.0f);
    EXPECT_EQ(answers.size(), 1u) << "the closed video answered again";

    // The next request plays a fresh advert with the whole countdown.
    askVideo();
    run(kFrame);
    EXPECT_EQ(overlay->secondsLeft(), 5);
    run(5.1f);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(Overlay, SecondRequestJoinsThePlayingVideo) {
    // Both passes use one overlay, so the second also shows that a finished video leaves it ready
    // for another.
    for (bool watch : {true, false}) {
        std::vector<int> heard;
        // The number tells which request was answered and the sign whether it was granted. The
        // callbacks hold a reference to this pass's list, so the video must end before the pass
        // does.
        overlay->playVideo([&](bool ok) { heard.push_back(ok ? 1 : -1); });
        run(2.0f);
        overlay->playVideo([&](bool ok) { heard.push_back(ok ? 2 : -2); });
        EXPECT_EQ(overlay->secondsLeft(), 3) << "the countdown restarted";
        if (watch) {
            run(3.1f);  // five seconds after the first request
            EXPECT_EQ(heard, (std::vector<int>{1, 2}));
        } else {
            // No frame runs before the check: closing answers every waiting request within the
            // call, in the order they asked.
            overlay->closeVideo();
            EXPECT_EQ(heard, (std::vector<int>{-1, -2}));
        }
        EXPECT_FALSE(overlay->videoShowing());
    }
}

TEST_F(Overlay, ToastShowsForItsTimeAndANewOneStartsAfresh) {
    AdShow::AdAlert("看完视频才有奖励", "Watch the whole video for the reward");
    ASSERT_TRUE(overlay->toastShowing());
    EXPECT_EQ(overlay->toastText(), "Watch the whole video for the reward");
    auto* panel = world.find("Toast");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ui::system(world)->raycast(centreOf(panel->getComponent<ui::Image>())), nullptr)
        << "a toast must not block taps";

    world.time().timeScale = 0;
    run(2.0f);
    AdShow::AdAlert("再试一次", "Try again");
    // Four seconds after the first toast but only two after the second. The 0.6 below makes it
    // 2.6, by when the second must be gone.
    run(2.0f);
    EXPECT_TRUE(overlay->toastShowing()) << "the second toast ended with the first one's time";
    EXPECT_EQ(overlay->toastText(), "Try again");
    run(0.6f);
    EXPECT_FALSE(overlay->toastShowing());
}

TEST_F(Overlay, DestroyedOverlayRefusesItsVideoAndStepsAside) {
    askVideo();
    run(1.0f);
    // One second into the countdown, so the refusal can only come from the destruction.
    world.destroy(&overlay->gameObject());
    run(2 * kFrame);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // With no presenter left the stand-in answers at once by itself.
    askVideo();
    // Two frames are far too few for a countdown, so a grant here did not come from an advert.
    run(2 * kFrame);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    AdShow::AdAlert("好", "Fine");
    EXPECT_EQ(host::lastToast(), "Fine");
}

// Start-up: a window shows the advert unless --sdk forces an answer; headless never waits.
TEST(OverlayAtStartUp, PolicyAndOverlayFollowTheRunKind) {
    log::setQuiet(true);
    // The option changes the policy only; the overlay depends on headless alone. A window with
    // "grant" therefore still has its overlay, though the policy is Grant.
    const struct {
        bool headless;
        const char* sdk;
        host::VideoPolicy policy;
        bool overlay;
    } cases[] = {
        {true, "", host::VideoPolicy::Grant, false},
        {true, "refuse", host::VideoPolicy::Refuse, false},
        {false, "", host::VideoPolicy::Interactive, true},
        {false, "grant", host::VideoPolicy::Grant, true},
    };
    for (const auto& c : cases) {
        // Host state outlives each world, so it is cleared lest one case's policy pass for the
        // next one's.
        host::reset();
        World world;
        app::Config cfg;
        cfg.headless = c.headless;
        cfg.options["sdk"] = c.sdk;
        cfg.dataDir = ::testing::TempDir() + "overlay_startup";
        app::prepare(cfg, world);
        EXPECT_EQ(host::videoPolicy(), c.policy) << c.headless << " '" << c.sdk << "'";
        EXPECT_EQ(world.findObjectOfType<StandInAdOverlay>() != nullptr, c.overlay)
            << c.headless << " '" << c.sdk << "'";
        audio::shutdown();
        ui::uninstall(world);
        input::uninstall(world);
        render::uninstall(world);
    }
    // The last case ran as a window; this leaves later tests in the same process a headless
    // device.
    device::setHeadless(true);
    host::reset();
}
