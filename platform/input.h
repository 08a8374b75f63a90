// Player input: keys, touches, the primary pointer, the named axes and buttons, tilt and
// gamepads, plus simulated and scripted input for tests and the bot.
//
// Rules of use:
// - Each engine (platform/engine.h) has its own input state, bindings and script; these calls
//   act on the current one.
// - The state is one snapshot per frame. InputSystem (an EngineSystem, see install()) rolls it
//   over at the end of every world frame: the "this frame" edges are cleared, finished touches
//   are dropped and due script entries are played. Events the window
//   feeds between two frames (platform/input/sdl_feed.h) and simulate*() calls land in the
//   frame that runs next. The eased axes advance once per world frame, when first read.
// - Without an installed InputSystem nothing rolls over: edges stay set until newFrame() is
//   called by hand.
// - Screen positions are pixels of the drawable, origin at the bottom-left corner, y up
//   (the same frame as ui:: rectangles and device::screenWidth/Height).
// - Down and up edges (getKeyDown, getKeyUp, getMouseButtonDown...) are true during exactly one
//   frame. A key pressed and released between two frames reads down and up in the same frame
//   and not held.
// - Desktop and gamepad keys map onto the same entry points as the on-screen controls:
//   arrows or A/D steer, Up/W throttle, Down/S brake, Space handbrake ("Jump"), Shift wheelie,
//   Escape the back key; a gamepad's left stick and d-pad steer, right trigger throttles,
//   left trigger brakes, A is "Jump", X or a shoulder is Shift, B, Back or Start is Escape.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mathx.h"
#include "platform/scene.h"

namespace ls::input {

// Our own key codes; printable keys use their lower-case ASCII code.
// clang-format off
enum class Key : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // also the phone's back key
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    Insert = 277, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    Count = 512,
};
// clang-format on

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // stable while the finger is down; the lowest free id is reused
    Vec2 position{0, 0};       // pixels, bottom-left origin, y up
    Vec2 deltaPosition{0, 0};  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// --- keys
bool getKey(Key k);      // held now
bool getKeyDown(Key k);  // went down this frame
bool getKeyUp(Key k);    // went up this frame
bool anyKey();
bool anyKeyDown();

// --- touches. The left mouse button is a touch too (it shares the id allocator with the
// fingers); a touch screen's own mouse emulation is ignored.
int touchCount();
Touch touch(int index);  // 0 <= index < touchCount(), in the order the touches began

// --- the primary pointer: button 0 is the first active touch (the mouse's left button or a
// finger); buttons 1 and 2 are the mouse's right and middle buttons.
Vec2 mousePosition();
bool getMouseButton(int button);
bool getMouseButtonDown(int button);
bool getMouseButtonUp(int button);

// --- named axes and buttons
// "Horizontal" (left/right arrows, A/D, stick x, d-pad) and "Vertical" (up/down arrows, W/S,
// stick y, right trigger minus left trigger), each -1..1. Keys ease toward their target by 3
// per second and fall back by 3 per second, snapping through 0 when reversed; analog sticks
// count as they stand (the larger magnitude wins). Unknown names log once and read 0.
float getAxis(const std::string& name);
float getAxisRaw(const std::string& name);  // -1, 0 or 1 from keys; sticks as they stand
// "Jump" (Space, gamepad A), "Submit" (Return), "Cancel" (Escape).
bool getButton(const std::string& name);
bool getButtonDown(const std::string& name);
bool getButtonUp(const std::string& name);

// --- tilt: gravity in g along the device's axes; x is the left/right tilt, -1..1 (right > 0).
// From the accelerometer when there is one; otherwise emulated: the gamepad's left stick x, or
// A/D and the arrow keys easing like "Horizontal"; (0, -1, 0) when nothing tilts (flat).
// A value set with setAcceleration() wins until clearAcceleration().
Vec3 acceleration();
bool hasAccelerometer();
int gamepadCount();

// --- direct simulation (tests, the bot). Each takes effect like a real event between frames.
void simulateKey(Key k, bool down);
// Puts a simulated finger down and returns its finger id.
int simulateTouchDown(Vec2 position);
void simulateTouchMove(int fingerId, Vec2 position);
void simulateTouchUp(int fingerId);
// Left mouse button (primary pointer) at a position.
void simulateMouse(Vec2 position, bool leftDown);
void setAcceleration(Vec3 a);
void clearAcceleration();

// --- actions: the game's controls, each bound to up to two keys and one gamepad control.
// The game registers its list with the defaults (registerActions); setBinding() applies at once.
// An action's keys count from the keyboard and simulation only, not from the keys a gamepad
// presses for the menus, and its pad control only from the active pad: the first pad that
// presses anything wins, until it is unplugged.
enum class PadControl : int {
    None = 0,
    // buttons, in SDL's game controller layout (A is the bottom face button)
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    // each direction of an axis is a control of its own
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    RightStickLeft,
    RightStickRight,
    RightStickUp,
    RightStickDown,
    LeftTrigger,
    RightTrigger,
    Count
};
inline constexpr int kButtonControls = int(PadControl::DpadRight);  // A..DpadRight

struct Binding {
    Key keys[2] = {Key::None, Key::None};
    PadControl pad = PadControl::None;
    bool operator==(const Binding&) const = default;
    bool uses(Key k) const { return k != Key::None && (keys[0] == k || keys[1] == k); }
};
struct Action {
    std::string id;
    Binding defaults;
};

// Replaces the list; every binding goes back to its default.
void registerActions(std::vector<Action> list);
const std::vector<Action>& actions();
Binding binding(const std::string& id);  // empty for an id not registered
void setBinding(const std::string& id, const Binding& b);
void resetBindings();
bool actionHeld(const std::string& id);
bool actionDown(const std::string& id);  // went down this frame
bool actionUp(const std::string& id);    // went up this frame
// 0..1: 1 for a key or button, a stick direction or trigger as far as it stands (dead zone off).
float actionAmount(const std::string& id);
// pos minus neg, -1..1, for a pair such as steering.
float actionAxis(const std::string& neg, const std::string& pos);
// Emulated tilt (no accelerometer) eases from this pair instead of "Horizontal"; empty ids
// restore "Horizontal".
void setTiltActions(const std::string& neg, const std::string& pos);

// Waiting for a new binding. While capturing, and afterwards until everything pressed meanwhile
// is let go, every action reads as idle, so the key that ends the wait does nothing else.
void beginCapture();
void endCapture();
bool capturing();  // also true while the keys of the wait are still held
// The first keyboard key or active-pad control that went down this frame (a pad with nothing
// active becomes the active pad by pressing).
struct Press {
    Key key = Key::None;
    PadControl pad = PadControl::None;
};
Press firstPressThisFrame();

// Names. keyName and keyFromName use SDL's key names ("Left", "A", "Left Shift", "F11");
// padControlName is a stable name for storing ("a", "dpleft", "leftx-", "righttrigger");
// padControlLabel is for the screen, in the active pad's own layout where SDL knows it.
std::string keyName(Key k);
Key keyFromName(const std::string& name);  // None for a name that is no key of ours
std::string padControlName(PadControl c);
PadControl padControlFromName(const std::string& name);  // None when unknown
std::string padControlLabel(PadControl c);

// The active pad: its instance id (-1: none) and its name ("" when none).
int activePad();
std::string activePadName();
// Rumbles the active pad (strengths 0..1, for ms); false when none is active or it cannot.
bool rumble(float low, float high, int ms);

// --- scripted input: a timed list played back as frames run. Times are seconds from start();
// an entry plays at the first frame that begins at or after its time.
enum class Clock { Game, Real };

class Script {
public:
    Script& press(float t, Key k);
    Script& release(float t, Key k);
    Script& tap(float t, Key k, float holdSeconds);
    // Finger numbers are the script's own (0, 1, ...), mapped to live finger ids.
    Script& touchDown(float t, Vec2 position, int finger = 0);
    Script& touchMove(float t, Vec2 position, int finger = 0);
    Script& touchUp(float t, int finger = 0);
    Script& tilt(float t, float x);  // acceleration (x, -sqrt(1 - x^2), 0), x clamped to -1..1
    Script& tiltClear(float t);

    // Starts playback now (the current world clock) and plays the entries already due; entries
    // may be added while it plays.
    void start(Clock clock = Clock::Game);
    void stop();   // leaves keys and touches as they are
    void clear();  // stops and forgets the entries
    bool playing() const { return playing_; }
    bool done() const;  // every entry played
    std::size_t pending() const;

    // Internal: plays the entries due at these clocks (called by newFrame()).
    void play(double gameTime, double realTime);

    struct Entry {
        enum class Kind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Tilt, TiltClear };
        float t = 0;
        Kind kind = Kind::KeyDown;
        Key key = Key::None;
        int finger = 0;
        Vec2 position{0, 0};
        float tilt = 0;
    };

private:
    Script& add(Entry e);
    std::vector<Entry> entries_;  // sorted by time, stable for equal times
    std::size_t next_ = 0;
    std::vector<int> fingerIds_;  // script finger -> live id, -1 when up
    Clock clock_ = Clock::Game;
    double startGame_ = 0, startReal_ = 0;
    bool playing_ = false;
};

// The current engine's script.
Script& script();

// --- the frame
// Rolls the state over to a new frame (see the rules above); the clocks drive the script.
void newFrame(double gameTime, double realTime);

// Calls newFrame() at the end of every frame of the world it is added to.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(World& w) : world_(&w) {}
    void endFrame() override;

private:
    World* world_;
};

// Adds an InputSystem to the world (once; a second call does nothing) and removes it again.
// The app does this at start-up; tests that drive input through frames do it themselves.
void install(World& w);
void uninstall(World& w);

// Forgets every key, touch, tilt, gamepad value and the script (tests).
void reset();

// --- the whole snapshot as bytes, for recorded rides: what loadState() puts back reads exactly
// as the saved state did. The eased axes' clock is kept relative to the current world frame,
// so a state saved in one world loads into another at the same point of its frame. loadState()
// returns false, changing nothing, on bytes that are not a saved state. The script is not part
// of it.
std::string saveState();
bool loadState(const std::string& bytes);

}  // namespace ls::input
