// The SDL side of input, with events SDL itself produces: a virtual gamepad, and keyboard and
// mouse events as the window would deliver them.
#include "platform/input/sdl_feed.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"

using namespace ls;
using namespace ls::input;

namespace {

// Sets up input before SDL's devices are opened, and closes the devices before SDL_Quit, while SDL
// can still take the calls. Tests reach the input code in two ways: pump() for events SDL queues
// itself, feed() for events built by hand.
class SdlFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        device::setScreen(1280, 720, 96);
        input::reset();
        input::install(world);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        openDevices();
    }
    void TearDown() override {
        closeDevices();
        SDL_Quit();
        input::uninstall(world);
        input::reset();
    }
    // Drains the whole SDL queue. Changes to a virtual pad reach the input code only through here,
    // so a test must pump after setting an axis or button and before checking it.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) feedSdlEvent(&e);
    }
    // Skips SDL's queue, so the event takes effect before the next line. Taking it by value lets a
    // test pass a temporary.
    static void feed(SDL_Event e) { feedSdlEvent(&e); }
    World world;
};

// Everything but the type and the key symbol stays zero, including the repeat flag and the
// scancode, so these presses are recognised by their symbol alone.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

}  // namespace

TEST_F(SdlFeedTest, KeysMapToOurCodesAndTheBackKeyIsEscape) {
    feed(keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    feed(keyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    feed(keyEvent(SDL_KEYDOWN, SDLK_w));
    EXPECT_TRUE(getKey(Key::LeftArrow));
    EXPECT_TRUE(getKeyDown(Key::Escape));
    EXPECT_EQ(int(Key::Escape), 27);
    EXPECT_TRUE(getKey(Key::W));
    // Left alone pulls the raw axis to -1. W is also down but has no part in the horizontal axis.
    EXPECT_EQ(getAxisRaw("Horizontal"), -1);
    // Ends the down edge of the first Back press. Without this step the check after the repeat
    // would still see that press and prove nothing.
    world.step(0.1f);
    SDL_Event repeat = keyEvent(SDL_KEYDOWN, SDLK_AC_BACK);
    repeat.key.repeat = 1;
    feed(repeat);
    EXPECT_FALSE(getKeyDown(Key::Escape)) << "auto-repeat is no new press";
    // Losing focus lets go of everything, so no key sticks.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feed(focus);
    EXPECT_FALSE(getKey(Key::LeftArrow));
    // The loss of focus gives a proper up edge in the same frame, so code waiting for a release
    // gets one although no key-up event came.
    EXPECT_TRUE(getKeyUp(Key::W));
}

TEST_F(SdlFeedTest, MouseIsTheFirstTouchWithYUp) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 20;  // near the top of the window
    feed(down);
    ASSERT_EQ(touchCount(), 1);
    // A mouse position names a pixel, and its centre is used: x is 100 + 0.5. The window counts y
    // from the top and touches count from the bottom, so y is 720 - 20.5 = 699.5.
    EXPECT_NEAR(touch(0).position.x, 100.5f, 1e-3);
    EXPECT_NEAR(touch(0).position.y, 720 - 20.5f, 1e-3);
    EXPECT_TRUE(getMouseButtonDown(0));
    // A touch screen's emulated mouse is dropped: its fingers come on their own.
    SDL_Event emulated = down;
    emulated.button.which = SDL_TOUCH_MOUSEID;
    // The left button is already down from the first event, so the emulated one uses the right
    // button, whose state would show if the event got through.
    emulated.button.button = SDL_BUTTON_RIGHT;
    feed(emulated);
    EXPECT_FALSE(getMouseButton(1));
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    feed(finger);
    // The mouse still holds touch 0, so the finger comes second, with id 1. Finger coordinates are
    // shares of the window from the top: (1 - 0.25) * 720 = 540.
    ASSERT_EQ(touchCount(), 2);
    EXPECT_EQ(touch(1).fingerId, 1);
    EXPECT_NEAR(touch(1).position.y, 540, 1e-3);
}

TEST_F(SdlFeedTest, AVirtualGamepadSteersTiltsThrottlesAndJumps) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Attaching only queues a device event. The pad is opened and counted once that event has been
    // fed.
    pump();
    ASSERT_EQ(gamepadCount(), 1);
    // The test's own handle, used to move the virtual controls and closed again before the pad is
    // detached.
    SDL_Joystick* js = SDL_JoystickOpen(index);
    ASSERT_NE(js, nullptr);

    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    world.step(0.1f);
    // One step of 0.1 s is enough for the stick's full value, because a stick is not eased in. The
    // vertical axis, driven through the throttle key, is only required to pass 0.9.
    EXPECT_NEAR(getAxis("Horizontal"), 1.0f, 1e-3) << "a stick counts as it stands";
    EXPECT_NEAR(acceleration().x, 1.0f, 1e-3) << "the stick emulates tilt";
    EXPECT_TRUE(getKey(Key::UpArrow)) << "the right trigger is the throttle key";
    EXPECT_GT(getAxis("Vertical"), 0.9f);
    EXPECT_TRUE(getButton("Jump"));

    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // A virtual pad's trigger rests at the bottom of the raw axis range.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 0);
    pump();
    // The key and button edges are read before the step, which would clear the up edge. The axis
    // is read after it.
    EXPECT_FALSE(getKey(Key::UpArrow));
    EXPECT_TRUE(getButtonUp("Jump"));
    world.step(0.1f);
    EXPECT_EQ(getAxis("Horizontal"), 0.0f);

    SDL_JoystickClose(js);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(gamepadCount(), 0);
}

// Pads plugged in while the game runs: the first one used drives the actions, its menu keys do
// not count as keyboard keys, it rumbles, and when it leaves the next pad used takes over.
namespace {

// The device keeps a pointer to this struct as its user data, so a pad must stay at one address
// from attach to detach.
struct VirtualPad {
    int index = -1;
    SDL_Joystick* js = nullptr;
    int rumbles = 0;
    Uint16 low = 0;

    void attach() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        d.userdata = this;
        // SDL takes a plain C function pointer, so the lambda captures nothing and finds its pad
        // through the user data. Returning 0 reports success.
        d.Rumble = [](void* self, Uint16 lo, Uint16) {
            auto* p = static_cast<VirtualPad*>(self);
            ++p->rumbles;
            p->low = lo;
            return 0;
        };
        index = SDL_JoystickAttachVirtualEx(&d);
        // A failed ASSERT leaves only attach(), not the test that called it.
        ASSERT_GE(index, 0) << SDL_GetError();
        js = SDL_JoystickOpen(index);
        ASSERT_NE(js, nullptr);
    }
    // The index is the one noted at attach, and SDL may renumber devices when one leaves. The test
    // below detaches the pad attached last first, so the other's index still holds.
    void detach() {
        SDL_JoystickClose(js);
        SDL_JoystickDetachVirtual(index);
    }
};

}  // namespace

TEST_F(SdlFeedTest, TheFirstPadUsedDrivesTheActionsAndRumblesUntilItLeaves) {
    Binding steer;
    steer.pad = PadControl::LeftStickLeft;
    Binding hand;
    hand.keys[0] = Key::Space;
    hand.pad = PadControl::Y;
    const auto saved = actions();
    registerActions({{"left", steer}, {"hand", hand}});

    VirtualPad one, two;
    one.attach();
    two.attach();
    pump();
    ASSERT_EQ(gamepadCount(), 2);
    EXPECT_EQ(activePad(), -1) << "connecting is not using";
    // There is no active pad yet, so there is nothing to rumble and the call returns false.
    EXPECT_FALSE(rumble(1, 1, 100));

    SDL_JoystickSetVirtualButton(two.js, SDL_CONTROLLER_BUTTON_Y, 1);
    pump();
    EXPECT_TRUE(actionDown("hand")) << "the second pad pressed first and took over";
    EXPECT_FALSE(getKey(Key::Space)) << "Y holds no menu key";
    EXPECT_EQ(activePadName(), "Test pad");
    // Ends the down edge of "hand", so a new edge further down could only come from the first
    // pad's A.
    world.step(0.02f);
    SDL_JoystickSetVirtualButton(one.js, SDL_CONTROLLER_BUTTON_A, 1);  // A is Space for menus
    SDL_JoystickSetVirtualAxis(one.js, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    EXPECT_TRUE(getKey(Key::Space));
    EXPECT_TRUE(actionHeld("hand")) << "still held on the active pad";
    EXPECT_FALSE(actionDown("hand")) << "a pad's menu key is no keyboard key";
    EXPECT_EQ(actionAmount("left"), 0) << "the other pad's stick does not steer";

    EXPECT_TRUE(rumble(0.5f, 0.5f, 100));
    SDL_JoystickUpdate();
    // Each pad counts its own callbacks, which shows that the rumble went to the active pad and
    // not to the other one.
    EXPECT_EQ(two.rumbles, 1);
    EXPECT_EQ(one.rumbles, 0);

    two.detach();
    pump();
    EXPECT_TRUE(actionUp("hand")) << "unplugged, its buttons let go";
    // The first pad has A and its stick held at this moment, yet it does not become active: a
    // state that was already there is not a use.
    EXPECT_EQ(activePad(), -1);
    // Centring the stick and pushing it again produces fresh events, and those are what make the
    // remaining pad the active one.
    SDL_JoystickSetVirtualAxis(one.js, SDL_CONTROLLER_AXIS_LEFTX, 0);
    pump();
    world.step(0.02f);
    SDL_JoystickSetVirtualAxis(one.js, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    EXPECT_NEAR(actionAmount("left"), 1, 1e-3) << "the remaining pad steers once used";
    // The first name is the negative side: "left" at 1 and "hand" at 0 give -1. A is still down on
    // this pad, but "hand" listens to Y and to the keyboard's Space.
    EXPECT_NEAR(actionAxis("left", "hand"), -1, 1e-3);
    one.detach();
    pump();
    registerActions(saved);
}
