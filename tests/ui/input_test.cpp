/*
 * Feeds simulated keys, touches, mouse and tilt into the input layer and checks what a behaviour
 * reads from it in its Update. The usual path is to simulate an event, step the world through
 * frame(), and look at the snapshot the Probe took during that step. Key edges and touch phases
 * advance with those steps, so the order of events and frames is part of what is tested. The input
 * state is global, which is why it is reset both before and after a test.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "platform/scene.h"

using namespace ls;
using namespace ls::input;

namespace {

// What a behaviour sees of the input in each frame.
struct Seen {
    bool down, held, up;
    float axis, raw;
    int touches;
    TouchPhase phase;
    int finger;
    Vec2 delta;
    bool ptrDown, ptrHeld, ptrUp;
    bool jump;
    float tilt;
    // When the frame began: Time::time() less the frame's length. This is the value to compare
    // with the times in a script.
    double time;
};

class Probe : public Behaviour {
public:
    Key key = Key::Escape;
    std::vector<Seen> frames;
    void Update() override {
        // The values are matched to the fields of Seen by position, so a field moved or added
        // there has to change here too. Canceled and -1 stand when there is no touch.
        Seen s{getKeyDown(key),
               getKey(key),
               getKeyUp(key),
               getAxis("Horizontal"),
               getAxisRaw("Horizontal"),
               touchCount(),
               TouchPhase::Canceled,
               -1,
               {0, 0},
               getMouseButtonDown(0),
               getMouseButton(0),
               getMouseButtonUp(0),
               getButton("Jump"),
               acceleration().x,
               Time::time() - Time::deltaTime()};
        // touch(0) is read only when a touch exists; otherwise there is no entry to ask for.
        if (touchCount() > 0) {
            s.phase = touch(0).phase;
            s.finger = touch(0).fingerId;
            s.delta = touch(0).deltaPosition;
        }
        frames.push_back(s);
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        input::reset();
        input::install(world);
        probe = world.create("probe")->addComponent<Probe>();
    }
    // The world is a member and outlives this call, so input can still detach itself from it.
    void TearDown() override {
        input::uninstall(world);
        input::reset();
    }
    // The reference points into the probe's vector, and the next step may reallocate it. Callers
    // that keep a result across frames take a copy of the Seen.
    const Seen& frame(float dt = 0.1f) {
        world.step(dt);
        return probe->frames.back();
    }
    World world;
    Probe* probe = nullptr;
};

}  // namespace

TEST_F(InputTest, KeyEdgesLastExactlyOneFrame) {
    simulateKey(Key::Escape, true);
    const Seen a = frame();
    EXPECT_TRUE(a.down && a.held && !a.up);
    const Seen b = frame();
    EXPECT_TRUE(!b.down && b.held && !b.up);
    simulateKey(Key::Escape, false);
    const Seen c = frame();
    EXPECT_TRUE(!c.down && !c.held && c.up);
    const Seen d = frame();
    EXPECT_TRUE(!d.down && !d.held && !d.up);

    // Pressed and released between two frames: both edges in one frame, never held.
    simulateKey(Key::Escape, true);
    simulateKey(Key::Escape, false);
    const Seen e = frame();
    EXPECT_TRUE(e.down && !e.held && e.up);
    EXPECT_FALSE(frame().up);
}

TEST_F(InputTest, HorizontalAxisEasesSnapsThroughZeroAndFallsBack) {
    probe->key = Key::RightArrow;
    simulateKey(Key::RightArrow, true);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(frame(0.1f).axis);
    // The axis gains 3 per second, so 0.1 s adds 0.3. The fourth step would give 1.2 and is held
    // at 1.
    EXPECT_NEAR(seen[0], 0.3f, 1e-4);
    EXPECT_NEAR(seen[1], 0.6f, 1e-4);
    EXPECT_NEAR(seen[3], 1.0f, 1e-4);
    EXPECT_EQ(probe->frames.back().raw, 1.0f);

    // Reversing jumps to zero first, then eases the other way.
    simulateKey(Key::RightArrow, false);
    simulateKey(Key::A, true);
    // From 1 the axis drops to 0 and moves 0.3 the other way within the same frame. Without the
    // jump it would read 0.7.
    EXPECT_NEAR(frame(0.1f).axis, -0.3f, 1e-4);
    EXPECT_EQ(probe->frames.back().raw, -1.0f);
    // Both directions held cancel out; released, the axis falls back to rest.
    simulateKey(Key::D, true);
    EXPECT_EQ(frame(0.1f).raw, 0.0f);
    simulateKey(Key::A, false);
    simulateKey(Key::D, false);
    frame(0.1f);
    EXPECT_EQ(frame(0.1f).axis, 0.0f);
}

TEST_F(InputTest, TouchPhasesIdsAndThePrimaryPointer) {
    int f0 = simulateTouchDown({100, 50});
    Seen s = frame();
    EXPECT_EQ(f0, 0);
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.phase, TouchPhase::Began);
    EXPECT_TRUE(s.ptrDown && s.ptrHeld);
    EXPECT_EQ(frame().phase, TouchPhase::Stationary);

    simulateTouchMove(f0, {130, 60});
    s = frame();
    EXPECT_EQ(s.phase, TouchPhase::Moved);
    // The delta is the movement since the last frame: 130 - 100 and 60 - 50.
    EXPECT_EQ(s.delta, Vec2(30, 10));
    EXPECT_EQ(mousePosition(), Vec2(130, 60));

    int f1 = simulateTouchDown({500, 500});
    EXPECT_EQ(f1, 1);
    simulateTouchUp(f0);
    s = frame();
    // A lifted finger is still listed for the one frame that reports Ended, so the count falls to
    // 1 only in the frame after.
    EXPECT_EQ(s.touches, 2);
    EXPECT_EQ(s.phase, TouchPhase::Ended);
    EXPECT_FALSE(s.ptrUp) << "the second finger still holds the primary pointer";
    s = frame();
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.finger, 1);
    EXPECT_EQ(simulateTouchDown({1, 1}), 0) << "the lowest free id is reused";

    // A tap shorter than a frame still shows Began, then Ended.
    input::reset();
    int tap = simulateTouchDown({10, 10});
    simulateTouchUp(tap);
    s = frame();
    EXPECT_EQ(s.phase, TouchPhase::Began);
    // The pointer reports both edges in the first frame, while the touch keeps its Ended for the
    // second.
    EXPECT_TRUE(s.ptrDown && s.ptrUp && !s.ptrHeld);
    EXPECT_EQ(frame().phase, TouchPhase::Ended);
    EXPECT_EQ(frame().touches, 0);

    // The mouse's left button is a touch as well.
    simulateMouse({40, 40}, true);
    s = frame();
    EXPECT_EQ(s.touches, 1);
    EXPECT_TRUE(s.ptrDown);
    simulateMouse({40, 40}, false);
    EXPECT_TRUE(frame().ptrUp);
}

TEST_F(InputTest, ScriptPlaysOnGameOrRealTime) {
    script().press(0.5f, Key::Space).release(1.0f, Key::Space);
    script().touchDown(0.0f, {200, 100}).touchUp(0.2f);
    script().tilt(0.3f, 0.5f).tiltClear(0.6f);
    script().start(Clock::Game);
    world.run(1.5f, 0.05f);
    double jumpStart = -1, jumpEnd = -1;
    for (const Seen& s : probe->frames) {
        // Finds the first frame with the button held and then the first one without it, so the two
        // times are the starts of those frames.
        if (s.jump && jumpStart < 0) jumpStart = s.time;
        if (!s.jump && jumpStart >= 0 && jumpEnd < 0) jumpEnd = s.time;
    }
    EXPECT_NEAR(jumpStart, 0.5, 1e-3) << "the first frame that begins at or after 0.5 s";
    EXPECT_NEAR(jumpEnd, 1.0, 1e-3);
    EXPECT_EQ(probe->frames[0].touches, 1);
    EXPECT_EQ(probe->frames[0].phase, TouchPhase::Began);
    // Frames last 0.05 s, so frame 7 begins at 0.35 and frame 13 at 0.65. Each is one frame later
    // than its cue at 0.3 or 0.6, which keeps rounding from deciding the result.
    EXPECT_NEAR(probe->frames[7].tilt, 0.5f, 1e-5);
    EXPECT_NEAR(probe->frames[13].tilt, 0.0f, 1e-5);
    EXPECT_TRUE(script().done());

    // Paused: the game clock stands still and so does a game-time script; a real-time one runs.
    script().clear();
    Time::setTimeScale(0);
    script().press(0.1f, Key::Escape).start(Clock::Game);
    // Five steps make 0.25 s, well past the cue at 0.1, so the key stays up only because the game
    // clock is stopped.
    for (int i = 0; i < 5; ++i) frame(0.05f);
    EXPECT_FALSE(getKey(Key::Escape));
    script().clear();
    script().press(0.1f, Key::Escape).start(Clock::Real);
    for (int i = 0; i < 5; ++i) frame(0.05f);
    EXPECT_TRUE(getKey(Key::Escape));
}

TEST_F(InputTest, TiltFallsBackToKeysAndAnOverrideWins) {
    EXPECT_EQ(acceleration(), Vec3(0, -1, 0));
    simulateKey(Key::D, true);
    const Seen s = frame(0.1f);
    // The emulated tilt follows the eased horizontal axis, which reaches 0.3 after 0.1 s.
    EXPECT_NEAR(s.tilt, 0.3f, 1e-4);
    EXPECT_NEAR(glm::length(acceleration()), 1.0f, 1e-4);
    setAcceleration({-0.4f, -0.9f, 0});
    EXPECT_NEAR(frame().tilt, -0.4f, 1e-6);
    clearAcceleration();
    // D has been held all along, so once the override is gone the tilt comes from the key again
    // and has eased beyond its first 0.3.
    EXPECT_GT(frame().tilt, 0.3f);
}

TEST_F(InputTest, UnknownAxisNamesLogOnceAndReadZero) {
    log::clear();
    EXPECT_EQ(getAxis("Throttle"), 0.0f);
    EXPECT_FALSE(getButton("Throttle"));
    EXPECT_TRUE(log::contains("unknown axis or button \"Throttle\""));
    // The first two calls have already reported the name, so asking once more must add no line.
    int lines = int(log::recent().size());
    getAxis("Throttle");
    EXPECT_EQ(int(log::recent().size()), lines);
}
