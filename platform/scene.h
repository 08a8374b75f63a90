// Scene objects, components and behaviours, templates, scenes and the frame loop.
//
// Rules of use:
// - The World owns every object. Game code holds objects and components through Ref<T>, a weak
//   handle that reads as null once its target is destroyed. Raw pointers are valid only for the
//   current call.
// - destroy() takes effect at the end of the frame (or later, in game time, with a delay).
// - Frame order: Start for components not yet started, then the fixed steps (FixedUpdate,
//   engine systems' fixed step such as physics and contact events, sequences waiting on the
//   fixed step), then Update, delayed calls, sequences, LateUpdate, engine systems' late frame
//   (animation and the IK pass), rendering, and last the deferred destroys and scene loads.
// - Objects created during a frame get Awake at once (or when a template or scene finishes
//   building) and Start at the beginning of the next frame.
#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"
#include "platform/mathx.h"
#include "platform/sequence.h"
#include "platform/time.h"

namespace ls {

class GameObject;
class Component;
class Behaviour;
class Transform;
class World;

// Shared between an object and the handles to it.
struct Life {
    bool alive = true;
};

class Lived {
public:
    const std::shared_ptr<Life>& life() const { return life_; }
    bool alive() const { return life_->alive; }

protected:
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// Weak handle: null after its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p) life_ = p->life();
    }
    template <class U>
    Ref(const Ref<U>& o) : life_(o.lifeBlock()), p_(o.rawUnchecked()) {}

    T* get() const { return life_ && life_->alive ? p_ : nullptr; }
    T* operator->() const {
        T* t = get();
        assert(t && "dereferenced a destroyed or empty Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        life_.reset();
        p_ = nullptr;
    }

    const std::shared_ptr<Life>& lifeBlock() const { return life_; }
    T* rawUnchecked() const { return p_; }

private:
    std::shared_ptr<Life> life_;
    T* p_ = nullptr;
};

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return ls::eulerAngles(localRot_); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return ls::eulerAngles(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    void translate(Vec3 delta, Space space = Space::Self);
    // Local space turns q = q * euler; world space q = euler * q.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = kUp);

    Transform* parent() const { return parent_; }
    Transform& root();
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path "a/b/c" of children.
    Transform* find(const std::string& nameOrPath) const;
    // Any descendant by name (depth first).
    Transform* findDeep(const std::string& name) const;
    bool isChildOf(const Transform& other) const;

    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    Vec3 inverseTransformDirection(Vec3 d) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 localToWorld() const;

    // Bumped whenever this transform or an ancestor changes pose; physics uses it to notice
    // game code moving a body.
    std::uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    void touch();
    void touch(World& w);  // this and its descendants, all of w

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{0, 0, 0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 1;
    // World pose, remembered until this transform or an ancestor changes (version_ moves).
    mutable Mat4 worldMatrix_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable std::uint64_t matrixVersion_ = 0, rotationVersion_ = 0;
};

// The per-frame callbacks a component type overrides. The frame loop calls only these, so the
// many components with nothing to do each frame cost it no virtual call.
// kHookBehaviour marks an object with game logic, which may have sequences or delayed calls.
enum FrameHook : std::uint8_t {
    kHookFixedUpdate = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kHookBehaviour = 8,
};
template <class T>
constexpr std::uint8_t frameHooksOf();

// The other side of a contact, valid during the callback.
struct Collision {
    GameObject* gameObject = nullptr;
    Component* collider = nullptr;
    Vec3 point{0, 0, 0};
    // Unit length, from the other collider towards the one told: a box landing on the ground
    // is told (0, 1, 0), the ground (0, -1, 0).
    Vec3 normal{0, 1, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

class Component : public Lived {
public:
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnAnimatorIK(int /*layer*/) {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Component& /*otherCollider*/) {}
    virtual void OnTriggerExit(Component& /*otherCollider*/) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // This component as game logic, or null for engine components (found once, when attached).
    Behaviour* asBehaviour() const { return behaviour_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr;
    std::uint8_t hooks_ = 0;  // FrameHook bits of the concrete type
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    std::uint64_t serial_ = 0;    // attach order in its world
};

// A component of game logic: timed sequences, delayed calls and named methods.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Runs the sequence at once up to its first wait; it then resumes as its waits complete.
    // Cancelled when this behaviour is destroyed, its object is deactivated, or stopAllSequences.
    SequenceId startSequence(Sequence seq);
    void stopSequence(SequenceId id);
    void stopAllSequences();
    std::size_t runningSequences() const;

    // Named methods serve messages and delayed calls.
    void defineMethod(const std::string& name, std::function<void()> fn);
    bool hasMethod(const std::string& name) const;
    bool callMethod(const std::string& name);

    // Delayed and repeating calls in game time.
    void invoke(const std::string& method, float delay);
    void invokeRepeating(const std::string& method, float delay, float rate);
    void cancelInvoke(const std::string& method);
    void cancelInvoke();
    bool isInvoking(const std::string& method) const;
    bool isInvoking() const;

private:
    friend class World;
    void tickSequences(bool fixedPhase);
    void tickInvokes();
    struct Entry {
        SequenceId id;
        Sequence seq;
        bool cancelled = false;
    };
    struct Invocation {
        std::string method;
        double due;
        float rate;  // <= 0: once
        bool cancelled = false;
    };
    std::vector<std::unique_ptr<Entry>> sequences_;
    std::vector<Invocation> invocations_;
    std::map<std::string, std::function<void()>> methods_;
    int running_ = 0;
    SequenceId nextId_ = 1;
};

class GameObject : public Lived {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool compareTag(const std::string& t) const { return tag == t; }

    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        c->hooks_ = frameHooksOf<T>();
        attach(std::move(c));
        return raw;
    }
    // Remembered per type until this object's components change: game code asks the same
    // objects for the same components every frame, and a cast per component is not free.
    template <class T>
    T* getComponent() const {
        const std::type_info* key = &typeid(T);
        for (auto& [type, found] : lookups_)
            if (type == key) return static_cast<T*>(found);
        T* result = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) {
                result = t;
                break;
            }
        lookups_.emplace_back(key, static_cast<void*>(result));
        return result;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named method on this object's behaviours (enabled or not).
    void sendMessage(const std::string& method);
    // The same on this object and every active descendant.
    void broadcastMessage(const std::string& method);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto* ch : transform_.children())
            ch->gameObject().collectInChildren<T>(out, includeInactive);
    }

    bool walkActive() const;

    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // activeInHierarchy as of a structure version: it can change only with the structure.
    mutable std::uint64_t activeVersion_ = 0;
    mutable bool activeCached_ = false;
    mutable std::vector<std::pair<const std::type_info*, void*>> lookups_;
    std::uint8_t hooks_ = 0;    // FrameHook bits of every component ever attached, and whether
                                // one was a Behaviour
    std::uint64_t serial_ = 0;  // creation order in its world: the order objects are walked in
    bool active_ = true;
    bool live_ = false;        // built and awake-able (false while a template or scene builds)
    bool persistent_ = false;  // survives scene loads
    bool destroyQueued_ = false;
};

template <class T>
constexpr std::uint8_t frameHooksOf() {
    // &T::Update names Component's own empty default unless T or a base between overrides it.
    using Default = void (Component::*)();
    return (std::is_same_v<decltype(&T::FixedUpdate), Default> ? 0 : kHookFixedUpdate) |
           (std::is_same_v<decltype(&T::Update), Default> ? 0 : kHookUpdate) |
           (std::is_same_v<decltype(&T::LateUpdate), Default> ? 0 : kHookLateUpdate);
}

// A template ("prefab"): a named builder that fills in a fresh root object. Meshes and
// materials it uses are built once and shared; the objects are made anew for each copy.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;
TemplateRef makeTemplate(std::string name, std::function<void(GameObject& root)> build);

// Hooks for engine facilities (physics, animation, rendering, audio) into the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void fixedStep(float /*dt*/) {}          // after FixedUpdate of every behaviour
    virtual void lateFrame(float /*dt*/) {}          // after LateUpdate: animation, IK, audio
    virtual void render(float /*interpolation*/) {}  // after lateFrame
    virtual void drawLists() {}                   // after every system's render, before any destroy
    virtual void endFrame() {}                    // after deferred destroys and loads
    virtual void objectDestroyed(GameObject&) {}  // before its components' OnDestroy
    virtual void sceneLoaded() {}
    virtual void beginFrame(float /*realDt*/) {}               // before the clocks advance
    virtual void sceneLoading(const std::string& /*name*/) {}  // before the old scene goes
};

using SceneBuilder = std::function<void(World&)>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// An asynchronous scene load; completes in a later frame.
struct AsyncLoad {
    std::string scene;
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;
};

class World {
public:
    // Bound to the current engine (platform/engine.h), or to the one given, whose state (store,
    // input, physics, audio...) it uses. A new world becomes the current one.
    World();
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // The world game code sees: the one made current last (a new world is; step() and the
    // other entry points below make theirs current while they run), and when it goes, the
    // newest still alive.
    static World& current();
    static bool exists();
    // Makes this world, and its engine, the current ones.
    void makeCurrent();
    Engine& engine() const { return *engine_; }
    // Bumped whenever a transform of this world changes pose.
    std::uint64_t poseVersion() const { return poseVersion_; }
    std::uint64_t nextPoseVersion() { return ++poseVersion_; }

    // --- objects
    // A new root object in the active scene. Awake runs when components are added, unless a
    // template or scene is being built (then when the build finishes).
    GameObject* create(const std::string& name, Transform* parent = nullptr);
    GameObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const TemplateRef& tmpl) { return instantiate(tmpl, kZero, kIdentity); }
    void destroy(GameObject* obj, float delaySeconds = 0);
    void destroy(Component* c);
    void dontDestroyOnLoad(GameObject* obj);

    // Active objects only, like a player looking at the scene.
    GameObject* find(const std::string& name) const;
    GameObject* findIncludingInactive(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    // Cached between changes to the scene's structure (components added or removed, objects
    // made, destroyed, shown, hidden, reparented, behaviours enabled or disabled): systems ask
    // for the same type every frame.
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        TypeCache& slot = typeCache_[TypeKey{&typeid(T), includeInactive}];
        if (includeInactive) {
            // Kept up to date as components attach (one cast per list, not one per component
            // of the world); deaths are swept out here.
            if (!slot.kept) {
                slot.items.clear();
                slot.owners.clear();
                forEachObject([&](GameObject& o) {
                    for (auto& c : o.components())
                        if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) {
                            slot.items.push_back(static_cast<void*>(t));
                            slot.owners.push_back(c.get());
                        }
                });
                slot.cast = [](Component* c) { return static_cast<void*>(dynamic_cast<T*>(c)); };
                slot.kept = true;
                slot.version = membersVersion_;
            } else if (slot.version != membersVersion_) {
                sweepDead(slot);
                slot.version = membersVersion_;
            }
        } else if (slot.version != structureVersion_) {
            // The active ones are those of the full list on shown objects, enabled: no casts
            // when a light blinks.
            slot.items.clear();
            for (T* t : findObjectsOfType<T>(true))
                if (t->enabled() && t->gameObject().activeInHierarchy())
                    slot.items.push_back(static_cast<void*>(t));
            slot.version = structureVersion_;
        }
        std::vector<T*> out;
        out.reserve(slot.items.size());
        for (void* p : slot.items) out.push_back(static_cast<T*>(p));
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        auto all = findObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    std::size_t objectCount() const;

    // --- scenes
    void registerScene(const std::string& name, int buildIndex, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    std::string sceneNameAt(int buildIndex) const;
    // Replaces the active scene at the end of the frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Completes in a later frame (the frame after next, at the earliest).
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    // Loads at once, outside the frame loop (start-up and tests).
    void loadSceneNow(const std::string& name);
    const SceneInfo& activeScene() const { return active_; }
    // Called after every scene load, after Awake and OnEnable of the new scene's objects.
    // The token removes the handler; handlers owned by a destroyed object are skipped.
    int onSceneLoaded(std::function<void(const SceneInfo&)> fn,
                      std::shared_ptr<Life> owner = nullptr);
    void removeSceneLoaded(int token);

    // --- time and the frame
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    // One frame of realDt seconds of real time.
    void step(float realDt);
    // Runs frames of a fixed length until the game clock has advanced by gameSeconds (or, at
    // time scale 0, until that much real time has passed).
    void run(float gameSeconds, float frameDt = 1.0f / 60.0f);
    // Draws the current state again without advancing anything (a paused replay's window).
    void redraw();

    void addSystem(EngineSystem* system);  // not owned; remove before it dies
    void removeSystem(EngineSystem* system);
    template <class T>
    T* system() const {
        for (auto* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Building a template or scene: Awake is deferred until the outermost build ends.
    void beginBuild();
    void endBuild();

    // Internal, for components and objects.
    void structureChanged() {
        ++structureVersion_;
        startsDue_ = true;
    }
    std::uint64_t structureVersion() const { return structureVersion_; }
    void componentAttached(Component& c);
    std::uint64_t nextSerial() { return nextSerial_++; }
    void activationChanged(GameObject& obj, bool nowActive);
    void componentEnabledChanged(Component& c);

private:
    void fixedStep();
    void startPass();
    template <class F>
    void eachStarted(std::uint8_t hook, F&& fn);
    void flushDestroys();
    void doLoad(const std::string& name);
    void awaken(GameObject& obj);
    void awakenComponent(Component& c);
    void destroyNow(GameObject& obj);
    void mergePending();

    struct Delayed {
        Ref<GameObject> obj;
        double due;
    };
    struct Handler {
        int token;
        std::function<void(const SceneInfo&)> fn;
        std::shared_ptr<Life> owner;
        bool hasOwner;
    };
    struct SceneEntry {
        int buildIndex;
        SceneBuilder builder;
    };

    struct TypeKey {
        const std::type_info* type;
        bool includeInactive;
        // By address: any order serves a cache, and type_info::before compares names.
        bool operator<(const TypeKey& o) const {
            if (includeInactive != o.includeInactive) return includeInactive < o.includeInactive;
            return std::less<const std::type_info*>()(type, o.type);
        }
    };
    struct TypeCache {
        std::uint64_t version = 0;
        std::vector<void*> items;
        // Lists of every component of a type (active or not) only: the component behind each
        // item, in the world's object order, and whether attaches are being added as they come.
        std::vector<Component*> owners;
        void* (*cast)(Component*) = nullptr;
        bool kept = false;
    };
    void sweepDead(TypeCache& slot) const;
    void purgeTypeCaches();  // before dead components are freed
    void addToTypeCaches(Component& c);
    mutable std::map<TypeKey, TypeCache> typeCache_;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t membersVersion_ = 1;  // moves when a component is attached or dies
    std::uint64_t nextSerial_ = 1;      // creation order of objects and components
    // A component may be waiting for Start: something awoke, or the structure changed (an
    // object shown or reparented, a behaviour enabled) since the last start pass.
    bool startsDue_ = true;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> pending_;
    int walking_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Delayed> delayed_;
    std::map<std::string, SceneEntry> scenes_;
    SceneInfo active_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    std::vector<Handler> handlers_;
    int nextToken_ = 1;
    std::vector<EngineSystem*> systems_;
    TimeState time_;
    int building_ = 0;
    std::vector<Ref<GameObject>> built_;
    Engine* engine_;
    std::uint64_t poseVersion_ = 1;
    // Makes a world current for an entry point's run, then puts back what was.
    class CurrentFor;
};

// Shorthands for game code.
inline World& world() {
    return World::current();
}
inline GameObject* find(const std::string& name) {
    return World::current().find(name);
}
inline void destroy(GameObject* o, float delay = 0) {
    World::current().destroy(o, delay);
}
inline GameObject* instantiate(const TemplateRef& t, Vec3 p, Quat r) {
    return World::current().instantiate(t, p, r);
}

// Layers by name (32 slots).
namespace Layers {
int nameToLayer(const std::string& name);  // -1 when unknown
const std::string& layerToName(int layer);
void define(int layer, const std::string& name);
inline int mask(int layer) {
    return 1 << layer;
}
int mask(std::initializer_list<const char*> names);
}  // namespace Layers

}  // namespace ls
