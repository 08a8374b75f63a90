/*
 * Runs the resumable sequences, name-keyed methods and timed calls that belong to one component.
 * startSequence() runs a sequence at once up to its first wait, and tickSequences() later resumes
 * those whose wait is over; tickInvokes() compares due times with the game clock and goes through
 * callMethod(). Both lists can be changed by the very code they run, so stopping or cancelling
 * only marks an entry, and marked entries are erased once no walk needs them.
 */
#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "platform/scene.h"

namespace ls {

Behaviour::~Behaviour() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // The flag is set before the world is told, because the world reads it to choose between
    // OnEnable and OnDisable. Before attachment there is no owner, and the new value is simply
    // kept.
    if (owner_) owner_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

// An exception that ended a sequence is kept in its promise. Rethrowing it here is the way to get
// at its message, and nothing escapes to the caller.
static void reportSequenceError(Sequence& s, const std::string& owner) {
    auto err = s.handle().promise().error;
    if (!err) return;
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& e) {
        log::error("sequence of " + owner + " failed: " + e.what());
    } catch (...) {
        log::error("sequence of " + owner + " failed");
    }
}

SequenceId Behaviour::startSequence(Sequence seq) {
    // 0 stands for "nothing was started", both here and for an inactive object.
    if (!seq.valid()) return 0;
    if (!gameObject().activeInHierarchy()) {
        log::warn("sequence not started: " + name() + " is inactive");
        return 0;
    }
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->seq = std::move(seq);
    // Entries live on the heap, so this pointer survives if the sequence starts others and the
    // vector reallocates.
    Entry* raw = e.get();
    sequences_.push_back(std::move(e));
    // While running_ is above zero, stop calls made from inside the sequence only mark entries.
    // Erasing one would destroy a coroutine frame that is still executing.
    ++running_;
    raw->seq.resume();
    --running_;
    SequenceId id = raw->id;
    // A sequence that never waits is already over here. Its id is still returned, but its entry
    // may be gone.
    if (raw->seq.done()) {
        reportSequenceError(raw->seq, name());
        raw->cancelled = true;
        if (running_ == 0)
            sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                            [](auto& s) { return s->cancelled; }),
                             sequences_.end());
    }
    return id;
}

void Behaviour::stopSequence(SequenceId id) {
    for (auto& e : sequences_)
        if (e->id == id) e->cancelled = true;
    if (running_ == 0)
        sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                        [](auto& s) { return s->cancelled; }),
                         sequences_.end());
}

void Behaviour::stopAllSequences() {
    for (auto& e : sequences_) e->cancelled = true;
    // A sequence that stops its own owner finishes its current step first.
    if (running_ == 0) sequences_.clear();
}

std::size_t Behaviour::runningSequences() const {
    std::size_t n = 0;
    for (auto& e : sequences_)
        if (!e->cancelled && !e->seq.done()) ++n;
    return n;
}

void Behaviour::tickSequences(bool fixedPhase) {
    if (sequences_.empty()) return;
    ++running_;
    // The size is read again on each pass, so sequences started during the tick are visited too.
    // One that has just asked for the next frame is not ready yet, since its mark equals the
    // current frame count.
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        Entry* e = sequences_[i].get();
        if (e->cancelled || e->seq.done()) continue;
        if (!e->seq.ready(fixedPhase)) continue;
        e->seq.resume();
        if (e->seq.done()) {
            reportSequenceError(e->seq, name());
            e->cancelled = true;
        }
        // A resumed step may have ended this component, and then the remaining sequences must not
        // run.
        if (!alive()) break;
    }
    --running_;
    if (running_ == 0)
        sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                        [](auto& s) { return s->cancelled; }),
                         sequences_.end());
}

void Behaviour::defineMethod(const std::string& n, std::function<void()> fn) {
    methods_[n] = std::move(fn);
}
bool Behaviour::hasMethod(const std::string& n) const {
    return methods_.count(n) > 0;
}
bool Behaviour::callMethod(const std::string& n) {
    auto it = methods_.find(n);
    if (it == methods_.end()) return false;
    auto fn = it->second;  // the method may redefine itself
    fn();
    return true;
}

void Behaviour::invoke(const std::string& method, float delay) {
    invocations_.push_back({method, World::current().time().time + delay, 0.0f});
}

// The first call comes after delay and later ones every rate seconds. A rate of zero or less makes
// it a single call, as in invoke().
void Behaviour::invokeRepeating(const std::string& method, float delay, float rate) {
    invocations_.push_back({method, World::current().time().time + delay, rate});
}

void Behaviour::cancelInvoke(const std::string& method) {
    for (auto& i : invocations_)
        if (i.method == method) i.cancelled = true;
}

void Behaviour::cancelInvoke() {
    for (auto& i : invocations_) i.cancelled = true;
}

bool Behaviour::isInvoking(const std::string& method) const {
    for (auto& i : invocations_)
        if (!i.cancelled && i.method == method) return true;
    return false;
}

bool Behaviour::isInvoking() const {
    for (auto& i : invocations_)
        if (!i.cancelled) return true;
    return false;
}

void Behaviour::tickInvokes() {
    if (invocations_.empty()) return;
    double now = World::current().time().time;
    // The count is fixed up front, so calls scheduled by a method that runs here wait for the next
    // tick.
    std::size_t n = invocations_.size();
    for (std::size_t i = 0; i < n && i < invocations_.size(); ++i) {
        if (invocations_[i].cancelled || invocations_[i].due > now + 1e-9) continue;
        // The name is copied because the called method may schedule more calls and move the
        // vector's storage.
        std::string method = invocations_[i].method;
        // The entry is updated before the call, so a cancelInvoke() made inside the method holds.
        // Adding rate to due, not to now, keeps the rhythm: due 1.0 with rate 0.1 at time 1.25
        // runs once, becomes 1.1, and catches up by one call per tick.
        if (invocations_[i].rate > 0)
            invocations_[i].due += invocations_[i].rate;
        else
            invocations_[i].cancelled = true;
        if (!callMethod(method)) log::warn("no method " + method + " on " + name());
        if (!alive()) return;
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](auto& v) { return v.cancelled; }),
                       invocations_.end());
}

}  // namespace ls
