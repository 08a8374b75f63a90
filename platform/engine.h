// The engine's state for one game: each facility (core, app, audio, input, physics, store,
// host...) keeps what it remembers between calls in one context of its own, held here, so two
// games (two worlds, each with its own engine) can live in one process without sharing
// anything: their stores, inputs, bodies and sounds stay apart.
//
// Rules of use:
// - The app owns an Engine for its run (app::run); a World is bound to the engine that was
//   current when it was made (or the one it is given) and makes it current while it is current.
// - Free functions of the engine's facilities (SettingsStore::, input::, Random::, audio::...)
//   act on the current engine. Outside any engine or world the process's default engine is
//   current: tests and tools that make a World on its own use that one, as before.
// - A facility's context is made on its first use and destroyed with its engine, in the
//   reverse order of making. The default engine is never destroyed (what a late-dying static
//   holds may still reach it at exit).
// - Tables filled by static initialisers before main (scene, option and hook registrations,
//   sound recipes, class resets) describe the program, not a run: they stay process-wide.
// - Main thread only. Workers (HTTP, image decoding, sound making) are handed what they need.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace ls {

class Engine {
public:
    // Base of every facility's context.
    struct Context {
        virtual ~Context() = default;
        // Called as the engine goes, newest context first and before any is freed, with this
        // engine current: for what must be written back or closed through the facility's
        // own calls (the store's file).
        virtual void shutdown() {}
    };

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine: that of the current world, else the one made current by a Scope,
    // else the process's default. Inline: the facilities ask for it on every call.
    static Engine& current() { return current_ ? *current_ : processDefault(); }
    static Engine& processDefault();

    // The facility's context, made on first use. C derives from Context and is default
    // constructible; each facility has exactly one.
    template <class C>
    C& context() {
        static const std::size_t slot = newSlot();
        if (Context* c = slots_[slot].get()) [[likely]]
            return static_cast<C&>(*c);
        return static_cast<C&>(make(slot, std::make_unique<C>()));
    }
    // Room for every facility's context; a new facility past it is a programmer's mistake.
    static constexpr std::size_t kSlots = 32;

    // Makes an engine current until the scope ends (for work outside any world's step).
    class Scope {
    public:
        explicit Scope(Engine& e);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* previous_;
    };

    // Internal to World: the engine a world made current.
    static Engine* exchangeCurrent(Engine* e);

private:
    static inline Engine* current_ = nullptr;  // null: the process's default
    static std::size_t newSlot();
    Context& make(std::size_t slot, std::unique_ptr<Context> c);
    std::array<std::unique_ptr<Context>, kSlots> slots_;
    std::vector<std::size_t> made_;  // slots in the order their contexts were made
    friend class World;
    int worlds_ = 0;  // bound to this engine and alive: it must outlive them
};

}  // namespace ls
