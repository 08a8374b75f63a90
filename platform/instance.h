// Class-wide handles and class-wide state.
//
// InstanceSlot<T> is a behaviour's class-wide `Instance`: a weak handle to the one object of
// its class that others reach. The object publishes itself in Awake with set(this) and
// withdraws in OnDestroy with clear(this), which leaves the slot alone when a newer object has
// taken it since. The slot reads as null once its object is destroyed, whether or not
// OnDestroy cleared it, so callers test it for "when it exists" and never hold a dangling
// pointer. A raw pointer taken from it (get()) is valid only for the current call.
//
// Class-wide state (static fields of the game's behaviours) lives for the whole process and
// survives scene loads, as the game's rules require. Each game folder registers one reset
// that returns its static fields to their start-of-run values; resetClassState() runs them
// all. The engine runs it when the last World ends, so the next World starts like a fresh
// run; test fixtures also call it before they build their world.
#pragma once
#include <cstddef>
#include <functional>

#include "platform/scene.h"

namespace ls {

template <class T>
class InstanceSlot {
public:
    // Publishes self (Awake).
    void set(T* self) { ref_ = Ref<T>(self); }
    // Withdraws self if it is still the published object (OnDestroy); true if it was.
    bool clear(const T* self) {
        if (!ref_.lifeBlock() || ref_.rawUnchecked() != self) return false;
        ref_.reset();
        return true;
    }
    void reset() { ref_.reset(); }

    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.operator->(); }
    T& operator*() const { return *ref_; }
    explicit operator bool() const { return get() != nullptr; }
    const Ref<T>& ref() const { return ref_; }
    operator const Ref<T>&() const { return ref_; }  // a handle of one's own to the same object

    friend bool operator==(const InstanceSlot& s, const T* p) { return s.get() == p; }
    friend bool operator==(const InstanceSlot& s, std::nullptr_t) { return s.get() == nullptr; }

private:
    Ref<T> ref_;
};

// A game folder's reset of its class-wide state, registered from a static initialiser.
struct ClassStateReset {
    explicit ClassStateReset(std::function<void()> reset);
};
// Runs every registered reset (in registration order).
void resetClassState();

}  // namespace ls
