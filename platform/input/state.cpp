// The input snapshot. Events write straight into the live state and set this frame's edges;
// newFrame() clears the edges once the frame that saw them has ended, so an edge fed between
// two frames is seen by every behaviour of the next frame, and by that frame only.
#include "platform/input/state.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "platform/engine.h"
#include "platform/log.h"

namespace ls::input {
namespace {

// Sizes each key bitset; index 0 is Key::None, which validKey() turns away, so bit 0 is not set by
// setKey().
constexpr int kKeys = int(Key::Count);
// Sensitivity and gravity are axis units per second, so an eased key axis goes from 0 to 1, or
// back, in a third of a second. The dead zone cuts without rescaling: a stick at 0.18 reads 0 and
// one at 0.2 reads 0.2.
constexpr float kSensitivity = 3, kGravity = 3, kStickDeadZone = 0.19f;

// A public Touch plus what input itself needs to follow it: the source ties later moves and the
// release to this record, while scripts see just the finger id.
struct TouchRec {
    Touch t;
    std::uint64_t source = 0;
    bool endPending = false;  // released before any frame saw it begin
    bool endCanceled = false;
};

// What reset() and loadState() replace as one value, so a new field falls back to its initialiser
// here unless loadState() fills it.
struct State {
    // A key counts as held while at least one source has its bit set, so one device letting go
    // does not release a key another still holds.
    std::map<int, std::bitset<kKeys>> held;  // per source
    std::bitset<kKeys> down, up;
    std::bitset<kKeys> kbDown, kbUp;  // the same, counting the keyboard and simulation only

    // Kept in the order they began. A finished touch stays in the list until newFrame() so that a
    // frame can read its final phase.
    std::vector<TouchRec> touches;
    bool pointerHeld = false, pointerDownEdge = false, pointerUpEdge = false;
    Vec2 mousePos{0, 0};
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};

    std::map<int, detail::PadAxes> pads;
    // The controls from the last setPad() call, kept so the next call can work out edges by
    // comparing.
    std::map<int, std::uint32_t> padControls;  // per pad: bit per PadControl held
    // -1 while no pad is active; setPad() picks one on a press and removePad() gives the place up.
    int activePad = -1;
    std::uint32_t padDownEdges = 0, padUpEdges = 0;  // the active pad's, this frame
    Vec3 sensor{0, -1, 0};
    bool sensorPresent = false;
    bool overrideSet = false;
    Vec3 overrideAccel{0, -1, 0};

    float horizontal = 0, vertical = 0;  // eased key axes
    float tilt = 0;                      // eased keys of the tilt actions
    // Frame number and real time of the last easing; frame 0 stands for "not eased yet".
    std::uint64_t easedFrame = 0;
    double easedReal = 0;
    // Names already warned about, so a bad name read each frame is logged once.
    std::set<std::string> unknownNames;
};

// A run's input, with the simulated fingers' next source and the worlds it serves.
struct InputContext : Engine::Context {
    State state;
    // Starting at 2^62 lets simulatedSource() tell these from the mouse's source 1. It sits
    // outside State, so reset() does not rewind it and a new simulated finger does not share a
    // source with an earlier one.
    std::uint64_t nextSimulated = 1ull << 62;
    // Owns the systems; each World is handed a raw pointer, so an entry has to outlive its
    // registration there.
    std::map<World*, std::unique_ptr<InputSystem>> installed;
};
InputContext& ctx() {
    return Engine::current().context<InputContext>();
}

State& st() {
    return ctx().state;
}

bool effective(int k) {
    for (auto& [src, bits] : st().held)
        if (bits[std::size_t(k)]) return true;
    return false;
}

// Sources from kGamepadBase up are pads. Leaving them out lets actions tell a real key press from
// a key that a pad button stands in for.
bool effectiveKeyboard(int k) {
    for (auto& [src, bits] : st().held)
        if (src < detail::kGamepadBase && bits[std::size_t(k)]) return true;
    return false;
}

// The comparisons are strict: a stick at exactly 0.5 does not hold its control.
constexpr float kStickControl = 0.5f, kTriggerControl = 0.3f;  // how far holds a control

// The controls a pad holds now, as bits (1 << control).
std::uint32_t controlsOf(const detail::PadAxes& a) {
    // Buttons arrive with control c at bit c - 1, so one shift puts them at bit c. Control 3 moves
    // from bit 2 to bit 3, and bit 0, PadControl::None, stays clear.
    std::uint32_t m = a.buttons << 1;
    auto set = [&](PadControl c, bool on) {
        if (on) m |= 1u << int(c);
    };
    set(PadControl::LeftStickLeft, a.leftX < -kStickControl);
    set(PadControl::LeftStickRight, a.leftX > kStickControl);
    set(PadControl::LeftStickUp, a.leftY > kStickControl);
    set(PadControl::LeftStickDown, a.leftY < -kStickControl);
    set(PadControl::RightStickLeft, a.rightX < -kStickControl);
    set(PadControl::RightStickRight, a.rightX > kStickControl);
    set(PadControl::RightStickUp, a.rightY > kStickControl);
    set(PadControl::RightStickDown, a.rightY < -kStickControl);
    set(PadControl::LeftTrigger, a.leftTrigger > kTriggerControl);
    set(PadControl::RightTrigger, a.rightTrigger > kTriggerControl);
    return m;
}

// Callers test this before they index a bitset, as it refuses both None and values past the end.
bool validKey(Key k) {
    return int(k) > 0 && int(k) < kKeys;
}

// Derives mouse button 0 from the touches: held while at least one is live, so a second finger
// makes no new edge. A touch with endPending counts as released, so a quick tap sets both edges
// before a frame runs while pointerHeld ends up false. Call it after each change to the list or to
// a phase.
void updatePointerButton() {
    State& s = st();
    bool any = std::any_of(s.touches.begin(), s.touches.end(), [](const TouchRec& r) {
        return !r.endPending && r.t.phase != TouchPhase::Ended && r.t.phase != TouchPhase::Canceled;
    });
    if (any && !s.pointerHeld) s.pointerDownEdge = true;
    if (!any && s.pointerHeld) s.pointerUpEdge = true;
    s.pointerHeld = any;
}

// Ids of finished touches still in the list count as used, so an id is not handed out again while
// a frame can still read its old touch. With 0 and 2 in use, the answer is 1.
int lowestFreeFinger() {
    std::set<int> used;
    for (auto& r : st().touches) used.insert(r.t.fingerId);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

// Finds the live touch of a source. Finished records are passed over, so a source pressed again
// before newFrame() gets a new touch. The pointer leads into the vector and does not survive a
// push_back or erase.
TouchRec* bySource(std::uint64_t source) {
    for (auto& r : st().touches)
        if (r.source == source && !r.endPending && r.t.phase != TouchPhase::Ended &&
            r.t.phase != TouchPhase::Canceled)
            return &r;
    return nullptr;
}

// Two keys for the same direction count once, and opposite directions cancel to 0.
float keyTarget(Key negA, Key negB, Key posA, Key posB) {
    float v = 0;
    if (effective(int(posA)) || effective(int(posB))) v += 1;
    if (effective(int(negA)) || effective(int(negB))) v -= 1;
    return v;
}

// Moves an axis toward its key target at a fixed rate. On a reversal from 0.6 to target -1 with dt
// 0.1, the value drops to 0 first and ends at -0.3 instead of 0.3, so turning round feels
// immediate.
float ease(float value, float target, float dt) {
    if (target != 0) {
        if (value != 0 && (value > 0) != (target > 0)) value = 0;  // snap through zero
        return moveTowards(value, target, kSensitivity * dt);
    }
    return moveTowards(value, 0, kGravity * dt);
}

float deadZone(float v) {
    return std::fabs(v) < kStickDeadZone ? 0 : v;
}

// Picks the value further from zero, keeping its sign; on a tie the first argument wins, so a key
// at 1 beats a stick at -1.
float largest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// Reads all connected pads, not just the active one, and the strongest deflection wins.
float stickX() {
    float v = 0;
    for (auto& [id, p] : st().pads) v = largest(v, deadZone(p.leftX));
    return v;
}
float stickY() {
    float v = 0;
    for (auto& [id, p] : st().pads) {
        v = largest(v, deadZone(p.leftY));
        // Triggers double as the vertical axis: right pushes up, left pushes down, and both fully
        // pressed cancel out. No dead zone is applied to them.
        v = largest(v, p.rightTrigger - p.leftTrigger);
    }
    return v;
}

// The key axes ease once per world frame, on the first read, by the real time since the last
// easing; so a key pressed just before a frame already moves the axis in that frame.
void catchUp() {
    // Without a World there is no frame clock, so the eased values stay as they are.
    if (!World::exists()) return;
    State& s = st();
    const TimeState& t = World::current().time();
    if (t.frameCount == s.easedFrame) return;
    // The first easing has no earlier real time to measure from, so it takes the frame's own step.
    // Later gaps are held between 0 and maximumDeltaTime, so an axis left unread for seconds does
    // not jump by the whole wait.
    float dt = s.easedFrame == 0 ? t.unscaledDeltaTime
                                 : clamp(float(t.realtime - s.easedReal), 0.f, t.maximumDeltaTime);
    s.easedFrame = t.frameCount;
    s.easedReal = t.realtime;
    s.horizontal =
        ease(s.horizontal, keyTarget(Key::LeftArrow, Key::A, Key::RightArrow, Key::D), dt);
    s.vertical = ease(s.vertical, keyTarget(Key::DownArrow, Key::S, Key::UpArrow, Key::W), dt);
    if (detail::tiltActionsSet()) s.tilt = ease(s.tilt, detail::tiltKeyTarget(), dt);
}

enum class Axis { Horizontal, Vertical, Unknown };
Axis axisNamed(const std::string& name) {
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    // insert().second is true just the first time a name is added, which limits the warning to
    // once per name.
    if (st().unknownNames.insert(name).second)
        log::warn("input: unknown axis or button \"" + name + "\"");
    return Axis::Unknown;
}

Key buttonKey(const std::string& name) {
    if (name == "Jump") return Key::Space;
    if (name == "Submit") return Key::Return;
    if (name == "Cancel") return Key::Escape;
    if (st().unknownNames.insert(name).second)
        log::warn("input: unknown axis or button \"" + name + "\"");
    return Key::None;
}

}  // namespace

// ------------------------------------------------------------------ feeding (internal)
namespace detail {

// Compares the key's combined state before and after the write, so edges mark real changes: a
// repeated down adds none. If keyboard and pad both hold Space and the keyboard lets go, kbUp is
// set but up is not.
void setKey(int source, Key k, bool isDown) {
    if (!validKey(k)) return;
    State& s = st();
    bool before = effective(int(k)), beforeKb = effectiveKeyboard(int(k));
    s.held[source][std::size_t(k)] = isDown;
    bool after = effective(int(k)), afterKb = effectiveKeyboard(int(k));
    if (!before && after) s.down[std::size_t(k)] = true;
    if (before && !after) s.up[std::size_t(k)] = true;
    if (!beforeKb && afterKb) s.kbDown[std::size_t(k)] = true;
    if (beforeKb && !afterKb) s.kbUp[std::size_t(k)] = true;
}

void releaseAll(int source) {
    // Goes through setKey() so that up edges are recorded. The source's entry is erased last,
    // because both the test and setKey() index held[source] and would create it again.
    for (int k = 1; k < kKeys; ++k)
        if (st().held[source][std::size_t(k)]) setKey(source, Key(k), false);
    st().held.erase(source);
}

int pointerDown(std::uint64_t source, Vec2 position) {
    State& s = st();
    if (TouchRec* r = bySource(source)) return r->t.fingerId;  // a repeated down is no new touch
    TouchRec r;
    r.source = source;
    r.t.fingerId = lowestFreeFinger();
    r.t.position = position;
    r.t.phase = TouchPhase::Began;
    s.touches.push_back(r);
    // Remembered apart from the touch, so mousePosition() still has an answer after the release.
    if (source == kMouseSource) s.mousePos = position;
    updatePointerButton();
    return r.t.fingerId;
}

void pointerMove(std::uint64_t source, Vec2 position) {
    // A mouse moving with no button down has no touch, so this is the one thing it changes.
    if (source == kMouseSource) st().mousePos = position;
    TouchRec* r = bySource(source);
    if (!r) return;
    // Several moves between two frames add up: 0 to 3 to 5 gives a delta of 5. newFrame() sets it
    // back to zero.
    r->t.deltaPosition += position - r->t.position;
    r->t.position = position;
    // A touch that has just begun keeps Began, or the next frame would miss its start.
    if (r->t.phase != TouchPhase::Began) r->t.phase = TouchPhase::Moved;
}

void pointerUp(std::uint64_t source, bool canceled) {
    TouchRec* r = bySource(source);
    if (!r) return;
    // A press and release with no frame between them is spread over two frames. The next frame
    // still sees Began, newFrame() then turns it into Ended or Canceled for the frame after, and
    // the following newFrame() removes it.
    if (r->t.phase == TouchPhase::Began) {
        r->endPending = true;
        r->endCanceled = canceled;
    } else {
        r->t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    updatePointerButton();
}

void mouseMoved(Vec2 position) {
    pointerMove(kMouseSource, position);
}

void mouseButton(int button, bool isDown) {
    // Button 0 is refused because its state comes from the touches through updatePointerButton().
    if (button < 1 || button > 2) return;
    State& s = st();
    if (isDown && !s.mouseHeld[button]) s.mouseDown[button] = true;
    if (!isDown && s.mouseHeld[button]) s.mouseUp[button] = true;
    s.mouseHeld[button] = isDown;
}

void setPad(int instance, const PadAxes& axes) {
    State& s = st();
    s.pads[instance] = axes;
    // A pad seen for the first time starts from 0 here, so controls it already holds count as
    // newly pressed.
    std::uint32_t before = s.padControls[instance], now = controlsOf(axes);
    s.padControls[instance] = now;
    // The first pad to press something while none is active takes over.
    if (s.activePad < 0 && (now & ~before)) {
        s.activePad = instance;
        // Treating nothing as held before makes each control the pad holds at takeover a down
        // edge, including one it was holding before the press that won it the place.
        before = 0;
    }
    // Other pads have their axes and controls stored above but add no edges.
    if (instance != s.activePad) return;
    s.padDownEdges |= now & ~before;
    s.padUpEdges |= before & ~now;
}

void removePad(int instance) {
    State& s = st();
    // Done before the erase, since the pad's held controls are needed to report them as let go.
    // The next pad to press something can then take over.
    if (instance == s.activePad) {
        s.padUpEdges |= s.padControls[instance];
        s.activePad = -1;
    }
    s.pads.erase(instance);
    s.padControls.erase(instance);
    releaseAll(kGamepadBase + instance);
}

bool keyboardHeld(Key k) {
    return validKey(k) && effectiveKeyboard(int(k));
}
bool keyboardDown(Key k) {
    return validKey(k) && st().kbDown[std::size_t(k)];
}
bool keyboardUp(Key k) {
    return validKey(k) && st().kbUp[std::size_t(k)];
}
// When several keys went down this frame, the one with the lowest number wins.
Key firstKeyboardDown() {
    for (int k = 1; k < kKeys; ++k)
        if (st().kbDown[std::size_t(k)]) return Key(k);
    return Key::None;
}

namespace {
std::uint32_t activeControls() {
    State& s = st();
    auto it = s.padControls.find(s.activePad);
    return it == s.padControls.end() ? 0 : it->second;
}
bool bit(std::uint32_t m, PadControl c) {
    return c != PadControl::None && (m >> int(c)) & 1u;
}
}  // namespace

bool padHeld(PadControl c) {
    return bit(activeControls(), c);
}
bool padDown(PadControl c) {
    return bit(st().padDownEdges, c);
}
bool padUp(PadControl c) {
    return bit(st().padUpEdges, c);
}
// Each stick axis is split into two one-sided amounts: leftX at -0.6 gives LeftStickLeft 0.6 and
// LeftStickRight 0. Amounts start at the dead zone, so a stick at 0.3 has an amount while
// padHeld() still says no.
float padAmount(PadControl c) {
    State& s = st();
    auto it = s.pads.find(s.activePad);
    if (it == s.pads.end() || c == PadControl::None) return 0;
    const PadAxes& a = it->second;
    switch (c) {
        case PadControl::LeftStickLeft:
            return std::max(0.f, -deadZone(a.leftX));
        case PadControl::LeftStickRight:
            return std::max(0.f, deadZone(a.leftX));
        case PadControl::LeftStickUp:
            return std::max(0.f, deadZone(a.leftY));
        case PadControl::LeftStickDown:
            return std::max(0.f, -deadZone(a.leftY));
        case PadControl::RightStickLeft:
            return std::max(0.f, -deadZone(a.rightX));
        case PadControl::RightStickRight:
            return std::max(0.f, deadZone(a.rightX));
        case PadControl::RightStickUp:
            return std::max(0.f, deadZone(a.rightY));
        case PadControl::RightStickDown:
            return std::max(0.f, -deadZone(a.rightY));
        case PadControl::LeftTrigger:
            return clamp(a.leftTrigger, 0.f, 1.f);
        case PadControl::RightTrigger:
            return clamp(a.rightTrigger, 0.f, 1.f);
        default:
            return padHeld(c) ? 1.f : 0.f;
    }
}
PadControl firstPadDown() {
    for (int c = 1; c < int(PadControl::Count); ++c)
        if (bit(st().padDownEdges, PadControl(c))) return PadControl(c);
    return PadControl::None;
}
int activePadId() {
    return st().activePad;
}
bool nothingHeld() {
    for (auto& [src, bits] : st().held)
        if (src < kGamepadBase && bits.any()) return false;
    return activeControls() == 0;
}

void setSensor(Vec3 g, bool present) {
    st().sensor = g;
    st().sensorPresent = present;
}

}  // namespace detail

// ------------------------------------------------------------------ reading
bool getKey(Key k) {
    return validKey(k) && effective(int(k));
}
bool getKeyDown(Key k) {
    return validKey(k) && st().down[std::size_t(k)];
}
bool getKeyUp(Key k) {
    return validKey(k) && st().up[std::size_t(k)];
}
bool anyKey() {
    for (auto& [src, bits] : st().held)
        if (bits.any()) return true;
    return false;
}
bool anyKeyDown() {
    return st().down.any();
}

int touchCount() {
    return int(st().touches.size());
}
// Returns a copy. Indexes shift when newFrame() removes finished touches, so follow a finger
// across frames by fingerId.
Touch touch(int index) {
    assert(index >= 0 && index < touchCount() && "touch index out of range");
    return st().touches[std::size_t(index)].t;
}

// The earliest live touch wins over the remembered mouse position. A tap already released but
// still in Began counts here too, so its frame can read where it landed.
Vec2 mousePosition() {
    for (auto& r : st().touches)
        if (r.t.phase != TouchPhase::Ended && r.t.phase != TouchPhase::Canceled)
            return r.t.position;
    return st().mousePos;
}
bool getMouseButton(int b) {
    if (b == 0) return st().pointerHeld;
    return b > 0 && b < 3 && st().mouseHeld[b];
}
bool getMouseButtonDown(int b) {
    if (b == 0) return st().pointerDownEdge;
    return b > 0 && b < 3 && st().mouseDown[b];
}
bool getMouseButtonUp(int b) {
    if (b == 0) return st().pointerUpEdge;
    return b > 0 && b < 3 && st().mouseUp[b];
}

float getAxis(const std::string& name) {
    catchUp();
    switch (axisNamed(name)) {
        case Axis::Horizontal:
            // Keys and sticks compete rather than add: keys at 0.4 and a stick at -0.7 give -0.7.
            return clamp(largest(st().horizontal, stickX()), -1.f, 1.f);
        case Axis::Vertical:
            return clamp(largest(st().vertical, stickY()), -1.f, 1.f);
        default:
            return 0;
    }
}
// Skips the easing of keys, which jump straight to -1, 0 or 1; sticks and triggers still give
// values in between.
float getAxisRaw(const std::string& name) {
    switch (axisNamed(name)) {
        case Axis::Horizontal:
            return clamp(
                largest(keyTarget(Key::LeftArrow, Key::A, Key::RightArrow, Key::D), stickX()), -1.f,
                1.f);
        case Axis::Vertical:
            return clamp(largest(keyTarget(Key::DownArrow, Key::S, Key::UpArrow, Key::W), stickY()),
                         -1.f, 1.f);
        default:
            return 0;
    }
}
bool getButton(const std::string& name) {
    // An unknown name becomes Key::None, which getKey() answers with false.
    return getKey(buttonKey(name));
}
bool getButtonDown(const std::string& name) {
    return getKeyDown(buttonKey(name));
}
bool getButtonUp(const std::string& name) {
    return getKeyUp(buttonKey(name));
}

// An override comes first, then the real sensor; failing both, tilt is made up from the keys and
// sticks.
Vec3 acceleration() {
    State& s = st();
    if (s.overrideSet) return s.overrideAccel;
    if (s.sensorPresent) return s.sensor;
    float x = getAxis("Horizontal");
    if (detail::tiltActionsSet()) {
        catchUp();
        x = clamp(largest(s.tilt, stickX()), -1.f, 1.f);
    }
    // Builds a gravity vector of length 1 from the sideways part: x of 0.6 gives (0.6, -0.8, 0),
    // and x of 0 points straight down.
    return {x, -std::sqrt(std::max(0.f, 1 - x * x)), 0};
}
bool hasAccelerometer() {
    return st().sensorPresent;
}
int gamepadCount() {
    return int(st().pads.size());
}

// ------------------------------------------------------------------ simulation
void simulateKey(Key k, bool isDown) {
    detail::setKey(detail::kSimulated, k, isDown);
}

namespace {
// Finds the source behind a simulated finger's id. The result is 0 for an unknown id or a touch
// with a lower source such as the mouse, and the callers then do nothing.
std::uint64_t simulatedSource(int fingerId) {
    for (auto& r : st().touches)
        if (r.t.fingerId == fingerId && r.source >= (1ull << 62)) return r.source;
    return 0;
}
}  // namespace

int simulateTouchDown(Vec2 position) {
    return detail::pointerDown(ctx().nextSimulated++, position);
}
void simulateTouchMove(int fingerId, Vec2 position) {
    if (auto src = simulatedSource(fingerId)) detail::pointerMove(src, position);
}
void simulateTouchUp(int fingerId) {
    if (auto src = simulatedSource(fingerId)) detail::pointerUp(src, false);
}
void simulateMouse(Vec2 position, bool leftDown) {
    // The move comes first because pointerDown() ignores the position when the mouse is already
    // down, and pointerUp() takes none.
    detail::mouseMoved(position);
    if (leftDown)
        detail::pointerDown(detail::kMouseSource, position);
    else
        detail::pointerUp(detail::kMouseSource, false);
}
void setAcceleration(Vec3 a) {
    st().overrideSet = true;
    st().overrideAccel = a;
}
void clearAcceleration() {
    st().overrideSet = false;
}

// ------------------------------------------------------------------ the frame
void newFrame(double gameTime, double realTime) {
    State& s = st();
    s.down.reset();
    s.up.reset();
    s.kbDown.reset();
    s.kbUp.reset();
    s.padDownEdges = s.padUpEdges = 0;
    detail::actionsNewFrame();
    s.pointerDownEdge = s.pointerUpEdge = false;
    for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    // Finished touches go before the phases advance. In the other order, a tap would turn to Ended
    // and vanish before a frame saw it end.
    std::erase_if(s.touches, [](const TouchRec& r) {
        return r.t.phase == TouchPhase::Ended || r.t.phase == TouchPhase::Canceled;
    });
    for (auto& r : s.touches) {
        r.t.deltaPosition = {0, 0};
        if (r.endPending)
            r.t.phase = r.endCanceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else
            r.t.phase = TouchPhase::Stationary;
        r.endPending = false;
    }
    // Taps ended just above were already counted as released, so this recount gives them no second
    // up edge.
    updatePointerButton();

    // Played after the clearing, so edges it sets last into the next frame.
    script().play(gameTime, realTime);
}

void InputSystem::endFrame() {
    const TimeState& t = world_->time();
    newFrame(t.time, t.realtime);
}

namespace {
std::map<World*, std::unique_ptr<InputSystem>>& installed() {
    return ctx().installed;
}
}  // namespace

void install(World& w) {
    // Installing twice on the same World changes nothing.
    if (w.system<InputSystem>()) return;
    auto& m = installed();
    auto sys = std::make_unique<InputSystem>(w);
    w.addSystem(sys.get());
    m[&w] = std::move(sys);
}

void uninstall(World& w) {
    auto& m = installed();
    auto it = m.find(&w);
    if (it == m.end()) return;
    // The World has to drop its raw pointer before the erase destroys the system.
    w.removeSystem(it->second.get());
    m.erase(it);
}

void reset() {
    script().clear();
    State& s = st();
    // Replaces the state alone; installed systems stay registered and the simulated source counter
    // runs on.
    s = State{};
    detail::actionsReset();
}

// ------------------------------------------------------------------ saved state
namespace {

// Appends the raw bytes of each value, so what is put must be plain data, and loadState() has to
// read the same types in the same order.
struct Writer {
    std::string out;
    template <class T>
    void put(const T& v) {
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    // Writes the number of set keys and then each index, two bytes apiece: keys 4 and 7 become 2,
    // 4, 7 in six bytes.
    void keys(const std::bitset<kKeys>& b) {
        put(std::uint16_t(b.count()));
        if (b.none()) return;  // most frames: nothing held, nothing pressed
        for (int k = 0; k < kKeys; ++k)
            if (b[std::size_t(k)]) put(std::uint16_t(k));
    }
};

// Refers to the caller's string without owning it. A read past the end clears ok and returns a
// zeroed value, so a run of reads can be checked once at the end.
struct Reader {
    const std::string& in;
    std::size_t at = 0;
    bool ok = true;
    template <class T>
    T get() {
        T v{};
        if (at + sizeof v > in.size()) {
            ok = false;
            return v;
        }
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::bitset<kKeys> keys() {
        std::bitset<kKeys> b;
        const auto n = get<std::uint16_t>();
        for (int i = 0; i < n && ok; ++i) {
            const auto k = get<std::uint16_t>();
            // Checked before the write, since the index comes from the input and could lie outside
            // the bitset.
            if (k >= kKeys) ok = false;
            if (ok) b[k] = true;
        }
        return b;
    }
};

// Raise this when the layout changes; loadState() refuses other values.
constexpr std::uint8_t kStateVersion = 1;

}  // namespace

std::string saveState() {
    const State& s = st();
    Writer w;
    w.out.reserve(128);
    w.put(kStateVersion);
    w.put(std::uint32_t(s.held.size()));
    for (auto& [src, bits] : s.held) {
        w.put(std::int32_t(src));
        w.keys(bits);
    }
    w.keys(s.down);
    w.keys(s.up);
    w.put(std::uint32_t(s.touches.size()));
    for (const TouchRec& r : s.touches) {
        w.put(std::int32_t(r.t.fingerId));
        w.put(r.t.position);
        w.put(r.t.deltaPosition);
        w.put(std::uint8_t(r.t.phase));
        w.put(r.source);
        w.put(std::uint8_t(r.endPending | (r.endCanceled << 1)));
    }
    w.put(std::uint8_t(s.pointerHeld | (s.pointerDownEdge << 1) | (s.pointerUpEdge << 2)));
    w.put(s.mousePos);
    for (int b = 0; b < 3; ++b)
        w.put(std::uint8_t(s.mouseHeld[b] | (s.mouseDown[b] << 1) | (s.mouseUp[b] << 2)));
    w.put(std::uint32_t(s.pads.size()));
    for (auto& [id, p] : s.pads) {
        w.put(std::int32_t(id));
        w.put(p);
    }
    w.put(s.sensor);
    w.put(std::uint8_t(s.sensorPresent | (s.overrideSet << 1)));
    w.put(s.overrideAccel);
    w.put(s.horizontal);
    w.put(s.vertical);
    const bool inWorld = World::exists();
    const TimeState* t = inWorld ? &World::current().time() : nullptr;
    // Only "eased in this frame or not" and a real-time gap below the longest frame change what
    // the next easing does, so longer gaps are all saved alike (an idle state saves the same).
    w.put(std::uint8_t(s.easedFrame == 0));
    // Stored as a distance from the current frame rather than a frame number, so it still fits a
    // World whose count differs: 0 means eased in this frame, 1 means earlier.
    w.put(std::uint64_t(
        t && s.easedFrame != 0 ? std::min<std::uint64_t>(t->frameCount - s.easedFrame, 1) : 0));
    w.put(double(t ? std::min(t->realtime - s.easedReal, double(t->maximumDeltaTime)) : 0));
    return w.out;
}

// Fills a separate State and installs it at the very end, so bad input returns false and leaves
// the current input as it was.
bool loadState(const std::string& bytes) {
    Reader r{bytes};
    State s;
    // An empty string fails here too, because the read then yields 0.
    if (r.get<std::uint8_t>() != kStateVersion) return false;
    const auto sources = r.get<std::uint32_t>();
    // Testing r.ok on each pass stops a huge bogus count at the first read that runs out of bytes.
    for (std::uint32_t i = 0; i < sources && r.ok; ++i) {
        const auto src = r.get<std::int32_t>();
        s.held[src] = r.keys();
    }
    s.down = r.keys();
    s.up = r.keys();
    const auto touches = r.get<std::uint32_t>();
    for (std::uint32_t i = 0; i < touches && r.ok; ++i) {
        TouchRec t;
        t.t.fingerId = r.get<std::int32_t>();
        t.t.position = r.get<Vec2>();
        t.t.deltaPosition = r.get<Vec2>();
        const auto phase = r.get<std::uint8_t>();
        // Phases past the last enumerator fail the load.
        if (phase > std::uint8_t(TouchPhase::Canceled)) r.ok = false;
        t.t.phase = TouchPhase(phase);
        t.source = r.get<std::uint64_t>();
        const auto flags = r.get<std::uint8_t>();
        t.endPending = flags & 1;
        t.endCanceled = flags & 2;
        s.touches.push_back(t);
    }
    const auto pointer = r.get<std::uint8_t>();
    s.pointerHeld = pointer & 1;
    s.pointerDownEdge = pointer & 2;
    s.pointerUpEdge = pointer & 4;
    s.mousePos = r.get<Vec2>();
    for (int b = 0; b < 3; ++b) {
        const auto m = r.get<std::uint8_t>();
        s.mouseHeld[b] = m & 1;
        s.mouseDown[b] = m & 2;
        s.mouseUp[b] = m & 4;
    }
    const auto pads = r.get<std::uint32_t>();
    for (std::uint32_t i = 0; i < pads && r.ok; ++i) {
        const auto id = r.get<std::int32_t>();
        s.pads[id] = r.get<detail::PadAxes>();
    }
    s.sensor = r.get<Vec3>();
    const auto sensor = r.get<std::uint8_t>();
    s.sensorPresent = sensor & 1;
    s.overrideSet = sensor & 2;
    s.overrideAccel = r.get<Vec3>();
    s.horizontal = r.get<float>();
    s.vertical = r.get<float>();
    const bool neverEased = r.get<std::uint8_t>();
    const auto framesAgo = r.get<std::uint64_t>();
    const auto realAgo = r.get<double>();
    // Leftover bytes are refused as well as missing ones.
    if (!r.ok || r.at != bytes.size()) return false;
    const TimeState* t = World::exists() ? &World::current().time() : nullptr;
    // Turns the saved distance back into a frame number of the current World: at frame 500, a
    // saved 1 gives 499, so the next axis read eases, while 0 gives 500 and it does not. With no
    // World, easing starts afresh.
    s.easedFrame = neverEased || !t ? 0 : t->frameCount - framesAgo;
    s.easedReal = t ? t->realtime - realAgo : 0;
    // Carried over so that a load does not bring back warnings already logged.
    s.unknownNames = std::move(st().unknownNames);
    st() = std::move(s);
    return true;
}

}  // namespace ls::input
