/*
 * Decides when a suspended coroutine may go on, and resumes it. An awaiter writes the kind of wait
 * and its mark into the promise, ready() compares them with the world's clocks, and resume()
 * continues the innermost unfinished sequence. Nested sequences are linked through the promise's
 * child handle, and only the outermost one has to be ticked. Each Sequence object owns its
 * coroutine frame and destroys it.
 */
#include "platform/sequence.h"

#include "platform/scene.h"

namespace ls {

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        // The old frame is freed first and the source is emptied afterwards, so each frame has one
        // owner and is destroyed once.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

// Ticks come in two phases. Waiting for a fixed step can end only in the fixed phase, and waits on
// time, frames or conditions only in the frame phase; a nested sequence is judged by its own wait.
bool Sequence::ready(Handle h, bool fixedPhase) {
    auto& p = h.promise();
    const TimeState& t = World::current().time();
    switch (p.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::GameSeconds:
            return !fixedPhase && t.time >= p.until - 1e-9;
        case WaitKind::RealSeconds:
            return !fixedPhase && t.realtime >= p.until - 1e-9;
        case WaitKind::NextFrame:
            return !fixedPhase && t.frameCount > p.frameMark;
        case WaitKind::NextFixed:
            return fixedPhase && t.fixedStepCount > p.frameMark;
        case WaitKind::Condition:
            return !fixedPhase && p.condition && p.condition();
        case WaitKind::Child:
            if (!p.child || p.child.done()) return !fixedPhase;
            return ready(p.child, fixedPhase);
    }
    return false;
}

bool Sequence::ready(bool fixedPhase) const {
    return h_ && !h_.done() && ready(h_, fixedPhase);
}

void Sequence::resumeInnermost(Handle h) {
    auto& p = h.promise();
    if (p.kind == WaitKind::Child && p.child && !p.child.done()) {
        resumeInnermost(p.child);
        // While the inner sequence still waits, the outer one stays suspended.
        if (!p.child.done()) return;
        // The inner sequence finished: the outer one goes on in the same tick.
    }
    // The old wait is cleared before resuming, because the code that runs next may record a new
    // one in the same fields.
    p.kind = WaitKind::None;
    p.child = {};
    h.resume();
}

void Sequence::resume() {
    if (!h_ || h_.done()) return;
    resumeInnermost(h_);
}

bool Sequence::ChildAwaiter::await_suspend(Handle parent) {
    Handle c = child->h_;
    c.resume();  // run the inner sequence up to its first wait
    // Returning false resumes the parent at once, so an inner sequence that never waits costs no
    // tick.
    if (c.done()) return false;
    parent.promise().kind = WaitKind::Child;
    parent.promise().child = c;
    return true;
}

namespace wait {

bool Awaiter::await_ready() const noexcept {
    // A condition that already holds does not suspend at all. Timed waits do, even for zero
    // seconds, and go on at a later tick.
    if (kind == WaitKind::Condition) return condition && condition();
    return false;
}

void Awaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    const TimeState& t = World::current().time();
    p.kind = kind;
    p.condition = condition;
    // Marks are absolute: two seconds asked for at time 10 gives until = 12. For frames and fixed
    // steps the current count is stored, and ready() demands a larger one.
    switch (kind) {
        case WaitKind::GameSeconds:
            p.until = t.time + amount;
            break;
        case WaitKind::RealSeconds:
            p.until = t.realtime + amount;
            break;
        case WaitKind::NextFrame:
            p.frameMark = t.frameCount;
            break;
        case WaitKind::NextFixed:
            p.frameMark = t.fixedStepCount;
            break;
        default:
            break;
    }
}

Awaiter seconds(float s) {
    return {WaitKind::GameSeconds, s, {}};
}
Awaiter realSeconds(float s) {
    return {WaitKind::RealSeconds, s, {}};
}
Awaiter nextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
Awaiter nextFixedStep() {
    return {WaitKind::NextFixed, 0, {}};
}
Awaiter until(std::function<bool()> c) {
    return {WaitKind::Condition, 0, std::move(c)};
}
Awaiter whileTrue(std::function<bool()> c) {
    // The wait ends when a condition becomes true, so the test is negated here.
    return {WaitKind::Condition, 0, [c = std::move(c)] { return !c(); }};
}

}  // namespace wait
}  // namespace ls
