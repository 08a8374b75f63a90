// Shared between the Bullet backend's source files; nothing outside platform/physics includes it.
#pragma once
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/wheel.h"

namespace ls::physics {

inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 glv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat glq(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform bt(Vec3 p, Quat q) {
    return btTransform(bt(q), bt(p));
}

enum class ShapeKind { None, Box, Sphere, Capsule };

// The shape a collider asks for, in world units (scale applied), and where it sits relative
// to its own transform. Compared each sync to notice edits.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::None;
    Vec3 dims{0, 0, 0};  // box: half extents; sphere: radius in x; capsule: radius, half height
    int axis = 1;
    Vec3 offset{0, 0, 0};  // centre in world units along the collider's rotated axes
    bool operator==(const ShapeSpec&) const = default;
};

// What a Bullet collision object's user pointer points at.
struct Owner {
    enum Kind { Body, Standalone } kind;
};

struct ColliderState : Owner {
    ColliderState() : Owner{Standalone} {}
    PhysicsWorld* pw = nullptr;
    const std::uint32_t* ignored = nullptr;  // pw's layer matrix (PhysicsContext::ignored)
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, cached
    std::uint64_t id = 0;            // registration order: deterministic iteration
    bool member = false;             // a child of its body's compound
    bool inWorld = false;            // standalone object added to the Bullet world
    Rigidbody* body = nullptr;       // the body it belongs to (also for triggers on a body)
    bool trigger = false;
    int layer = 0;
    ShapeKind kind = ShapeKind::None;  // of the component, fixed
    ShapeSpec spec;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone only
    std::uint64_t poseVersion = 0;              // transform version the pose was taken at
    std::uint64_t seen = 0;  // transform version `scale` and `above` were read at
    Vec3 scale{1, 1, 1};
    Rigidbody* above = nullptr;  // nearest Rigidbody on the object or an ancestor
    bool aboveKnown = false;     // `above` was looked up (only done while participating)
    bool dirty = true;           // switched on or off since the last look
    bool fieldsDirty = true;     // a setter changed the shape or the trigger flag since
    btTransform local;           // member: pose relative to the body's object frame
};

struct BodyState : Owner {
    BodyState() : Owner{Body} {}
    PhysicsWorld* pw = nullptr;
    Rigidbody* rb = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    std::vector<ColliderState*> members;  // child order of the compound
    bool shapeDirty = true;

    // Applied parameters; a setter marks them (paramsDirty) for the next full sync.
    bool paramsDirty = true;
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    std::uint32_t constraints = 0;
    bool comSet = false;
    Vec3 comLocal{0, 0, 0};    // asked for (object frame)
    Vec3 comApplied{0, 0, 0};  // in use by the Bullet body
    std::uint64_t comGeneration = 0;
    bool inertiaSet = false;
    Vec3 inertia{0, 0, 0};  // asked for (inertiaSet) or last computed
    Vec3 inertiaApplied{-1, -1, -1};

    std::uint64_t version = 0;  // transform version at our last read or write
    Pose written;               // the object pose at that moment
    Pose prev, cur;             // last two stepped poses, for drawing
    bool hasPrev = false;
    bool hasMovePos = false, hasMoveRot = false;
    Vec3 movePos{0, 0, 0};
    Quat moveRot{1, 0, 0, 0};
    Vec3 velocityBefore{0, 0, 0};  // at the start of the last step, for contact reports
};

struct JointRecord {
    CharacterJoint* joint = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    std::uint64_t genA = 0, genB = 0;
    bool kinematicA = false, kinematicB = false;
};

struct PairKey {
    std::uint64_t a, b;  // collider ids, a < b
    auto operator<=>(const PairKey&) const = default;
};

struct PairContact {
    Ref<Collider> a, b;
    bool trigger = false;
    Vec3 point{0, 0, 0};
    Vec3 normalOnB{0, 1, 0};  // points from b toward a
};

// The pairs touching, one entry per pair, ordered by key.
using ContactList = std::vector<std::pair<PairKey, PairContact>>;
const PairContact* findContact(const ContactList& list, const PairKey& key);

// Bullet sets aside room for 4096 contact manifolds up front (3.3 MB, all of it touched). A
// ride has a few hundred bodies and rarely more than a hundred touching pairs; past the pool,
// Bullet allocates each further manifold on its own.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{collisionPools()};
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    // Made afresh whenever the world has emptied after use (see sync()).
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    bool broadphaseUsed = false;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btRigidBody* fixedBody = nullptr;  // the world anchor for joints without a connected body
    std::unique_ptr<btRigidBody> fixedHolder;
    std::unique_ptr<btCollisionShape> fixedShape;

    std::map<std::uint64_t, BodyState*> bodies;               // by id
    std::unordered_map<const Transform*, Rigidbody*> bodyAt;  // each body by its transform
    std::vector<ColliderState*> colliders;                    // in registration (id) order
    std::map<std::uint64_t, std::unique_ptr<JointRecord>> joints;
    ContactList contacts;  // pairs touching after the last step
    std::vector<StepListener*> listeners;
    std::uint64_t nextId = 1;
    PhysicsWorld* owner = nullptr;
    bool stepping = false;  // inside the step: queries need no fresh sync
    // What a query's sync last saw: nothing moved and nothing changed since, nothing to do.
    std::uint64_t queriedPoses = 0, queriedStructure = 0;

    // full: every field of every component; otherwise only what moved or was switched.
    void sync(bool full = true);
    void syncCollider(ColliderState& cs, bool full);
    // Scenery that has not moved and whose fields are as they were: its sync would do nothing.
    bool unchanged(const ColliderState& cs) const;
    void syncBody(BodyState& bs, bool full);
    void syncJoints();
    void rebuildShape(BodyState& bs);
    void applyMass(BodyState& bs);
    void leaveWorld(BodyState& bs);
    void dropJoints(Rigidbody* rb);  // null: every joint
    void writeBack();
    void gatherContacts(ContactList& out);
    void deliver(ContactList now);
};

// What physics keeps for a run (an engine): a physics world for each of its worlds, the layer
// matrix and gravity they share, and every awake wheel in the order they woke.
struct PhysicsContext : Engine::Context {
    std::map<World*, std::unique_ptr<PhysicsWorld>> worlds;
    std::array<std::uint32_t, 32> ignored{};  // bit b of row a: layers a and b do not meet
    Vec3 gravity{0, -9.81f, 0};
    std::vector<WheelCollider*> wheels;
};
inline PhysicsContext& context(const World& w) {
    return w.engine().context<PhysicsContext>();
}
inline PhysicsContext& context() {
    return Engine::current().context<PhysicsContext>();
}

// The current run's layer matrix.
bool layersCollide(int a, int b);
// Whether two colliders of one physics world meet, by its layer matrix (in the step's
// callbacks, without a look-up).
inline bool meet(const ColliderState& a, const ColliderState& b) {
    return !(a.ignored[static_cast<std::size_t>(a.layer & 31)] & (1u << (b.layer & 31)));
}

ShapeKind kindOf(const Collider& c);

// Resolves the collider behind a Bullet object and a compound child index (or -1).
ColliderState* colliderAt(const btCollisionObject* obj, int childIndex);

}  // namespace ls::physics

namespace ls {
struct CharacterJoint::State {
    physics::PhysicsWorld* pw = nullptr;
    std::uint64_t id = 0;
};
}  // namespace ls
