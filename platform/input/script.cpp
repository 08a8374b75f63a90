// Scripted input: entries are kept sorted and played from a cursor, so adding entries while the
// script runs (a bot planning ahead) costs no rescans.
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace ls::input {

namespace {
struct ScriptContext : Engine::Context {
    Script script;
};
}  // namespace

// Each engine has its own script, so fetch it anew after the current engine changes.
Script& script() {
    return Engine::current().context<ScriptContext>().script;
}

Script& Script::add(Entry e) {
    // The search starts at the cursor, so played entries stay put and next_ stays valid. An entry
    // timed in the past lands at the cursor and plays next. Equal times keep the order of adding,
    // so a tap held for 0 seconds still goes down before it goes up.
    auto pos = std::upper_bound(entries_.begin() + long(next_), entries_.end(), e.t,
                                [](float t, const Entry& x) { return t < x.t; });
    entries_.insert(pos, e);
    return *this;
}

Script& Script::press(float t, Key k) {
    return add({t, Entry::Kind::KeyDown, k});
}
Script& Script::release(float t, Key k) {
    return add({t, Entry::Kind::KeyUp, k});
}
Script& Script::tap(float t, Key k, float holdSeconds) {
    press(t, k);
    return release(t + holdSeconds, k);
}
Script& Script::touchDown(float t, Vec2 position, int finger) {
    return add({t, Entry::Kind::TouchDown, Key::None, finger, position});
}
Script& Script::touchMove(float t, Vec2 position, int finger) {
    return add({t, Entry::Kind::TouchMove, Key::None, finger, position});
}
Script& Script::touchUp(float t, int finger) {
    return add({t, Entry::Kind::TouchUp, Key::None, finger});
}
Script& Script::tilt(float t, float x) {
    Entry e{t, Entry::Kind::Tilt};
    // The clamp keeps 1 - tilt * tilt from going negative under the square root in play.
    e.tilt = clamp(x, -1.f, 1.f);
    return add(e);
}
Script& Script::tiltClear(float t) {
    return add({t, Entry::Kind::TiltClear});
}

void Script::start(Clock clock) {
    clock_ = clock;
    // Entry times count from these marks; without a World both clocks are taken to start at 0.
    startGame_ = World::exists() ? World::current().time().time : 0;
    startReal_ = World::exists() ? World::current().time().realtime : 0;
    // Must come before the call below, since play returns at once when not playing.
    playing_ = true;
    play(startGame_, startReal_);  // entries at 0 belong to the very next frame
}

// Entries and cursor stay, so a later start goes on with what is left, its times measured from the
// new start.
void Script::stop() {
    playing_ = false;
}

void Script::clear() {
    entries_.clear();
    fingerIds_.clear();
    next_ = 0;
    playing_ = false;
}

bool Script::done() const {
    return next_ >= entries_.size();
}
std::size_t Script::pending() const {
    // Cannot wrap below zero: play stops the cursor at the size, and clear resets both.
    return entries_.size() - next_;
}

void Script::play(double gameTime, double realTime) {
    if (!playing_) return;
    double now = clock_ == Clock::Game ? gameTime - startGame_ : realTime - startReal_;
    // Plays everything due, however many entries a long frame covers; the small margin lets an
    // entry through when rounding leaves the clock just short of it.
    while (next_ < entries_.size() && entries_[next_].t <= now + 1e-6) {
        const Entry& e = entries_[next_++];
        std::size_t finger = std::size_t(std::max(0, e.finger));
        // Maps the script's finger number to the id simulateTouchDown gave, with -1 for not down.
        // Finger 2 grows an empty list to three slots.
        if (finger >= fingerIds_.size()) fingerIds_.resize(finger + 1, -1);
        int& id = fingerIds_[finger];
        switch (e.kind) {
            case Entry::Kind::KeyDown:
                simulateKey(e.key, true);
                break;
            case Entry::Kind::KeyUp:
                simulateKey(e.key, false);
                break;
            case Entry::Kind::TouchDown:
                // A second touch-down on the same finger lifts the first, whose id would otherwise
                // be overwritten and never released.
                if (id >= 0) simulateTouchUp(id);
                id = simulateTouchDown(e.position);
                break;
            case Entry::Kind::TouchMove:
                if (id >= 0) simulateTouchMove(id, e.position);
                break;
            case Entry::Kind::TouchUp:
                if (id >= 0) simulateTouchUp(id);
                id = -1;
                break;
            case Entry::Kind::Tilt:
                // Builds a gravity vector of length 1: a tilt of 0.6 gives (0.6, -0.8, 0).
                setAcceleration({e.tilt, -std::sqrt(1 - e.tilt * e.tilt), 0});
                break;
            case Entry::Kind::TiltClear:
                clearAcceleration();
                break;
        }
    }
}

}  // namespace ls::input
