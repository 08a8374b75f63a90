/*
 * Runs a game world frame by frame: it owns the game objects, calls their components' callbacks
 * and replaces one scene with another. step() drives a frame in fixed order: starts, fixed steps,
 * updates, drawing, destruction, then scene loads. Lists may change under a callback, so new
 * objects wait in pending_ while walking_ is above zero, and the dead stay allocated until
 * flushDestroys() or doLoad() erases them. Building works alike: between beginBuild() and
 * endBuild() objects are assembled without callbacks, then awakened together. The Layers and Time
 * functions read the current engine and the current world.
 */
#include <algorithm>
#include <array>

#include "platform/instance.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace ls {

namespace {
// The worlds alive, oldest first, and the one game code sees.
std::vector<World*>& alive() {
    // A function-local static is made on first call, so a World built by another file's static
    // initialiser still finds the list ready.
    static std::vector<World*> w;
    return w;
}
// Moves in step with the engine's own current pointer: each place here that sets it also calls
// Engine::exchangeCurrent().
World* gCurrent = nullptr;
// What was current before the first of the worlds alive was made (null: the default engine),
// current again when the last goes, whatever order they go in.
Engine* gEngineBeforeWorlds = nullptr;
}  // namespace

// Makes a world and its engine current for one scope and puts back the pair found there, so a
// world stepped from inside another's code gives control back correctly.
class World::CurrentFor {
public:
    // The initialisers save both old values before the body overwrites gCurrent.
    explicit CurrentFor(World& w) : world_(gCurrent), engine_(Engine::exchangeCurrent(w.engine_)) {
        gCurrent = &w;
    }
    ~CurrentFor() {
        gCurrent = world_;
        Engine::exchangeCurrent(engine_);
    }
    CurrentFor(const CurrentFor&) = delete;
    CurrentFor& operator=(const CurrentFor&) = delete;

private:
    World* world_;
    Engine* engine_;
};

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& w, std::string n)
    : name(std::move(n)), world_(&w), transform_(*this) {}

GameObject::~GameObject() = default;

// Climbs from this object to its root and fails at the first ancestor switched off, this object
// included.
bool GameObject::walkActive() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

// Keeps the result of walkActive() until the world's structure version moves. One bump outdates
// the cached answer of all objects, so code that changes activity or parentage has to report it
// through structureChanged().
bool GameObject::activeInHierarchy() const {
    std::uint64_t v = world_->structureVersion();
    if (activeVersion_ != v) {
        activeCached_ = walkActive();
        activeVersion_ = v;
    }
    return activeCached_;
}

// Reports a change only when the effective state flips. Under an inactive parent both walks give
// false, so no callback runs and the cached answers remain right without a version bump.
void GameObject::setActive(bool a) {
    if (a == active_) return;
    // Walked afresh: the structure version moves only once the change is reported.
    bool was = walkActive();
    active_ = a;
    bool now = walkActive();
    if (was != now) world_->activationChanged(*this, now);
}

// Fills in owner, behaviour pointer, hooks and serial before componentAttached(), because that
// call may run Awake at once and Awake may use all of them.
void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->behaviour_ = dynamic_cast<Behaviour*>(c.get());
    // Bits are only ever added here, so a set bit means some component had the callback at some
    // time; the frame loops still test each component.
    hooks_ |= c->hooks_ | (c->behaviour_ ? kHookBehaviour : 0);
    // Cached lookups predate the new component and could miss it.
    lookups_.clear();
    c->serial_ = world_->nextSerial();
    // Taken before the move; the component itself stays where it is on the heap, so the reference
    // holds.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->componentAttached(ref);
}

// Indexes and rereads the size each round because a handler may attach components and reallocate
// the vector; those added meanwhile get the message too.
void GameObject::sendMessage(const std::string& method) {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* b = components_[i]->asBehaviour(); b && b->alive()) b->callMethod(method);
}

// The recursive call repeats the activity test for each child, so an inactive branch is skipped
// whole.
void GameObject::broadcastMessage(const std::string& method) {
    if (!activeInHierarchy()) return;
    sendMessage(method);
    auto kids = transform_.children();  // a handler may reparent
    for (auto* k : kids) k->gameObject().broadcastMessage(method);
}

// The build function is stored here and runs once per instantiate(), on the fresh object.
TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<Template>(Template{std::move(name), std::move(build)});
}

// ---------------------------------------------------------------- World

World::World() : World(Engine::current()) {}

// The engine to return to is saved while the list is still empty, so it must come before
// push_back(). A second world finds the list filled and leaves the saved engine alone.
World::World(Engine& engine) : engine_(&engine) {
    ++engine_->worlds_;
    if (alive().empty()) gEngineBeforeWorlds = Engine::exchangeCurrent(engine_);
    alive().push_back(this);
    makeCurrent();
}

void World::makeCurrent() {
    gCurrent = this;
    Engine::exchangeCurrent(engine_);
}

// Becomes current first, so that OnDisable and OnDestroy reach this world through
// World::current().
World::~World() {
    // Application end: every object gets its OnDisable and OnDestroy.
    makeCurrent();
    std::vector<GameObject*> roots;
    forEachObject([&](GameObject& o) {
        if (!o.transform().parent()) roots.push_back(&o);
    });
    for (auto* r : roots)
        if (r->alive()) destroyNow(*r);
    // The caches hold raw component pointers, so they go before the objects that own the
    // components.
    typeCache_.clear();
    objects_.clear();
    pending_.clear();
    // Removes by value, since worlds may die in any order. With A made before B, destroying A
    // leaves B current, and destroying B then restores the engine saved when A was made.
    std::erase(alive(), this);
    --engine_->worlds_;
    if (alive().empty()) {
        gCurrent = nullptr;
        Engine::exchangeCurrent(gEngineBeforeWorlds);
        gEngineBeforeWorlds = nullptr;
        // The run is over: the next world starts with the game's class-wide state afresh.
        resetClassState();
    } else {
        // The most recently made survivor takes over, whichever world was current before.
        alive().back()->makeCurrent();
    }
}

// Requires a world; where asserts are compiled out nothing stops the null dereference, so callers
// that may run without one ask exists() first.
World& World::current() {
    assert(gCurrent && "no World exists");
    return *gCurrent;
}
bool World::exists() {
    return gCurrent != nullptr;
}

// Objects made during a walk go to pending_, so the running pass doesn't visit them;
// mergePending() moves them over afterwards.
GameObject* World::create(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, name);
    GameObject* raw = obj.get();
    // During a build the object isn't live yet, which keeps componentAttached() from awakening its
    // components one by one.
    raw->live_ = building_ == 0;
    raw->serial_ = nextSerial_++;
    if (building_ > 0) built_.push_back(raw);
    // Serials follow the walk's order: placed ahead of objects still waiting to join, this one
    // (with no components yet) comes before them.
    if (walking_ == 0)
        for (auto& p : pending_) p->serial_ = nextSerial_++;
    (walking_ > 0 ? pending_ : objects_).push_back(std::move(obj));
    if (parent) raw->transform().setParent(parent, false);
    return raw;
}

// Wraps the template's build function in a build, so Awake runs after the object is complete and
// placed. When a template instantiates another, the inner endBuild() only lowers the depth from 2
// to 1, and all awakening waits for the outer one.
GameObject* World::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation,
                               Transform* parent) {
    assert(tmpl && "instantiate of an empty template");
    beginBuild();
    GameObject* obj = create(tmpl->name + "(Clone)", parent);
    if (tmpl->build) tmpl->build(*obj);
    // Set again because the build function may have renamed the object.
    obj->name = tmpl->name + "(Clone)";
    // Comes before endBuild() so that Awake and OnEnable see the final position.
    obj->transform().setPositionAndRotation(position, rotation);
    endBuild();
    return obj;
}

void World::beginBuild() {
    ++building_;
}

// Only the outermost call does the work. Each beginBuild() needs its matching endBuild(), or the
// objects built stay without callbacks.
void World::endBuild() {
    assert(building_ > 0);
    if (--building_ > 0) return;
    // The list is taken out first because an Awake may instantiate, which opens a build with a
    // list of its own.
    auto built = std::move(built_);
    built_.clear();
    // All objects go live before the first is awakened, so an Awake that attaches to or switches
    // another object of the batch gets the normal callbacks at once.
    for (auto& r : built)
        if (auto* o = r.get()) o->live_ = true;
    for (auto& r : built)
        if (auto* o = r.get()) awaken(*o);
}

// Can be called repeatedly: awoken_ limits Awake to one call, and enabledCalled_ keeps OnEnable
// paired with OnDisable. Awake runs for a disabled component too, while OnEnable waits until it is
// enabled.
void World::awakenComponent(Component& c) {
    if (!c.alive()) return;
    // Arms the next startPass(), which otherwise returns without scanning.
    startsDue_ = true;
    if (!c.awoken_) {
        // Set before the call, so that Awake re-entering this method doesn't run twice.
        c.awoken_ = true;
        c.Awake();
    }
    // Everything is tested again because Awake may have destroyed, disabled or deactivated the
    // component, or already caused its OnEnable.
    if (c.alive() && c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

// Handles this object's components but not its children: activationChanged() goes down the tree
// itself, and endBuild() lists each built object.
void World::awaken(GameObject& obj) {
    if (!obj.alive() || !obj.activeInHierarchy()) return;
    for (std::size_t i = 0; i < obj.components_.size(); ++i) awakenComponent(*obj.components_[i]);
}

// Type caches are updated before awakening, so an Awake that searches by type can find its own
// component. In a build the awakening is left to endBuild().
void World::componentAttached(Component& c) {
    structureChanged();
    ++membersVersion_;
    addToTypeCaches(c);
    if (c.owner_->live_ && c.owner_->activeInHierarchy()) awakenComponent(c);
}

// Carries a change of effective activity down the subtree. The version moves first, since awaken()
// asks activeInHierarchy() and would otherwise get the old answer.
void World::activationChanged(GameObject& obj, bool nowActive) {
    structureChanged();
    // An object still being built gets no callbacks here; endBuild() awakens it if it is active by
    // then.
    if (!obj.live_ || !obj.alive()) return;
    if (nowActive) {
        awaken(obj);
    } else {
        for (std::size_t i = 0; i < obj.components_.size(); ++i) {
            Component& c = *obj.components_[i];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.OnDisable();
            }
            // Sequences stop even on a disabled behaviour, but pending invokes are kept, as step()
            // runs them on inactive objects as well.
            if (auto* b = c.asBehaviour()) b->stopAllSequences();
        }
    }
    // Copied because callbacks may reparent. A child whose own flag is off was inactive before and
    // remains so, hence its branch is left out.
    auto kids = obj.transform().children();
    for (auto* k : kids)
        if (k->gameObject().activeSelf()) activationChanged(k->gameObject(), nowActive);
}

// Expects enabled_ to hold the new value already. Enabling goes through awakenComponent(), which
// also arms Start for a component that was disabled until now.
void World::componentEnabledChanged(Component& c) {
    structureChanged();
    if (!c.owner_->live_ || !c.owner_->activeInHierarchy()) return;
    if (c.enabled_) {
        awakenComponent(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

// Queues the object for flushDestroys(), so it stays usable for the rest of the frame. A delay
// counts in game time: called at 10 with a delay of 2, it falls due at 12, and a time scale of 0
// holds it back.
void World::destroy(GameObject* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(obj), time_.time + delay});
        return;
    }
    // One queue entry per object is enough; repeated calls are dropped.
    if (obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(obj);
}

// The same component may be queued twice; flushDestroys() skips the second entry because it is
// dead by then.
void World::destroy(Component* c) {
    if (c && c->alive()) componentDestroyQueue_.push_back(c);
}

// Marks the root, because doLoad() looks at that flag on roots only and destroys or spares whole
// trees.
void World::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    obj->transform().root().gameObject().persistent_ = true;
}

// Runs the closing callbacks for the whole subtree and marks it dead, but frees nothing; the
// caller's later erase does that.
void World::destroyNow(GameObject& obj) {
    if (!obj.alive()) return;
    structureChanged();
    ++membersVersion_;
    // Unlinked from the parent up front, so the surviving parent no longer lists it while
    // callbacks run.
    if (obj.transform().parent()) {
        auto& sib = obj.transform().parent()->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj.transform()), sib.end());
        obj.transform().parent_ = nullptr;
    }
    // The list grows while it is being indexed, which puts parents ahead of their children.
    std::vector<GameObject*> subtree{&obj};
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (auto* k : subtree[i]->transform().children()) subtree.push_back(&k->gameObject());
    for (auto* o : subtree) {
        for (auto* s : systems_) s->objectDestroyed(*o);
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.alive()) continue;
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.OnDisable();
            }
            // A component that had no Awake gets no OnDestroy either.
            if (c.awoken_) c.OnDestroy();
            if (auto* b = c.asBehaviour()) {
                b->stopAllSequences();
                b->cancelInvoke();
            }
        }
    }
    // Marking dead is a second pass, so that during the callbacks above the objects of the subtree
    // still count as alive to one another.
    for (auto* o : subtree) {
        for (auto& c : o->components_) c->life_->alive = false;
        o->life_->alive = false;
        o->lookups_.clear();
    }
}

// Repeats until both queues are empty, because OnDisable and OnDestroy may queue further
// destruction. Memory is released after the loop, in one sweep.
void World::flushDestroys() {
    bool any = false;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Moved out so that callbacks can queue into a fresh list while this one is iterated.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto* c : comps) {
            if (!c->alive()) continue;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            c->life_->alive = false;
            c->owner_->lookups_.clear();
            structureChanged();
            ++membersVersion_;
            any = true;
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto* o : objs) {
            if (o->alive()) destroyNow(*o);
            any = true;
        }
    }
    if (!any) return;
    // Must precede the erasing below, as the sweep reads the alive flags through the cached
    // pointers.
    purgeTypeCaches();
    auto dead = [](const std::unique_ptr<GameObject>& o) { return !o->alive(); };
    for (auto& o : objects_)
        if (o->alive()) {
            auto& cs = o->components_;
            // Living objects drop their dead components; remove_if keeps the others in attach
            // order.
            cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return !c->alive(); }),
                     cs.end());
        }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
}

void World::mergePending() {
    if (walking_ > 0 || pending_.empty()) return;
    for (auto& p : pending_) objects_.push_back(std::move(p));
    pending_.clear();
}

// Inserts the new component into each kept cache that covers inactive objects, instead of
// rebuilding it.
void World::addToTypeCaches(Component& c) {
    for (auto& [key, slot] : typeCache_) {
        if (!key.includeInactive || !slot.kept) continue;
        void* p = slot.cast(&c);
        if (!p) continue;
        // In the walk's order: by object, then by attach order within the object.
        auto before = [&](const Component* o) {
            return o->owner_->serial_ != c.owner_->serial_ ? o->owner_->serial_ < c.owner_->serial_
                                                           : o->serial_ < c.serial_;
        };
        // Searches from the back. With owners on objects of serial 2, 5 and 9 and a newer
        // component on object 5, it steps past 9, stops after 5 and inserts at index 2.
        std::size_t at = slot.owners.size();
        while (at > 0 && !before(slot.owners[at - 1])) --at;
        slot.owners.insert(slot.owners.begin() + std::ptrdiff_t(at), &c);
        // owners and items are parallel arrays, so both get the same index.
        slot.items.insert(slot.items.begin() + std::ptrdiff_t(at), p);
    }
}

// Compacts both arrays in place and keeps their order: with A, dead B and C, C moves to index 1
// and the size becomes 2.
void World::sweepDead(TypeCache& slot) const {
    std::size_t out = 0;
    for (std::size_t i = 0; i < slot.owners.size(); ++i) {
        Component* c = slot.owners[i];
        if (!c->alive() || !c->owner_->alive()) continue;
        slot.owners[out] = c;
        slot.items[out] = slot.items[i];
        ++out;
    }
    slot.owners.resize(out);
    slot.items.resize(out);
}

void World::purgeTypeCaches() {
    for (auto& [key, slot] : typeCache_)
        if (key.includeInactive && slot.kept) sweepDead(slot);
}

// Visits living objects, inactive ones included, and then those waiting in pending_, so an object
// created during a walk can already be found.
void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (auto& o : objects_)
        if (o->alive()) fn(*o);
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i]->alive()) fn(*pending_[i]);
}

std::size_t World::objectCount() const {
    std::size_t n = 0;
    forEachObject([&](GameObject&) { ++n; });
    return n;
}

// The first match in walk order wins; the walk runs on to the end, but later matches are ignored.
GameObject* World::find(const std::string& name) const {
    GameObject* out = nullptr;
    forEachObject([&](GameObject& o) {
        if (!out && o.name == name && o.activeInHierarchy()) out = &o;
    });
    return out;
}

GameObject* World::findIncludingInactive(const std::string& name) const {
    GameObject* out = nullptr;
    forEachObject([&](GameObject& o) {
        if (!out && o.name == name) out = &o;
    });
    return out;
}

GameObject* World::findWithTag(const std::string& tag) const {
    GameObject* out = nullptr;
    forEachObject([&](GameObject& o) {
        if (!out && o.tag == tag && o.activeInHierarchy()) out = &o;
    });
    return out;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.tag == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

// ---------------------------------------------------------------- scenes

void World::registerScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    // Registering a name again replaces its earlier entry.
    scenes_[name] = {buildIndex, std::move(builder)};
}

bool World::hasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}

std::string World::sceneNameAt(int buildIndex) const {
    for (auto& [n, e] : scenes_)
        if (e.buildIndex == buildIndex) return n;
    return "";
}

// Only notes the request; step() loads at the end of the frame, and of several requests in one
// frame the last counts.
void World::loadScene(const std::string& name) {
    pendingLoad_ = name;
}

void World::loadScene(int buildIndex) {
    std::string n = sceneNameAt(buildIndex);
    if (n.empty())
        log::error("no scene at build position " + std::to_string(buildIndex));
    else
        loadScene(n);
}

// The caller and the world share the returned object: step() writes progress and isDone, and reads
// allowSceneActivation from it.
std::shared_ptr<AsyncLoad> World::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene = name;
    asyncLoads_.push_back(op);
    return op;
}

void World::loadSceneNow(const std::string& name) {
    CurrentFor current(*this);
    doLoad(name);
}

// An unknown name is logged and leaves the present scene untouched. Otherwise roots not marked
// persistent are destroyed with their subtrees before the new scene is built.
void World::doLoad(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log::error("no scene named " + name);
        return;
    }
    for (auto* s : systems_) s->sceneLoading(name);
    std::vector<GameObject*> roots;
    forEachObject([&](GameObject& o) {
        if (!o.transform().parent() && !o.persistent_) roots.push_back(&o);
    });
    for (auto* r : roots) destroyNow(*r);
    // Dead entries must leave the queue before the erase below frees their objects.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](GameObject* o) { return !o->alive(); }),
                        destroyQueue_.end());
    purgeTypeCaches();
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->alive(); }),
        objects_.end());
    // Set before the builder runs, so the scene's own code sees the new scene and a load time of
    // now.
    active_ = {name, it->second.buildIndex};
    time_.levelLoadTime = time_.time;
    // The whole scene counts as one build, so its first Awake finds all its objects in place.
    beginBuild();
    it->second.builder(*this);
    endBuild();
    // Iterates a copy, since a handler may add or remove handlers. One added here waits for the
    // next load, and one removed here may still be called this time.
    auto handlers = handlers_;
    for (auto& h : handlers) {
        if (h.hasOwner && (!h.owner || !h.owner->alive)) continue;
        h.fn(active_);
    }
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [](auto& h) { return h.hasOwner && !h.owner->alive; }),
                    handlers_.end());
    for (auto* s : systems_) s->sceneLoaded();
}

int World::onSceneLoaded(std::function<void(const SceneInfo&)> fn, std::shared_ptr<Life> owner) {
    int token = nextToken_++;
    // Read before owner is moved from in the next statement.
    bool has = owner != nullptr;
    handlers_.push_back({token, std::move(fn), std::move(owner), has});
    return token;
}

void World::removeSceneLoaded(int token) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](auto& h) { return h.token == token; }),
                    handlers_.end());
}

// ---------------------------------------------------------------- the frame

void World::addSystem(EngineSystem* s) {
    // Adding a system twice keeps one entry; systems are called in the order they were added.
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void World::removeSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

// Gives Start to awoken, enabled components that haven't had it. A disabled component is passed
// over until componentEnabledChanged() arms another pass.
void World::startPass() {
    if (!startsDue_) return;
    startsDue_ = false;  // what happens during the pass arms the next one
    ++walking_;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->alive() || !o->live_ || !o->activeInHierarchy()) continue;
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (c->alive() && c->awoken_ && c->enabled_ && !c->started_) {
                // Set before the call, so Start can't be repeated through re-entry.
                c->started_ = true;
                c->Start();
            }
        }
    }
    --walking_;
    mergePending();
}

// One callback on every started, enabled component of the active objects. An object none of
// whose components has the callback is passed over whole: none of them can run to add one.
template <class F>
void World::eachStarted(std::uint8_t hook, F&& fn) {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        // The hook mask comes first because it is the cheapest test and rules out objects without
        // the callback.
        if (!(o->hooks_ & hook) || !o->alive() || !o->activeInHierarchy()) continue;
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if ((c->hooks_ & hook) && c->alive() && c->enabled_ && c->started_) fn(*c);
            // A callback may have destroyed the object through an immediate scene load, so the
            // remaining components are dropped.
            if (!o->alive()) break;
        }
    }
}

// Advances fixed time by one step. Inside it Time::deltaTime() gives the fixed step and
// Time::time() the fixed clock; the frame's values return at the end.
void World::fixedStep() {
    time_.inFixedStep = true;
    ++time_.fixedStepCount;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.deltaTime = time_.fixedDeltaTime;
    ++walking_;
    eachStarted(kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    for (auto* s : systems_) s->fixedStep(time_.fixedDeltaTime);
    // Sequences tick after FixedUpdate and the systems, so they see what this step produced.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!(o->hooks_ & kHookBehaviour) || !o->alive() || !o->activeInHierarchy()) continue;
        for (std::size_t j = 0; j < o->components_.size(); ++j)
            if (auto* b = o->components_[j]->asBehaviour();
                b && !b->sequences_.empty() && b->alive())
                b->tickSequences(true);
    }
    --walking_;
    mergePending();
    time_.inFixedStep = false;
    time_.deltaTime = time_.frameDeltaTime;
}

// Advances the world by one frame of realDt real seconds.
void World::step(float realDt) {
    CurrentFor current(*this);
    for (auto* s : systems_) s->beginFrame(realDt);
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDt;
    time_.realtime += realDt;
    // The clamp comes before the scale: with a maximum of 0.25 and a scale of 0.5, a frame of 0.8
    // seconds gives 0.125.
    float dt = std::min(realDt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += dt;
    time_.deltaTime = time_.frameDeltaTime = dt;

    // Must precede the fixed steps and updates, which skip components not yet started.
    startPass();

    time_.fixedAccumulator += dt;
    // With a fixed step of 0.02, a dt of 0.05 on an empty accumulator runs two steps and keeps
    // 0.01. The tolerance lets a step run when rounding leaves the sum a hair short.
    while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-7) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        fixedStep();
    }
    // The tolerance can leave a tiny negative rest, which would make alpha negative.
    if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;

    // One walk spans Update, invokes, sequences and LateUpdate, so an object created in Update
    // joins after LateUpdate.
    ++walking_;
    eachStarted(kHookUpdate, [](Component& c) { c.Update(); });
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!(o->hooks_ & kHookBehaviour) || !o->alive()) continue;
        bool active = o->activeInHierarchy();
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            auto* b = o->components_[j]->asBehaviour();
            if (!b || !b->alive()) continue;
            // Invokes run on inactive objects too, whereas sequences need an active one. The
            // behaviour is checked again afterwards because an invoke may have ended it.
            if (!b->invocations_.empty()) b->tickInvokes();
            if (active && !b->sequences_.empty() && b->alive()) b->tickSequences(false);
        }
    }
    eachStarted(kHookLateUpdate, [](Component& c) { c.LateUpdate(); });
    --walking_;
    mergePending();

    for (auto* s : systems_) s->lateFrame(dt);
    // The part of a fixed step left over: 0.01 of 0.02 gives 0.5.
    float alpha = static_cast<float>(time_.fixedAccumulator / time_.fixedDeltaTime);
    for (auto* s : systems_) s->render(alpha);
    for (auto* s : systems_) s->drawLists();

    // The index advances only when nothing is erased; an empty reference means the object went
    // earlier by another way.
    for (std::size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].obj) {
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else if (delayed_[i].due <= time_.time + 1e-9) {
            destroy(delayed_[i].obj.get());
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    flushDestroys();

    // Asynchronous loads: requested this frame, ready by the end of the next one.
    std::string asyncScene;
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        auto& op = *it;
        // The first pass raises progress to 0.9, and a later frame's pass completes the load once
        // activation is allowed.
        if (op->progress < 0.9f) {
            op->progress = 0.9f;
            ++it;
        } else if (op->allowSceneActivation) {
            asyncScene = op->scene;
            op->progress = 1.0f;
            op->isDone = true;
            it = asyncLoads_.erase(it);
        } else {
            ++it;
        }
    }
    if (!pendingLoad_.empty()) {
        // Taken out before loading, so a loadScene() call from an Awake of the new scene is kept
        // for the next frame.
        std::string n = std::move(pendingLoad_);
        pendingLoad_.clear();
        doLoad(n);
    } else if (!asyncScene.empty()) {
        doLoad(asyncScene);
    }
    for (auto* s : systems_) s->endFrame();
}

// Draws the present state again without moving time, using the same alpha formula as step().
void World::redraw() {
    CurrentFor current(*this);
    const float alpha = static_cast<float>(time_.fixedAccumulator / time_.fixedDeltaTime);
    for (auto* s : systems_) s->render(alpha);
    for (auto* s : systems_) s->drawLists();
}

// Steps until game time has advanced by gameSeconds: 1 second at 0.02 per frame takes about 50
// steps, or about 100 at a scale of 0.5.
void World::run(float gameSeconds, float frameDt) {
    double targetGame = time_.time + gameSeconds;
    double targetReal = time_.realtime + gameSeconds;
    while (time_.time < targetGame - 1e-6) {
        // At scale 0 game time stands still, so the real clock ends the loop instead.
        if (time_.timeScale == 0 && time_.realtime >= targetReal - 1e-6) break;
        step(frameDt);
    }
}

// ---------------------------------------------------------------- layers and time

namespace Layers {
namespace {
// The layer names a game defined, over the built-in ones.
struct LayerContext : Engine::Context {
    std::array<std::string, 32> names = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
};
}  // namespace
// Looked up through the engine on each call, so worlds on different engines have separate layer
// names.
static std::array<std::string, 32>& names() {
    return Engine::current().context<LayerContext>().names;
}
// An empty name is refused, because it would otherwise match the first slot without a name.
int nameToLayer(const std::string& name) {
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && names()[i] == name) return i;
    return -1;
}
const std::string& layerToName(int layer) {
    // The mask keeps the index within 0 to 31: 33 reads slot 1 and -1 reads slot 31.
    return names()[static_cast<std::size_t>(layer & 31)];
}
void define(int layer, const std::string& name) {
    names()[static_cast<std::size_t>(layer & 31)] = name;
}
// Sets one bit per known name and skips unknown ones: "Default" and "UI" are layers 0 and 5,
// giving 1 | 32 = 33.
int mask(std::initializer_list<const char*> ns) {
    int m = 0;
    for (auto* n : ns) {
        int l = nameToLayer(n);
        if (l >= 0) m |= 1 << l;
    }
    return m;
}
}  // namespace Layers

namespace Time {
// The functions below need a current world, since World::current() asserts one.
static TimeState& t() {
    return World::current().time();
}
float deltaTime() {
    return t().deltaTime;
}
float unscaledDeltaTime() {
    return t().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return t().fixedDeltaTime;
}
float timeScale() {
    return t().timeScale;
}
// Negative scales become 0, which pauses game time; the new scale counts from the next step().
void setTimeScale(float s) {
    t().timeScale = s < 0 ? 0 : s;
}
float time() {
    return static_cast<float>(t().inFixedStep ? t().fixedTime : t().time);
}
float realtimeSinceStartup() {
    return static_cast<float>(t().realtime);
}
// Measured in game time, so it stands still while the scale is 0.
float timeSinceLevelLoad() {
    return static_cast<float>(t().time - t().levelLoadTime);
}
std::uint64_t frameCount() {
    return t().frameCount;
}
}  // namespace Time

}  // namespace ls
