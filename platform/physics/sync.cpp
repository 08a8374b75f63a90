// Keeping Bullet's objects in step with the scene: which colliders exist, where they are, and
// what each body's mass, flags and shape are. Poses are compared by transform version; a body's
// parameters and a collider's shape are looked at only when a setter marked them.
#include <algorithm>
#include <cmath>

#include "platform/physics/internal.h"

namespace ls::physics {

namespace {

// Position differences below this count as rounding, not as a move by game code.
constexpr float kTeleportEps = 1e-5f;
constexpr float kKinematicJump = 50.0f;  // a kinematic move longer than this is a teleport
// Bullet multiplies the two frictions of a contact; this gives 0.6 between two of ours.
constexpr float kFriction = 0.7746f;

ShapeSpec specOf(const ColliderState& cs, Vec3 scale) {
    ShapeSpec s;
    Vec3 a = glm::abs(scale);
    switch (cs.kind) {
        case ShapeKind::Box: {
            auto* b = static_cast<BoxCollider*>(cs.collider);
            s.kind = ShapeKind::Box;
            s.dims = 0.5f * glm::abs(b->size()) * a;
            s.offset = b->center();
            break;
        }
        case ShapeKind::Sphere: {
            auto* sp = static_cast<SphereCollider*>(cs.collider);
            s.kind = ShapeKind::Sphere;
            s.dims = {std::abs(sp->radius()) * std::max({a.x, a.y, a.z}), 0, 0};
            s.offset = sp->center();
            break;
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(cs.collider);
            s.kind = ShapeKind::Capsule;
            s.axis = clamp(cap->direction(), 0, 2);
            float along = a[s.axis];
            float across = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
            float r = std::abs(cap->radius()) * across;
            float half = std::max(0.0f, 0.5f * std::abs(cap->height()) * along - r);
            s.dims = {r, half, 0};
            s.offset = cap->center();
            break;
        }
        case ShapeKind::None:
            break;
    }
    return s;
}

// Sizes have a small lower limit, so a collider with a zero size still gives Bullet a usable
// shape. The caller owns the result, while objects and compounds only point to it.
std::unique_ptr<btCollisionShape> makeShape(const ShapeSpec& s) {
    std::unique_ptr<btCollisionShape> out;
    switch (s.kind) {
        case ShapeKind::Box: {
            btVector3 h = bt(glm::max(s.dims, Vec3(1e-4f)));
            out = std::make_unique<btBoxShape>(h);
            out->setMargin(std::min(0.04f, 0.2f * h.minAxis() > 0 ? 0.2f * h[h.minAxis()] : 0.0f));
            break;
        }
        case ShapeKind::Sphere:
            out = std::make_unique<btSphereShape>(std::max(s.dims.x, 1e-4f));
            break;
        case ShapeKind::Capsule: {
            // Bullet's capsule height is the distance between the centres of the round ends, not
            // the full height, so it is twice the half length.
            float r = std::max(s.dims.x, 1e-4f), h = 2 * s.dims.y;
            if (s.axis == 0)
                out = std::make_unique<btCapsuleShapeX>(r, h);
            else if (s.axis == 2)
                out = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                out = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case ShapeKind::None:
            break;
    }
    return out;
}

// Used as the weight of a shape in the centre of mass. 4.18879 is four thirds of pi. A capsule is
// a sphere plus a cylinder: radius 0.5 and half length 0.5 give 0.5236 + 0.7854 = 1.309.
float volumeOf(const ShapeSpec& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return 8 * s.dims.x * s.dims.y * s.dims.z;
        case ShapeKind::Sphere:
            return 4.18879f * s.dims.x * s.dims.x * s.dims.x;
        case ShapeKind::Capsule:
            return 4.18879f * s.dims.x * s.dims.x * s.dims.x +
                   kPi * s.dims.x * s.dims.x * 2 * s.dims.y;
        case ShapeKind::None:
            break;
    }
    return 0;
}

// World pose and scale in one walk up the parents (the transform's own getters each walk the
// chain again). Shear from non-uniform scale under rotation is ignored, as bodies have none.
struct WorldPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// Collects the parents from the object upwards, then applies them from the top down.
WorldPose worldPose(const Transform& t) {
    const Transform* chain[64];
    int n = 0;
    for (const Transform* p = &t; p && n < 64; p = p->parent()) chain[n++] = p;
    WorldPose w;
    for (int i = n - 1; i >= 0; --i) {
        const Transform& c = *chain[i];
        // The position is updated before the object's own rotation and scale are folded in,
        // because only its parents affect where it sits. Under a parent at x = 10 with scale 2, a
        // child at local x = 1 lands at 12.
        w.position += w.rotation * (w.scale * c.localPosition());
        w.rotation = w.rotation * c.localRotation();
        w.scale *= c.localScale();
    }
    w.rotation = glm::normalize(w.rotation);
    return w;
}

Pose objectPose(const Transform& t) {
    WorldPose w = worldPose(t);
    return {w.position, w.rotation};
}

// q and -q are the same rotation, so the absolute value of the dot product is compared.
bool samePose(const Pose& a, const Pose& b) {
    return glm::length(a.position - b.position) < kTeleportEps &&
           std::abs(glm::dot(a.rotation, b.rotation)) > 1 - 1e-7f;
}

// Where a collider's shape centre sits in the world, given its transform's world pose.
btTransform colliderWorld(const WorldPose& w, const ShapeSpec& s) {
    return bt(w.position + w.rotation * (w.scale * s.offset), w.rotation);
}
btTransform colliderWorld(Collider& c, const ShapeSpec& s) {
    return colliderWorld(worldPose(c.transform()), s);
}

bool participates(Collider& c) {
    return c.alive() && c.enabled() && c.gameObject().activeInHierarchy();
}

}  // namespace

// Any other collider type gives None, which syncCollider treats as switched off.
ShapeKind kindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    return ShapeKind::None;
}

bool PhysicsWorld::Impl::unchanged(const ColliderState& cs) const {
    if (!cs.inWorld || cs.dirty || cs.fieldsDirty || !cs.aboveKnown) return false;
    Collider& c = *cs.collider;
    std::uint64_t v = cs.transform->version();
    if (v != cs.seen || v != cs.poseVersion || c.gameObject().layer != cs.layer || !participates(c))
        return false;
    Rigidbody* rb = cs.above;
    if (rb && !rb->state()->pw) rb = nullptr;
    // Still standalone: a body above it now would take it into its compound.
    return rb == cs.body && !(rb && !c.isTrigger());
}

void PhysicsWorld::Impl::sync(bool full) {
    std::uint64_t poses = owner->world().poseVersion(),
                  structure = owner->world().structureVersion();
    if (!full && poses == queriedPoses && structure == queriedStructure) return;
    // An emptied world (a scene load) gets a new broadphase: the order in which Bullet finds new
    // pairs follows the broadphase's tree, so each scene then plays as the first one of a run
    // does, whatever came before it.
    if (world->getNumCollisionObjects() == 0 && broadphaseUsed) {
        auto fresh = std::make_unique<btDbvtBroadphase>();
        fresh->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
        world->setBroadphase(fresh.get());
        broadphase = std::move(fresh);
        broadphaseUsed = false;
    }
    // Colliders first: they decide which compound each body needs. Most are scenery that has
    // not moved: they are passed over here, without a call (a query's sync leaves field edits
    // to the step).
    for (auto* cs : colliders)
        if (full ? !unchanged(*cs) : cs->dirty || cs->transform->version() != cs->seen)
            syncCollider(*cs, full);
    for (auto& [id, bs] : bodies) syncBody(*bs, full);
    syncJoints();
    if (world->getNumCollisionObjects() > 0) broadphaseUsed = true;
    queriedPoses = owner->world().poseVersion();
    queriedStructure = owner->world().structureVersion();
}

void PhysicsWorld::Impl::syncCollider(ColliderState& cs, bool full) {
    Collider& c = *cs.collider;
    std::uint64_t v = cs.transform->version();
    // Between steps only what moved or was switched on or off (sync() picks those); field
    // edits wait for the step.
    cs.dirty = false;
    bool on = participates(c);
    if (v != cs.seen || (on && !cs.aboveKnown)) {
        cs.seen = v;
        cs.aboveKnown = on;
        cs.scale = c.transform().lossyScale();
        cs.above = on ? owner->bodyAbove(*cs.transform) : nullptr;
    }
    Rigidbody* rb = on ? cs.above : nullptr;
    if (rb && !rb->state()->pw) rb = nullptr;  // a body not yet awake: static for now
    ShapeSpec spec = on ? specOf(cs, cs.scale) : ShapeSpec{};
    if (on) cs.fieldsDirty = false;
    if (spec.kind == ShapeKind::None) on = false;
    bool trigger = on && c.isTrigger();
    bool member = on && rb && !trigger;
    int layer = c.gameObject().layer;

    bool reshaped = !(spec == cs.spec) || !cs.shape;
    bool regrouped = member != cs.member || rb != cs.body || trigger != cs.trigger;
    bool changed = reshaped || regrouped || !on || layer != cs.layer;
    if (regrouped) cs.poseVersion = 0;
    if (cs.member && changed) cs.body->state()->shapeDirty = true;
    if (cs.inWorld && changed) {
        world->removeCollisionObject(cs.object.get());
        cs.inWorld = false;
    }
    if (member && (regrouped || reshaped || layer != cs.layer)) rb->state()->shapeDirty = true;
    cs.layer = layer;
    cs.body = rb;
    cs.trigger = trigger;
    if (!on) {
        cs.member = false;
        cs.poseVersion = 0;
        return;
    }
    if (reshaped) {
        cs.spec = spec;
        cs.shape = makeShape(spec);
        cs.shape->setUserPointer(&cs);
        cs.poseVersion = 0;
    }
    cs.member = member;
    if (member) {
        if (v == cs.poseVersion) return;
        cs.poseVersion = v;
        BodyState& bs = *rb->state();
        // A collider on the body's own object shares its world pose: worked out once.
        WorldPose bw = worldPose(rb->transform());
        btTransform at =
            cs.transform == &rb->transform() ? colliderWorld(bw, spec) : colliderWorld(c, spec);
        btTransform local = bt(bw.position, bw.rotation).inverse() * at;
        bool moved = !(local.getOrigin() - cs.local.getOrigin()).fuzzyZero() ||
                     !(local.getBasis().getRow(0) - cs.local.getBasis().getRow(0)).fuzzyZero() ||
                     !(local.getBasis().getRow(1) - cs.local.getBasis().getRow(1)).fuzzyZero();
        cs.local = local;
        if (!moved || bs.shapeDirty) return;
        auto it = std::find(bs.members.begin(), bs.members.end(), &cs);
        if (it == bs.members.end()) {
            bs.shapeDirty = true;
            return;
        }
        btTransform off(btQuaternion::getIdentity(), -bt(bs.comApplied));
        bs.compound->updateChildTransform(static_cast<int>(it - bs.members.begin()), off * local,
                                          true);
        if (bs.inWorld) world->updateSingleAabb(bs.body.get());
        return;
    }
    // Standalone: a static collider or a trigger.
    if (!cs.object) {
        cs.object = std::make_unique<btCollisionObject>();
        cs.object->setUserPointer(static_cast<Owner*>(&cs));
        cs.object->setFriction(kFriction);
    }
    if (!cs.inWorld) {
        cs.object->setCollisionShape(cs.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        cs.object->setCollisionFlags(flags);
        // Still scenery sleeps: Bullet then leaves its bounds alone, and we refresh them when it
        // is moved. Triggers stay awake so they notice sleeping bodies too.
        cs.object->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        cs.object->setWorldTransform(colliderWorld(c, spec));
        cs.poseVersion = v;
        world->addCollisionObject(cs.object.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
        cs.inWorld = true;
    } else if (v != cs.poseVersion) {
        cs.poseVersion = v;
        cs.object->setWorldTransform(colliderWorld(c, spec));
        world->updateSingleAabb(cs.object.get());
    }
}

// Removes the constraints that touch the given body, or all of them when it is null. The joint
// records stay, so syncJoints can build the constraints again. A constraint leaves the world
// before it is destroyed, because the world holds a plain pointer to it.
void PhysicsWorld::Impl::dropJoints(Rigidbody* rb) {
    for (auto& [id, jr] : joints)
        if (jr->constraint && (!rb || jr->a == rb || jr->b == rb)) {
            world->removeConstraint(jr->constraint.get());
            jr->constraint.reset();
        }
}

// Joints go first, since their constraints refer to the body. The Bullet body itself is kept, and
// syncBody adds it again when its object is active.
void PhysicsWorld::Impl::leaveWorld(BodyState& bs) {
    if (!bs.inWorld) return;
    dropJoints(bs.rb);
    world->removeRigidBody(bs.body.get());
    bs.inWorld = false;
}

// Gathers the members again and refills the compound. members[i] must stay child i, because later
// pose updates use the index. The body should be out of the world at this point, as syncBody
// arranges.
void PhysicsWorld::Impl::rebuildShape(BodyState& bs) {
    bs.members.clear();
    for (auto* cs : colliders)
        if (cs->member && cs->body == bs.rb) bs.members.push_back(cs);
    // Remove every child: a fresh compound revision makes Bullet rebuild its child pairs.
    while (bs.compound->getNumChildShapes() > 0)
        bs.compound->removeChildShapeByIndex(bs.compound->getNumChildShapes() - 1);
    if (!bs.comSet) {
        Vec3 sum{0, 0, 0};
        float vol = 0;
        for (auto* cs : bs.members) {
            float w = volumeOf(cs->spec);
            sum += w * glv(cs->local.getOrigin());
            vol += w;
        }
        // The average of the shape centres, weighted by volume: volume 1 at x = 0 and volume 3 at
        // x = 4 give x = 3. Without any volume the object's origin is used. A centre set
        // explicitly skips this.
        bs.comLocal = vol > 0 ? sum / vol : Vec3{0, 0, 0};
    }
    btTransform off(btQuaternion::getIdentity(), -bt(bs.comLocal));
    for (auto* cs : bs.members) bs.compound->addChildShape(off * cs->local, cs->shape.get());
    bs.shapeDirty = false;
}

void PhysicsWorld::Impl::applyMass(BodyState& bs) {
    Rigidbody& rb = *bs.rb;
    float m = rb.isKinematic() ? 0.0f : rb.mass();
    btVector3 inertia(0, 0, 0);
    if (m > 0) {
        if (bs.inertiaSet) {
            inertia = bt(glm::max(bs.inertia, Vec3(1e-6f)));
        } else if (bs.compound->getNumChildShapes() > 0) {
            bs.compound->calculateLocalInertia(m, inertia);
            bs.inertia = glv(inertia);
        } else {
            inertia.setValue(m / 6, m / 6, m / 6);
            bs.inertia = glv(inertia);
        }
    }
    bs.inertiaApplied = bs.inertiaSet ? bs.inertia : Vec3(-1);
    bs.body->setMassProps(m, inertia);
    bs.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::syncBody(BodyState& bs, bool full) {
    Impl& im = *this;
    Rigidbody& rb = *bs.rb;
    Transform& tr = rb.transform();
    // A query can meet only bodies with colliders; the rest (a seated rider's limbs) wait.
    if (!full && bs.body && bs.members.empty() && !bs.shapeDirty && !bs.hasMovePos &&
        !bs.hasMoveRot)
        return;
    if (!rb.gameObject().activeInHierarchy()) {
        leaveWorld(bs);
        return;
    }
    bool created = false;
    if (!bs.body) {
        bs.compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, bs.compound.get());
        info.m_friction = kFriction;
        bs.body = std::make_unique<btRigidBody>(info);
        bs.body->setUserPointer(static_cast<Owner*>(&bs));
        bs.body->setSleepingThresholds(0.05f, 0.05f);
        created = true;
    }
    bool reshaped = bs.shapeDirty;
    if (reshaped) {
        // Keep the object where it is while the centre of mass under it may move.
        leaveWorld(bs);
        rebuildShape(bs);
    }
    Vec3 wantCom = bs.comLocal;
    bool comMoved = wantCom != bs.comApplied;
    bool inertiaChanged =
        bs.inertiaSet ? bs.inertia != bs.inertiaApplied : bs.inertiaApplied.x >= 0;
    // Only the parameters a setter marked are looked at.
    const bool params = created || bs.paramsDirty;
    if (params) bs.paramsDirty = false;
    const BodyDef& d = rb.def();
    bool kinematicChanged = params && d.isKinematic != bs.kinematic;
    if (created || reshaped || kinematicChanged || (params && d.mass != bs.mass) ||
        inertiaChanged) {
        if (kinematicChanged) leaveWorld(bs);
        bs.kinematic = d.isKinematic;
        bs.mass = d.mass;
        int flags = bs.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (bs.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        bs.body->setCollisionFlags(flags);
        bs.body->forceActivationState(bs.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        applyMass(bs);
    }
    if (created || (params && d.useGravity != bs.gravity)) {
        bs.gravity = d.useGravity;
        int flags = bs.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!bs.gravity) flags |= BT_DISABLE_WORLD_GRAVITY;
        bs.body->setFlags(flags);
        bs.body->setGravity(bs.gravity ? im.world->getGravity() : btVector3(0, 0, 0));
        bs.body->activate();
    }
    if (created || (params && d.constraints != bs.constraints)) {
        bs.constraints = d.constraints;
        using namespace RigidbodyConstraints;
        auto f = [&](std::uint32_t bit) { return (bs.constraints & bit) ? 0.0f : 1.0f; };
        bs.body->setLinearFactor({f(FreezePositionX), f(FreezePositionY), f(FreezePositionZ)});
        bs.body->setAngularFactor({f(FreezeRotationX), f(FreezeRotationY), f(FreezeRotationZ)});
        bs.body->activate();
    }

    // Pose: the transform wins when game code moved it since our last look.
    bool touched = bs.version != tr.version();
    Pose now = touched ? objectPose(tr) : bs.written;
    bool teleported = created || (touched && !samePose(now, bs.written));
    if (touched && !teleported) bs.version = tr.version();
    if (bs.hasMovePos) now.position = bs.movePos;
    if (bs.hasMoveRot) now.rotation = bs.moveRot;
    bool moved = teleported || bs.hasMovePos || bs.hasMoveRot;
    if (comMoved && !moved && bs.inWorld) {
        // The centre of mass moves under a body that stays put: its velocity there changes.
        btVector3 w = bs.body->getAngularVelocity();
        btVector3 shift = bt(now.rotation * (wantCom - bs.comApplied));
        bs.body->setLinearVelocity(bs.body->getLinearVelocity() + w.cross(shift));
    }
    if (comMoved) {
        if (!reshaped) {
            btTransform off(btQuaternion::getIdentity(), -bt(wantCom));
            for (int i = 0; i < static_cast<int>(bs.members.size()); ++i)
                bs.compound->updateChildTransform(
                    i, off * bs.members[static_cast<std::size_t>(i)]->local,
                    i + 1 == static_cast<int>(bs.members.size()));
            applyMass(bs);
        }
        bs.comApplied = wantCom;
        ++bs.comGeneration;
        dropJoints(&rb);
        moved = true;
    }
    if (moved || reshaped) {
        btTransform wt = bt(now.position, now.rotation) *
                         btTransform(btQuaternion::getIdentity(), bt(bs.comApplied));
        if (bs.kinematic) {
            // Bullet derives a kinematic body's velocity from its last and new pose; a jump
            // (a placement, not a motion) must not fling what it lands on.
            bool jump = created || glm::length(now.position - bs.written.position) > kKinematicJump;
            bs.body->setWorldTransform(wt);
            if (jump) bs.body->setInterpolationWorldTransform(wt);
        } else {
            bs.body->setWorldTransform(wt);
            bs.body->setInterpolationWorldTransform(wt);
            bs.body->activate();
        }
        if (teleported || bs.hasMovePos || bs.hasMoveRot || created) {
            bs.prev = bs.cur = now;
            bs.hasPrev = false;
        }
        if (bs.hasMovePos || bs.hasMoveRot) tr.setPositionAndRotation(now.position, now.rotation);
        bs.hasMovePos = bs.hasMoveRot = false;
        bs.written = now;
        bs.version = tr.version();
        if (bs.inWorld) im.world->updateSingleAabb(bs.body.get());
    }
    if (!bs.inWorld) {
        im.world->addRigidBody(bs.body.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
        if (!bs.gravity) bs.body->setGravity(btVector3(0, 0, 0));
        bs.inWorld = true;
    }
}

void PhysicsWorld::Impl::syncJoints() {
    Impl& im = *this;
    for (auto& [id, jr] : im.joints) {
        CharacterJoint& j = *jr->joint;
        auto own = bodyAt.find(&j.transform());
        Rigidbody* a =
            own != bodyAt.end() && j.gameObject().activeInHierarchy() ? own->second : nullptr;
        Rigidbody* b = j.connectedBody.get();
        bool ready = a && a->state()->inWorld && (!b || b->state()->inWorld) && a != b;
        // Between bodies that are both moved by hand (a seated rider's limbs) a joint holds
        // nothing, yet the solver would work its rows every step; it is made when one end
        // starts to move under physics.
        if (ready && a->state()->kinematic && (!b || b->state()->kinematic)) ready = false;
        if (jr->constraint &&
            (!ready || a != jr->a || b != jr->b || a->state()->comGeneration != jr->genA ||
             (b && b->state()->comGeneration != jr->genB) ||
             a->state()->kinematic != jr->kinematicA ||
             (b && b->state()->kinematic != jr->kinematicB))) {
            im.world->removeConstraint(jr->constraint.get());
            jr->constraint.reset();
        }
        if (jr->constraint || !ready) continue;
        Transform& t = j.transform();
        Vec3 x = normalized(t.rotation() * j.axis);
        Vec3 y = projectOnPlane(t.rotation() * j.swingAxis, x);
        if (glm::length(y) < 1e-4f) y = projectOnPlane(std::abs(x.y) < 0.9f ? kUp : kRight, x);
        y = normalized(y);
        Vec3 z = cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btTransform jointWorld(basis, bt(t.transformPoint(j.anchor)));
        btRigidBody* ba = a->state()->body.get();
        btRigidBody* bb = b ? b->state()->body.get() : &btTypedConstraint::getFixedBody();
        btTransform inA = ba->getWorldTransform().inverse() * jointWorld;
        btTransform inB = b ? bb->getWorldTransform().inverse() * jointWorld : jointWorld;
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*ba, *bb, inA, inB);
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        float lo = std::min(j.lowTwistLimit, j.highTwistLimit) * kDeg2Rad;
        float hi = std::max(j.lowTwistLimit, j.highTwistLimit) * kDeg2Rad;
        float s1 = clamp(std::abs(j.swing1Limit), 0.0f, 85.0f) * kDeg2Rad;
        float s2 = clamp(std::abs(j.swing2Limit), 0.0f, 175.0f) * kDeg2Rad;
        c->setAngularLowerLimit(btVector3(lo, -s1, -s2));
        c->setAngularUpperLimit(btVector3(hi, s1, s2));
        im.world->addConstraint(c.get(), !j.enableCollision);
        jr->constraint = std::move(c);
        jr->a = a;
        jr->b = b;
        jr->genA = a->state()->comGeneration;
        jr->genB = b ? b->state()->comGeneration : 0;
        jr->kinematicA = a->state()->kinematic;
        jr->kinematicB = b && b->state()->kinematic;
    }
}

}  // namespace ls::physics
