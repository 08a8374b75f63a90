// Rigid bodies, colliders, triggers, contact events, ray casts and ragdoll joints.
//
// Rules of use:
// - Physics attaches itself to a World the first time a Rigidbody, collider, joint or wheel is
//   added to one of its objects (or on physics::attach). The World then steps it after every
//   behaviour's FixedUpdate, with the fixed step length (0.02 s).
// - A collider belongs to the nearest Rigidbody on its own object or an ancestor; several
//   colliders under one Rigidbody form one compound body. Colliders with no Rigidbody above them
//   are static. An inactive object or a disabled collider takes no part.
// - Bodies and colliders are made from definitions (BodyDef, BoxDef...) and changed through
//   their setters at any time; the change is picked up at the next fixed step (or
//   syncTransforms()). Moved transforms and colliders switched on or off are seen by the next
//   query as well.
// - Game code that moves a transform moves its body (a teleport: velocity is kept); kinematic
//   bodies follow their transform each step. After each step dynamic bodies write their pose
//   back to their transforms.
// - Contact and trigger events are gathered during the step, one entry per collider pair, and
//   delivered after it to every component of the collider's object and of its Rigidbody's
//   object (when different), enabled or not, while the object is active. A pair whose collider
//   is destroyed or disabled is dropped without an exit event. A Collision's normal points from
//   the other collider towards the receiving one.
// - Bodies of a kinematic/static pair, or of two kinematic bodies, neither collide nor report.
//   Trigger pairs report when at least one side belongs to a Rigidbody (kinematic counts).
// - Units: metres, seconds, kilograms, newtons; angles in degrees. Vectors are world space unless
//   named local.
// - Pointers in a RaycastHit or Collision are valid for the current call only.
// - Same scene, same seed, same inputs: the same poses, step after step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene.h"

namespace ls {

class Rigidbody;
class Collider;

namespace physics {
class PhysicsWorld;
struct BodyState;
struct ColliderState;
}  // namespace physics

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bit flags for Rigidbody::constraints, about world axes.
namespace RigidbodyConstraints {
enum : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
}  // namespace RigidbodyConstraints

struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// What a body is made with, as Box2D's body definitions: fill one in and pass it to
// addComponent<Rigidbody>(def). Afterwards a body changes through its setters, which mark it for
// the next step: the step applies only what was marked, and compares nothing else.
struct BodyDef {
    float mass = 1;             // kg, > 0 and finite
    float drag = 0;             // linear damping per second: v *= 1 / (1 + drag * dt); >= 0
    float angularDrag = 0.05f;  // >= 0
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform (or movePosition), pushes dynamic bodies
    std::uint32_t constraints = RigidbodyConstraints::None;
    bool interpolate = true;  // renderPose blends the last two steps
};

class Rigidbody : public Component {
public:
    Rigidbody();
    // A definition out of range (a mass of 0, a negative drag, a NaN) is a programmer's mistake:
    // an assertion, and in a release build the nearest value in range.
    explicit Rigidbody(const BodyDef& def);
    ~Rigidbody() override;

    const BodyDef& def() const { return def_; }
    float mass() const { return def_.mass; }
    void setMass(float kg);
    float drag() const { return def_.drag; }
    void setDrag(float perSecond);
    float angularDrag() const { return def_.angularDrag; }
    void setAngularDrag(float perSecond);
    bool useGravity() const { return def_.useGravity; }
    void setUseGravity(bool on);
    bool isKinematic() const { return def_.isKinematic; }
    void setKinematic(bool on);
    std::uint32_t constraints() const { return def_.constraints; }
    void setConstraints(std::uint32_t freeze);
    bool interpolate() const { return def_.interpolate; }
    void setInterpolate(bool on) { def_.interpolate = on; }

    // Centre of mass in the object's local frame. Until set, the centre of the colliders.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Diagonal inertia in the object's axes, kg m^2. Until set, from the colliders' bounds and
    // the mass.
    Vec3 inertiaTensor() const;
    void setInertiaTensor(Vec3 diagonal);
    void resetInertiaTensor();

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 w);
    // Velocity of a world point that moves with the body.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // Kinematic bodies move there during the next step (pushing what is in the way); dynamic
    // bodies are placed there at the next step.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);
    Vec3 position() const;  // the body's pose (equals the transform's after each step)
    Quat rotation() const;

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    // The pose to draw, between the previous step (alpha 0) and the last one (alpha 1).
    Pose renderPose(float alpha) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal to the physics backend.
    physics::BodyState* state() const { return state_.get(); }

private:
    friend class physics::PhysicsWorld;
    void paramsChanged();
    BodyDef def_;
    std::unique_ptr<physics::BodyState> state_;
};

// Colliders are made from definitions too (addComponent<BoxCollider>(BoxDef{...})) and change
// through setters. Shape parameters are in the collider's local frame and scaled by its
// transform's scale; sizes are taken as their absolute values.
struct BoxDef {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool isTrigger = false;
};
struct SphereDef {
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    bool isTrigger = false;
};
struct CapsuleDef {
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis of the length: 0 = x, 1 = y, 2 = z
    bool isTrigger = false;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // The shape's centre, in the collider's local frame.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    // The Rigidbody this collider belongs to, or null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider (zero-size at its position when not in the world).
    void bounds(Vec3& min, Vec3& max) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal to the physics backend.
    physics::ColliderState* state() const { return state_.get(); }

protected:
    Collider(bool isTrigger, Vec3 center);
    // A shape field was set: the next step rebuilds the shape.
    void shapeChanged();
    bool trigger_ = false;
    Vec3 center_{0, 0, 0};

private:
    friend class physics::PhysicsWorld;
    std::unique_ptr<physics::ColliderState> state_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const BoxDef& def);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(const SphereDef& def);
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    explicit CapsuleCollider(const CapsuleDef& def);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);  // 0, 1 or 2

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// A ball-and-socket joint with limits, for ragdoll limbs. The joint sits at `anchor` (this
// object's local frame); `axis` is the twist axis and `swingAxis` the first swing axis, both
// local. Limits are degrees. With no connected body the limb is held to the world.
class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0, 0, 0};
    Vec3 axis{1, 0, 0};
    Vec3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;
    float swing2Limit = 40;
    bool enableCollision = false;  // between the two joined bodies

    void Awake() override;
    void OnDestroy() override;

    struct State;
    State* state() const { return state_.get(); }

private:
    std::unique_ptr<State> state_;
};

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{1, 0, 0};
    float maxDistance = 1e30f;
};

struct RaycastHit {
    GameObject* gameObject = nullptr;  // the collider's object
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for static colliders
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

namespace physics {

constexpr std::uint32_t kAllLayers = 0xffffffffu;
// Every layer but 2 ("Ignore Raycast"): the default of the short ray casts.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

// Hooks run inside the physics step, before the bodies move (wheels apply their forces here).
class StepListener {
public:
    virtual ~StepListener() = default;
    virtual void physicsPreStep(float dt) = 0;
};

// The physics of one World: an engine system, made on demand (see the rules at the top).
class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return *world_; }
    void fixedStep(float dt) override;

    // Brings every body and collider up to date with the scene (the step and the queries do
    // this themselves).
    void syncTransforms();

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                 RaycastHit& out, bool hitTriggers, const Rigidbody* ignore);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       std::uint32_t layerMask, bool hitTriggers);
    std::vector<std::vector<RaycastHit>> raycastAllMany(const std::vector<Ray>& rays,
                                                        std::uint32_t layerMask, bool hitTriggers);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                         bool hitTriggers);

    void addStepListener(StepListener* l);  // not owned; remove before it dies
    void removeStepListener(StepListener* l);

    // The Rigidbody on this transform's object, or on its nearest ancestor that has one (null:
    // none). Only bodies already awake count.
    Rigidbody* bodyAbove(const Transform& t) const;

    std::uint64_t stepCount() const { return steps_; }
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

    // Internal to components.
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(Collider& c);
    void remove(Collider& c);
    void add(CharacterJoint& j);
    void remove(CharacterJoint& j);
    void ensureBody(const Rigidbody& rb);
    void applyGravity();

    struct Impl;

private:
    World* world_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t steps_ = 0;
};

// The physics of a world, made and attached when missing.
PhysicsWorld& attach(World& world);
// The physics of the current world, or null when it has none yet.
PhysicsWorld* current();
// The physics of a world, or null when it has none yet.
PhysicsWorld* of(const World& world);

// Queries on the current world. Directions need not be unit length. Triggers are skipped
// unless hitTriggers. The closest hit wins.
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
             RaycastHit& out, bool hitTriggers = false);
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& out, float maxDistance = 1e30f,
             std::uint32_t layerMask = kDefaultRaycastLayers);
// Every hit, nearest first.
std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e30f,
                                   std::uint32_t layerMask = kDefaultRaycastLayers,
                                   bool hitTriggers = false);
// raycastAll for each ray (the same hits in the same order), with one broadphase query for
// the lot: for a fan of rays close together, such as a look-ahead, far cheaper than one each.
std::vector<std::vector<RaycastHit>> raycastAllMany(const std::vector<Ray>& rays,
                                                    std::uint32_t layerMask = kDefaultRaycastLayers,
                                                    bool hitTriggers = false);
std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                     std::uint32_t layerMask = kAllLayers,
                                     bool hitTriggers = false);
void syncTransforms();

// Settings of the current engine's run, like a project's physics settings.
void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool getIgnoreLayerCollision(int layerA, int layerB);
void resetLayerCollisions();
Vec3 gravity();
void setGravity(Vec3 g);  // default (0, -9.81, 0)

// The matrix to draw an object with: its transform, with the nearest interpolating body above
// it (or on it) drawn at its render pose.
Mat4 renderMatrix(const Transform& t, float alpha);

}  // namespace physics
}  // namespace ls
