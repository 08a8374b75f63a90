// The game's actions over keys and the active pad. The list is the program's; the bindings are
// each run's (its engine's); a capture blanks every action until its keys are let go.
#include <algorithm>
#include <cassert>
#include <map>
#include <set>

#include "platform/engine.h"
#include "platform/input/state.h"
#include "platform/log.h"

namespace ls::input {
namespace {

// The game's actions and the pair that tilts, registered before main: the program's, not a
// run's.
struct Registered {
    std::vector<Action> list;
    std::string tiltNeg, tiltPos;
};
// The local static is built on the first call, so it does not matter in which order files
// initialise their own statics.
Registered& registered() {
    static Registered r;
    return r;
}

// A run's bindings (the defaults until it sets its own) and its capture.
struct Actions : Engine::Context {
    // Holds an entry for each id in the list it was filled from; setBinding changes entries but
    // never adds one.
    std::map<std::string, Binding> bound;
    // At most one of the two is set: beginCapture clears draining, and endCapture swaps capture
    // for draining.
    bool capture = false, draining = false;
    // Ids already warned about, so a wrong id asked for every frame logs once per run.
    std::set<std::string> unknown;
    Actions() {
        for (const Action& act : registered().list) bound[act.id] = act.defaults;
    }
};

Actions& acts() {
    return Engine::current().context<Actions>();
}

// The pointer goes into the run's map and dies when resetBindings clears it, so use it at once and
// do not keep it.
const Binding* find(const std::string& id) {
    auto& a = acts();
    auto it = a.bound.find(id);
    if (it != a.bound.end()) return &it->second;
    if (a.unknown.insert(id).second) log::warn("input: no action \"" + id + "\"");
    return nullptr;
}

bool idle() {
    return acts().capture || acts().draining;
}

template <typename KeyFn, typename PadFn>
bool any(const std::string& id, KeyFn key, PadFn pad) {
    // Tested before the lookup, so a blanked query never logs an unknown id.
    if (idle()) return false;
    const Binding* b = find(id);
    if (!b) return false;
    for (Key k : b->keys)
        if (k != Key::None && key(k)) return true;
    return b->pad != PadControl::None && pad(b->pad);
}

}  // namespace

void registerActions(std::vector<Action> list) {
    registered().list = std::move(list);
    // Rebuilds the map from the new list, which also drops bindings the current run had set.
    resetBindings();
}

const std::vector<Action>& actions() {
    return registered().list;
}

// Returns a copy, so changes reach the run only through setBinding; an unknown id gives a default
// Binding.
Binding binding(const std::string& id) {
    const Binding* b = find(id);
    return b ? *b : Binding{};
}

void setBinding(const std::string& id, const Binding& b) {
    auto& a = acts();
    auto it = a.bound.find(id);
    assert(it != a.bound.end() && "setBinding: no such action");
    if (it != a.bound.end()) it->second = b;
}

void resetBindings() {
    auto& a = acts();
    a.bound.clear();
    for (const Action& act : registered().list) a.bound[act.id] = act.defaults;
}

bool actionHeld(const std::string& id) {
    return any(id, detail::keyboardHeld, detail::padHeld);
}
bool actionDown(const std::string& id) {
    return any(id, detail::keyboardDown, detail::padDown);
}
bool actionUp(const std::string& id) {
    return any(id, detail::keyboardUp, detail::padUp);
}

float actionAmount(const std::string& id) {
    if (idle()) return 0;
    const Binding* b = find(id);
    if (!b) return 0;
    // A held key outranks the pad: with a trigger at 0.4 and a bound key down, the result is 1.
    for (Key k : b->keys)
        if (k != Key::None && detail::keyboardHeld(k)) return 1;
    return detail::padAmount(b->pad);
}

float actionAxis(const std::string& neg, const std::string& pos) {
    // Opposite keys cancel, 1 - 1 = 0; a half-pulled pos against a held neg gives 0.5 - 1 = -0.5.
    return clamp(actionAmount(pos) - actionAmount(neg), -1.f, 1.f);
}

void setTiltActions(const std::string& neg, const std::string& pos) {
    registered().tiltNeg = neg;
    registered().tiltPos = pos;
}

void beginCapture() {
    acts().capture = true;
    acts().draining = false;
}

void endCapture() {
    // Without this, a stray call would start draining and blank actions that no capture had
    // touched.
    if (!acts().capture) return;
    acts().capture = false;
    acts().draining = true;
}

bool capturing() {
    return idle();
}

// Does not ask idle(), so it still reports presses while a capture blanks the actions. A key wins
// over a pad control.
Press firstPressThisFrame() {
    Press p;
    p.key = detail::firstKeyboardDown();
    if (p.key == Key::None) p.pad = detail::firstPadDown();
    return p;
}

namespace detail {

float tiltKeyTarget() {
    if (idle()) return 0;
    auto& a = registered();
    float v = 0;
    // Reads the map directly instead of through find, so an id without a binding counts as not
    // held and logs nothing.
    auto keys = [](const std::string& id) {
        auto it = acts().bound.find(id);
        if (it == acts().bound.end()) return false;
        for (Key k : it->second.keys)
            if (k != Key::None && keyboardHeld(k)) return true;
        return false;
    };
    if (keys(a.tiltPos)) v += 1;
    if (keys(a.tiltNeg)) v -= 1;
    return v;
}

bool tiltActionsSet() {
    return !registered().tiltNeg.empty() && !registered().tiltPos.empty();
}

void actionsNewFrame() {
    // The key that ended a capture is often still down; waiting for nothingHeld keeps it from
    // firing its action.
    if (acts().draining && nothingHeld()) acts().draining = false;
}

// The registered list and the tilt pair survive; only the run's flags and bindings go back to
// their start.
void actionsReset() {
    acts().capture = acts().draining = false;
    resetBindings();
}

}  // namespace detail
}  // namespace ls::input
