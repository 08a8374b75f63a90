#include "platform/engine.h"

#include <cassert>

namespace ls {

Engine::Engine() = default;

Engine::~Engine() {
    assert(worlds_ == 0 && "an engine destroyed before a world bound to it");
    // A context may still reach this engine as it goes (a store flushing, a body leaving its
    // world): this one stays current until the last is gone.
    Engine* before = exchangeCurrent(this);
    for (std::size_t i = made_.size(); i-- > 0;) slots_[made_[i]]->shutdown();
    while (!made_.empty()) {
        std::size_t slot = made_.back();
        made_.pop_back();
        slots_[slot].reset();
    }
    exchangeCurrent(before == this ? nullptr : before);
}

Engine& Engine::processDefault() {
    static Engine* e = new Engine;
    return *e;
}

Engine* Engine::exchangeCurrent(Engine* e) {
    Engine* before = current_;
    current_ = e;
    return before;
}

std::size_t Engine::newSlot() {
    static std::size_t next = 0;
    assert(next < kSlots && "more facilities than Engine::kSlots");
    return next++;
}

Engine::Context& Engine::make(std::size_t slot, std::unique_ptr<Context> c) {
    assert(!slots_[slot] && "a facility's context made twice");
    slots_[slot] = std::move(c);
    made_.push_back(slot);
    return *slots_[slot];
}

Engine::Scope::Scope(Engine& e) : previous_(exchangeCurrent(&e)) {}
Engine::Scope::~Scope() {
    exchangeCurrent(previous_);
}

}  // namespace ls
