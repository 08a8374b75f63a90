// Timed sequences: C++20 coroutines owned by the behaviour that started them.
//
//   Sequence Manager::flash() {
//       text->setActive(true);
//       co_await wait::seconds(0.5f);   // game time: stands still while paused
//       text->setActive(false);
//   }
//   startSequence(flash());
//
// A sequence may co_await another Sequence (it runs as a step of the outer one).
// Never resumes after its owner is destroyed or stops it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace ls {

using SequenceId = std::uint64_t;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, NextFixed, Condition, Child };

class Sequence {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;             // game or real time
        std::uint64_t frameMark = 0;  // frame or fixed step count when it suspended
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Runs until the next wait (or the end). Used by the owner's scheduler.
    void resume();
    // True when its current wait (or its child's) is over at this point of the frame.
    bool ready(bool fixedPhase) const;
    Handle handle() const { return h_; }

    // co_await inner(): runs the inner sequence as a step.
    struct ChildAwaiter {
        Sequence* child;
        bool await_ready() const noexcept { return child->done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & { return ChildAwaiter{this}; }
    // Awaiting a temporary keeps it alive in the awaiting frame.
    struct OwningChildAwaiter {
        std::unique_ptr<Sequence> child;
        bool await_ready() const noexcept { return child->done(); }
        bool await_suspend(Handle parent) {
            return ChildAwaiter{child.get()}.await_suspend(parent);
        }
        void await_resume() const noexcept {}
    };
    OwningChildAwaiter operator co_await() && {
        return OwningChildAwaiter{std::make_unique<Sequence>(std::move(*this))};
    }

private:
    static bool ready(Handle h, bool fixedPhase);
    static void resumeInnermost(Handle h);
    Handle h_;
};

namespace wait {

struct Awaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept;
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

Awaiter seconds(float gameSeconds);      // stands still while paused
Awaiter realSeconds(float realSeconds);  // ignores the time scale
Awaiter nextFrame();
Awaiter nextFixedStep();
Awaiter until(std::function<bool()> condition);  // checked once per frame
Awaiter whileTrue(std::function<bool()> condition);

}  // namespace wait

}  // namespace ls
