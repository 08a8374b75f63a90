// Input actions over keys: bindings, the capture that blanks them, names that round-trip.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace ls;
using namespace ls::input;

namespace {

// Registered actions live outside the fixture, so SetUp copies them before replacing the list and
// TearDown hands the copy back. Each test starts with "go" on W and Up, and with "none" bound to
// nothing.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        saved = actions();
        reset();
        install(world);
        Binding go;
        go.keys[0] = Key::W, go.keys[1] = Key::UpArrow;
        registerActions({{"go", go}, {"none", {}}});
    }
    void TearDown() override {
        uninstall(world);
        registerActions(saved);
        reset();
    }
    void frame() { world.step(1 / 60.f); }
    World world;
    std::vector<Action> saved;
};

TEST_F(ActionsTest, BoundKeysDriveAnActionAndARebindAppliesAtOnce) {
    simulateKey(Key::UpArrow, true);
    // The press counts at once, before any step. The step in frame() then ends the down edge and
    // leaves only the held state.
    EXPECT_TRUE(actionDown("go"));
    EXPECT_EQ(actionAmount("go"), 1);
    frame();
    EXPECT_TRUE(actionHeld("go"));
    EXPECT_FALSE(actionDown("go"));

    Binding j;
    j.keys[0] = Key::J;
    setBinding("go", j);
    // Up is still physically down here. The action is judged by its present binding, so moving it
    // to J drops the hold without a key event.
    EXPECT_FALSE(actionHeld("go")) << "Up is no longer bound";
    simulateKey(Key::J, true);
    EXPECT_TRUE(actionHeld("go"));
    simulateKey(Key::J, false);
    EXPECT_TRUE(actionUp("go"));
    simulateKey(Key::UpArrow, false);
    resetBindings();
    // resetBindings goes back to what registerActions was given, which undoes the setBinding call
    // above.
    EXPECT_EQ(binding("go").keys[1], Key::UpArrow);
    EXPECT_FALSE(actionHeld("none"));
    EXPECT_FALSE(actionHeld("unknown"));
    EXPECT_TRUE(log::contains("no action \"unknown\""));
}

TEST_F(ActionsTest, ACaptureBlanksActionsUntilItsKeysAreLetGo) {
    beginCapture();
    simulateKey(Key::W, true);
    EXPECT_EQ(firstPressThisFrame().key, Key::W);
    EXPECT_FALSE(actionDown("go")) << "the key being captured does nothing else";
    endCapture();
    frame();
    // endCapture only asks for the end. The capture lasts while a key pressed during it is down,
    // otherwise W would start "go" as soon as the binding screen closed.
    EXPECT_TRUE(capturing()) << "W is still held";
    EXPECT_FALSE(actionHeld("go"));
    simulateKey(Key::W, false);
    EXPECT_FALSE(actionUp("go")) << "its release is swallowed too";
    // The release and the end of the capture fall on different sides of this step, so the up edge
    // is never seen by an action. The next press is an ordinary one.
    frame();
    EXPECT_FALSE(capturing());
    simulateKey(Key::W, true);
    EXPECT_TRUE(actionDown("go"));
}

TEST(KeyNames, RoundTripThroughSdlNamesAndRefuseStrangers) {
    for (Key k : {Key::A, Key::J, Key::Alpha7, Key::Space, Key::LeftArrow, Key::LeftShift,
                  Key::Escape, Key::F11, Key::Return, Key::PageDown})
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    EXPECT_EQ(keyName(Key::LeftArrow), "Left");
    EXPECT_EQ(keyName(Key::LeftShift), "Left Shift");
    EXPECT_EQ(keyFromName("NoSuchKey"), Key::None);
    EXPECT_EQ(keyFromName(""), Key::None);
    // Starting at 1 and stopping before Count walks each control between them, so a new control
    // without a matching name fails here with its number.
    for (int c = 1; c < int(PadControl::Count); ++c)
        EXPECT_EQ(padControlFromName(padControlName(PadControl(c))), PadControl(c)) << c;
    EXPECT_EQ(padControlFromName("leftx"), PadControl::None);
    EXPECT_EQ(padControlLabel(PadControl::RightTrigger), "RT") << "no pad: the Xbox layout";
}

}  // namespace
