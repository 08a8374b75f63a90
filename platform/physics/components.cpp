// The physics components: thin handles onto the state the Bullet world keeps for them.
#include <cassert>
#include <cmath>

#include "platform/physics/internal.h"

namespace ls {

using namespace physics;

namespace {
// Gives the Bullet body to act on, or null when there is no physics world or the body is not in
// it. ensureBody() runs first because inWorld and body are only read after it; callers must handle
// null.
btRigidBody* liveBody(const Rigidbody& rb) {
    BodyState* s = rb.state();
    if (!s->pw) return nullptr;
    s->pw->ensureBody(rb);
    return s->inWorld ? s->body.get() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- Rigidbody

namespace {
bool finite(float v) {
    return std::isfinite(v);
}
// A non-negative rate; NaN and below zero are a programmer's mistake.
float rate(float v) {
    assert(finite(v) && v >= 0 && "a drag is a finite rate, 0 or more");
    return finite(v) && v > 0 ? v : 0.0f;
}
// Bullet takes a mass of 0 for an immovable body, so the result never drops below 0.0001. A mass
// of 0.00001 passes the assertion but is still raised to that floor.
float kilograms(float v) {
    assert(finite(v) && v > 0 && "a body's mass is finite and above 0");
    return finite(v) && v > 1e-4f ? v : 1e-4f;
}
// Negative sizes pass through unchanged; only NaN and infinity become 0.
float length(float v) {
    assert(finite(v) && "a collider's size is a finite number");
    return finite(v) ? v : 0.0f;
}
Vec3 lengths(Vec3 v) {
    return {length(v.x), length(v.y), length(v.z)};
}
// Each axis is mended by itself: (1, NaN, 3) becomes (1, 0, 3) when assertions are off.
Vec3 point(Vec3 v) {
    assert(finite(v.x) && finite(v.y) && finite(v.z) && "a collider's centre is finite");
    return {finite(v.x) ? v.x : 0, finite(v.y) ? v.y : 0, finite(v.z) ? v.z : 0};
}
}  // namespace

Rigidbody::Rigidbody() : Rigidbody(BodyDef{}) {}

// Copies the whole definition, then overwrites the three checked numbers. The state is made here
// rather than in Awake, so setters can be used before the body joins a world.
Rigidbody::Rigidbody(const BodyDef& def) : def_(def), state_(std::make_unique<BodyState>()) {
    def_.mass = kilograms(def.mass);
    def_.drag = rate(def.drag);
    def_.angularDrag = rate(def.angularDrag);
    state_->rb = this;
}

void Rigidbody::paramsChanged() {
    state_->paramsDirty = true;
}
void Rigidbody::setMass(float kg) {
    def_.mass = kilograms(kg);
    paramsChanged();
}
void Rigidbody::setDrag(float perSecond) {
    def_.drag = rate(perSecond);
}
void Rigidbody::setAngularDrag(float perSecond) {
    def_.angularDrag = rate(perSecond);
}
void Rigidbody::setUseGravity(bool on) {
    def_.useGravity = on;
    paramsChanged();
}
void Rigidbody::setKinematic(bool on) {
    def_.isKinematic = on;
    paramsChanged();
}
void Rigidbody::setConstraints(std::uint32_t freeze) {
    def_.constraints = freeze;
    paramsChanged();
}

// A body that never joined a physics world has a null pw and nothing to take out.
Rigidbody::~Rigidbody() {
    if (state_->pw) state_->pw->remove(*this);
}

void Rigidbody::Awake() {
    attach(gameObject().world()).add(*this);
}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}
void Rigidbody::OnDestroy() {
    if (state_->pw) state_->pw->remove(*this);
}

Vec3 Rigidbody::centerOfMass() const {
    return state_->comLocal;
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    state_->comSet = true;
    state_->comLocal = local;
}

// comLocal keeps the old centre for now, so centerOfMass() still returns it until the centre is
// worked out again.
void Rigidbody::resetCenterOfMass() {
    state_->comSet = false;
    state_->shapeDirty = true;
}

Vec3 Rigidbody::inertiaTensor() const {
    return state_->inertia;
}

void Rigidbody::setInertiaTensor(Vec3 diagonal) {
    state_->inertiaSet = true;
    state_->inertia = glm::abs(diagonal);
}

void Rigidbody::resetInertiaTensor() {
    state_->inertiaSet = false;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Bullet places a body's origin at its centre of mass, so this is already a world position.
    // Without a live body the local centre goes through the transform instead.
    if (btRigidBody* b = liveBody(*this)) return glv(b->getCenterOfMassPosition());
    return transform().transformPoint(state_->comLocal);
}

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = liveBody(*this);
    return b ? glv(b->getLinearVelocity()) : Vec3{0, 0, 0};
}

void Rigidbody::setVelocity(Vec3 v) {
    if (btRigidBody* b = liveBody(*this); b && !isKinematic()) {
        // The linear factor drops the frozen axes: with a factor of (1, 0, 1), a velocity of (3,
        // 5, 0) becomes (3, 0, 0). Setting a velocity does not wake a Bullet body, hence the
        // activate() after it.
        b->setLinearVelocity(bt(v) * b->getLinearFactor());
        b->activate();
    }
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = liveBody(*this);
    return b ? glv(b->getAngularVelocity()) : Vec3{0, 0, 0};
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (btRigidBody* b = liveBody(*this); b && !isKinematic()) {
        b->setAngularVelocity(bt(w) * b->getAngularFactor());
        b->activate();
    }
}

Vec3 Rigidbody::pointVelocity(Vec3 p) const {
    btRigidBody* b = liveBody(*this);
    if (!b) return {0, 0, 0};
    // Bullet wants the offset from the centre of mass in world axes and adds spin cross offset to
    // the linear velocity. A body spinning at 2 rad/s about +y gives a point 3 m along +x an extra
    // (0, 0, -6).
    return glv(b->getVelocityInLocalPoint(bt(p) - b->getCenterOfMassPosition()));
}

// Forces add up until the step uses them, while impulses change the velocity at once. Bullet
// divides both by the mass, so the two modes that ignore mass multiply by it first: a
// VelocityChange of 3 on 4 kg is an impulse of 12, which gives 3 m/s.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic()) return;
    float m = mass();
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(bt(f));
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(bt(f * m));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(bt(f));
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(bt(f * m));
            break;
    }
    b->activate();
}

void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
    // Only the rotation is applied, so scale and position do not alter the force. On an object
    // turned 90 degrees about +y, a local (0, 0, 1) pushes along world +x.
    addForce(transform().rotation() * f, mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic()) return;
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(bt(t));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(bt(t));
            break;
        case ForceMode::Acceleration:
            // The inverse of the inverse inertia tensor is the inertia in world axes, which
            // cancels Bullet's own division. With an inertia of 2 about y, an acceleration of 3
            // becomes a torque of 6.
            b->applyTorque(b->getInvInertiaTensorWorld().inverse() * bt(t));
            break;
        case ForceMode::VelocityChange:
            b->applyTorqueImpulse(b->getInvInertiaTensorWorld().inverse() * bt(t));
            break;
    }
    b->activate();
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    btRigidBody* b = liveBody(*this);
    if (!b || isKinematic()) return;
    // The lever arm, from the centre of mass in world axes. Bullet adds the torque rel cross
    // force: 10 N along +z applied 2 m out on +x gives (0, -20, 0). In the modes scaled by mass,
    // the turning still depends on the inertia.
    btVector3 rel = bt(p) - b->getCenterOfMassPosition();
    float m = mass();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(bt(f), rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(bt(f * m), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(bt(f), rel);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(bt(f * m), rel);
            break;
    }
    b->activate();
}

// Only records a request, so position() does not change yet and a second call before the step
// replaces the first. Position and rotation have separate flags, so either can be moved alone.
void Rigidbody::movePosition(Vec3 p) {
    state_->hasMovePos = true;
    state_->movePos = p;
}

void Rigidbody::moveRotation(Quat q) {
    state_->hasMoveRot = true;
    state_->moveRot = glm::normalize(q);
}

Vec3 Rigidbody::position() const {
    // Equal versions mean the transform has not changed since the state last noted it, so the pose
    // written then still holds. Otherwise game code has moved the object and the transform is
    // right.
    return state_->inWorld && state_->version == transform().version() ? state_->written.position
                                                                       : transform().position();
}

Quat Rigidbody::rotation() const {
    return state_->inWorld && state_->version == transform().version() ? state_->written.rotation
                                                                       : transform().rotation();
}

void Rigidbody::sleep() {
    if (btRigidBody* b = liveBody(*this); b && !isKinematic()) {
        // Both velocities are cleared first, or the body would carry on with its old motion when
        // woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    // The forced form also activates kinematic bodies, which a plain activate() leaves as they
    // are.
    if (btRigidBody* b = liveBody(*this)) b->activate(true);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = liveBody(*this);
    return b && !isKinematic() && !b->isActive();
}

Pose Rigidbody::renderPose(float alpha) const {
    const BodyState& s = *state_;
    Pose now{transform().position(), transform().rotation()};
    // Without an earlier step there is nothing to blend from, so the transform's pose is drawn as
    // it stands.
    if (!s.inWorld || !interpolate() || !s.hasPrev) return now;
    alpha = clamp01(alpha);
    Pose out{lerp(s.prev.position, s.cur.position, alpha),
             slerp(s.prev.rotation, s.cur.rotation, alpha)};
    if (s.version == transform().version()) return out;
    // Game code touched the pose after the step. A small touch (an upright correction) rides on
    // the blend; a jump (a teleport) is drawn where it landed.
    Vec3 moved = now.position - s.cur.position;
    // Example: prev x = 2, cur x = 3 and alpha 0.25 blend to 2.25. If game code then moved the
    // object to 3.2, the 0.2 is added and it is drawn at 2.45. Only distance counts here, so a
    // large turn on the spot still rides on the blend.
    if (glm::length(moved) > 1.0f) return now;
    out.position += moved;
    // Adds the turn made since the step, in the body's own axes. The order matters: at alpha 1 the
    // blend equals cur, the first two factors cancel and exactly the current rotation remains.
    out.rotation = glm::normalize(out.rotation * glm::inverse(s.cur.rotation) * now.rotation);
    return out;
}

// ---------------------------------------------------------------- colliders

Collider::Collider() : Collider(false, {0, 0, 0}) {}

Collider::Collider(bool isTrigger, Vec3 center)
    : trigger_(isTrigger), center_(point(center)), state_(std::make_unique<ColliderState>()) {
    state_->collider = this;
}

void Collider::shapeChanged() {
    state_->fieldsDirty = true;
}
void Collider::setTrigger(bool on) {
    trigger_ = on;
    shapeChanged();
}
void Collider::setCenter(Vec3 c) {
    center_ = point(c);
    shapeChanged();
}

// Sets the field directly rather than through setSize(), so no change is flagged during
// construction.
BoxCollider::BoxCollider(const BoxDef& def)
    : Collider(def.isTrigger, def.center), size_(lengths(def.size)) {}
void BoxCollider::setSize(Vec3 s) {
    size_ = lengths(s);
    shapeChanged();
}

SphereCollider::SphereCollider(const SphereDef& def)
    : Collider(def.isTrigger, def.center), radius_(length(def.radius)) {}
void SphereCollider::setRadius(float r) {
    radius_ = length(r);
    shapeChanged();
}

CapsuleCollider::CapsuleCollider(const CapsuleDef& def)
    : Collider(def.isTrigger, def.center),
      radius_(length(def.radius)),
      height_(length(def.height)),
      direction_(clamp(def.direction, 0, 2)) {
    // Tests the definition, not direction_, which is already clamped by now: a direction of 5 has
    // become 2, the z axis.
    assert(def.direction >= 0 && def.direction <= 2 && "a capsule lies along x, y or z");
}
void CapsuleCollider::setRadius(float r) {
    radius_ = length(r);
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = length(h);
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    assert(axis >= 0 && axis <= 2 && "a capsule lies along x, y or z");
    direction_ = clamp(axis, 0, 2);
    shapeChanged();
}

// By now the derived part, with its size or radius, is already destroyed, so remove() may rely
// only on what Collider itself holds.
Collider::~Collider() {
    if (state_->pw) state_->pw->remove(*this);
}

void Collider::Awake() {
    attach(gameObject().world()).add(*this);
}
void Collider::OnEnable() {
    // A separate flag from fieldsDirty: switching a collider on or off changes whether it takes
    // part, not its shape.
    state_->dirty = true;
}
void Collider::OnDisable() {
    state_->dirty = true;
}
void Collider::OnDestroy() {
    if (state_->pw) state_->pw->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The physics world's own answer comes first. The walk upwards serves colliders not yet
    // registered and static ones; it starts at the collider's own object and, unlike bodyAbove(),
    // also finds a Rigidbody that is not awake yet.
    if (state_->pw && state_->body) return state_->body;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
    return nullptr;
}

// Three cases: a collider with its own object in the world, one that is part of a body's compound
// shape, and one in neither, which gives a point.
void Collider::bounds(Vec3& mn, Vec3& mx) const {
    const ColliderState& s = *state_;
    btVector3 a, b;
    if (s.inWorld) {
        s.shape->getAabb(s.object->getWorldTransform(), a, b);
    } else if (s.member && s.body && s.body->state()->inWorld) {
        const BodyState& bs = *s.body->state();
        // The body's Bullet transform sits at its centre of mass, while s.local is measured from
        // the object's origin, so the centre is taken off first. With a centre at height 1, a
        // collider at height 1.5 lies 0.5 above the Bullet origin. comApplied is used because
        // comLocal may have been changed since.
        btTransform off(btQuaternion::getIdentity(), -bt(bs.comApplied));
        s.shape->getAabb(bs.body->getWorldTransform() * off * s.local, a, b);
    } else {
        mn = mx = transform().position();
        return;
    }
    mn = glv(a);
    mx = glv(b);
}

// ---------------------------------------------------------------- joints

CharacterJoint::CharacterJoint() : state_(std::make_unique<State>()) {}

// Has to be defined here, where State is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
CharacterJoint::~CharacterJoint() {
    if (state_->pw) state_->pw->remove(*this);
}

void CharacterJoint::Awake() {
    attach(gameObject().world()).add(*this);
}

void CharacterJoint::OnDestroy() {
    if (state_->pw) state_->pw->remove(*this);
}

}  // namespace ls
