// The Bullet world of one scene World: set-up, the fixed step, and contact and trigger events.
#include <algorithm>
#include <array>

#include "platform/log.h"
#include "platform/physics/internal.h"

namespace ls::physics {

namespace {

// Runs a Bullet world in fixed steps and turns its contact manifolds into enter and exit callbacks
// on components. Rigidbodies, colliders and joints register through add and remove, sharing one id
// counter. A step syncs the records with Bullet, calls the listeners, damps and simulates, copies
// poses back to the transforms, then builds a contact list sorted by collider ids and compares it
// with the previous step's. Callbacks come last, when Bullet is no longer stepping. Layer masks,
// gravity and the table of physics worlds live in a context outside the single world.
struct Side {
    bool standalone = false;
    bool trigger = false;
    Rigidbody* body = nullptr;  // the body it moves with, if any
    bool dynamic = false;
    const ColliderState* collider = nullptr;  // standalone only
};

Side sideOf(const btCollisionObject* o) {
    Side s;
    auto* owner = static_cast<Owner*>(o->getUserPointer());
    if (!owner) return s;
    if (owner->kind == Owner::Body) {
        auto* bs = static_cast<BodyState*>(owner);
        s.body = bs->rb;
        s.dynamic = !bs->kinematic;
    } else {
        auto* cs = static_cast<ColliderState*>(owner);
        s.standalone = true;
        s.trigger = cs->trigger;
        s.body = cs->body;
        s.collider = cs;
    }
    return s;
}

// Judges whole Bullet objects, for both the broadphase filter and the dispatcher. A trigger pair
// needs a body on at least one side, kinematic or not; a solid pair needs a dynamic one. So a
// kinematic body meets a static trigger but not a static wall.
bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
    if (!a->getUserPointer() || !b->getUserPointer()) return false;
    Side sa = sideOf(a), sb = sideOf(b);
    // A standalone collider that moves with a body must not meet that same body's compound.
    if (sa.body && sa.body == sb.body) return false;
    // Layers can be settled here only when each side is a single collider. A body may hold
    // children on different layers, so those pairs pass and are tested child by child.
    if (sa.standalone && sb.standalone && !meet(*sa.collider, *sb.collider)) return false;
    if (sa.trigger || sb.trigger) return sa.body || sb.body;
    return sa.dynamic || sb.dynamic;
}

struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairAllowed(static_cast<btCollisionObject*>(p0->m_clientObject),
                           static_cast<btCollisionObject*>(p1->m_clientObject));
    }
};

struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    // Bullet asks the overlap filter when a pair enters the cache, not on each step. Asking again
    // here catches pairs whose answer has changed since, such as a body that became kinematic.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && pairAllowed(a, b);
    }
};

// Compound children carry their collider's layer; this is where the layer matrix reaches
// inside a body.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<ColliderState*>(s0->getUserPointer());
    auto* b = static_cast<ColliderState*>(s1->getUserPointer());
    return !a || !b || meet(*a, *b);
}

// Receivers of an event for one side: the collider's object, and its body's object.
std::vector<Ref<Component>> receivers(Collider& c) {
    // Collected before the callbacks run, so a callback that adds or destroys components cannot
    // disturb the walk over them; deliver skips entries that have become null.
    std::vector<Ref<Component>> out;
    auto take = [&](GameObject& o) {
        if (!o.alive() || !o.activeInHierarchy()) return;
        for (auto& comp : o.components())
            if (comp->alive()) out.emplace_back(comp.get());
    };
    take(c.gameObject());
    // When the body sits on the collider's own object it is not taken again, or each component
    // there would get the event twice.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
        take(rb->gameObject());
    return out;
}

// Uses the velocity saved before the step, because the solver has already changed the current one
// by the time events go out. A collider without a body counts as at rest.
Vec3 velocityOf(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb && rb->state() ? rb->state()->velocityBefore : Vec3{0, 0, 0};
}

}  // namespace

// Reads only row a, so it relies on ignoreLayerCollision writing both rows. Layer numbers wrap at
// 32: layer 33 is treated as layer 1.
bool layersCollide(int a, int b) {
    return !(context().ignored[static_cast<std::size_t>(a & 31)] & (1u << (b & 31)));
}

ColliderState* colliderAt(const btCollisionObject* obj, int childIndex) {
    auto* owner = static_cast<Owner*>(obj->getUserPointer());
    if (!owner) return nullptr;
    if (owner->kind == Owner::Standalone) return static_cast<ColliderState*>(owner);
    auto* bs = static_cast<BodyState*>(owner);
    // The index is only meaningful while members follows the order of the compound's children.
    // With no usable index a lone member is still certain; among several the collider cannot be
    // told, so the result is null.
    if (childIndex < 0 || childIndex >= static_cast<int>(bs->members.size()))
        return bs->members.size() == 1 ? bs->members[0] : nullptr;
    return bs->members[static_cast<std::size_t>(childIndex)];
}

PhysicsWorld::PhysicsWorld(World& w) : world_(&w), impl_(std::make_unique<Impl>()) {
    Impl& im = *impl_;
    im.owner = this;
    im.dispatcher = std::make_unique<Dispatcher>(&im.config);
    im.world = std::make_unique<btDiscreteDynamicsWorld>(im.dispatcher.get(), im.broadphase.get(),
                                                         &im.solver, &im.config);
    im.filter = std::make_unique<Filter>();
    im.world->getPairCache()->setOverlapFilterCallback(im.filter.get());
    im.world->setGravity(bt(context(w).gravity));
    // Bullet then refreshes bounds only for active objects, which is why writeBack updates each
    // moved body's box itself.
    im.world->setForceUpdateAllAabbs(false);
    // These two hooks are Bullet globals shared by all worlds. The function keeps no state of its
    // own, so each new world can set it again.
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
}

PhysicsWorld::~PhysicsWorld() {
    Impl& im = *impl_;
    // Joints go before bodies, since a Bullet constraint refers to the rigid bodies it links.
    im.dropJoints(nullptr);
    for (auto& [id, jr] : im.joints) jr->joint->state()->pw = nullptr;
    for (auto& [id, bs] : im.bodies) {
        im.leaveWorld(*bs);
        // A cleared pw lets a component that outlives this world be added to another; add returns
        // early while it is set.
        bs->pw = nullptr;
    }
    for (auto* cs : im.colliders) {
        if (cs->inWorld) im.world->removeCollisionObject(cs->object.get());
        cs->inWorld = false;
        cs->member = false;
        cs->pw = nullptr;
    }
}

void PhysicsWorld::fixedStep(float dt) {
    Impl& im = *impl_;
    im.sync();
    im.stepping = true;
    // Walks a copy, since a listener may add or remove listeners. One removed during the walk is
    // not called, and one added waits for the next step.
    auto listeners = im.listeners;
    for (auto* l : listeners)
        if (std::find(im.listeners.begin(), im.listeners.end(), l) != im.listeners.end())
            l->physicsPreStep(dt);
    for (auto& [id, bs] : im.bodies) {
        if (!bs->inWorld) continue;
        btRigidBody& b = *bs->body;
        bs->velocityBefore = glv(b.getLinearVelocity());
        if (bs->kinematic) continue;
        // Our own damping law, v / (1 + drag dt): strong drags stay stable at any step length.
        b.setLinearVelocity(b.getLinearVelocity() / (1 + bs->rb->drag() * dt));
        // With angular drag 100 and dt 0.02 the divisor is 3, so a spin of 9 becomes 3;
        // multiplying by 1 - drag dt would turn it into -9.
        b.setAngularVelocity(b.getAngularVelocity() / (1 + bs->rb->angularDrag() * dt));
    }
    // Zero substeps makes Bullet advance by exactly one step of dt, with no time accumulator or
    // interpolation of its own.
    im.world->stepSimulation(dt, 0, dt);
    im.writeBack();
    im.stepping = false;
    ++steps_;
    ContactList now;
    im.gatherContacts(now);
    im.deliver(std::move(now));
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& [id, bs] : bodies) {
        if (!bs->inWorld) continue;
        Transform& tr = bs->rb->transform();
        // prev and cur are the poses at the last two steps. On the first step there is no cur yet,
        // so prev starts from the last pose written.
        bs->prev = bs->hasPrev ? bs->cur : bs->written;
        bs->hasPrev = true;
        if (bs->kinematic) {
            bs->cur = bs->written;
            continue;
        }
        // Bullet places a body's origin at its centre of mass, so the offset is taken off in the
        // body's own frame to find the object's origin. With an offset of (0, 1, 0) and no
        // rotation, a body at y = 5 puts the object at y = 4.
        btTransform wt = bs->body->getWorldTransform() *
                         btTransform(btQuaternion::getIdentity(), -bt(bs->comApplied));
        Pose p{glv(wt.getOrigin()), glq(wt.getRotation())};
        // A sleeping body leaves its transform untouched and keeps the last written pose, so
        // rounding cannot creep in.
        if (bs->body->isActive())
            tr.setPositionAndRotation(p.position, p.rotation);
        else
            p = bs->written;
        bs->written = p;
        bs->cur = p;
        // Read after the write above, so the recorded version includes the body's own move.
        bs->version = tr.version();
        // Bullet computed its boxes before moving the bodies; this brings them up to the new pose
        // for queries made between steps.
        world->updateSingleAabb(bs->body.get());
    }
}

// A binary search, so the list must be sorted by key, as gatherContacts builds it. The pointer
// returned is into the list and lasts only while the list is unchanged.
const PairContact* findContact(const ContactList& list, const PairKey& key) {
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const auto& e, const PairKey& k) { return e.first < k; });
    return it != list.end() && it->first == key ? &it->second : nullptr;
}

void PhysicsWorld::Impl::gatherContacts(ContactList& out) {
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps points that are slightly apart. A gap of 0.005 still counts as
            // touching; one of 0.02 does not.
            if (pt.getDistance() > 0.01f) continue;
            ColliderState* a = colliderAt(m->getBody0(), pt.m_index0);
            ColliderState* b = colliderAt(m->getBody1(), pt.m_index1);
            // Layers are tested again here because pairAllowed lets bodies through without looking
            // at their children's layers.
            if (!a || !b || a == b || !meet(*a, *b)) continue;
            bool swap = a->id > b->id;
            // The lower id comes first, so a pair has one key whichever way round Bullet reports
            // it: ids 9 and 4 give (4, 9), and the collider with id 4 becomes pc.a.
            PairKey key{swap ? b->id : a->id, swap ? a->id : b->id};
            // The first point found for a pair stands for it.
            auto at = std::lower_bound(out.begin(), out.end(), key,
                                       [](const auto& e, const PairKey& k) { return e.first < k; });
            if (at != out.end() && at->first == key) continue;
            PairContact pc;
            pc.a = swap ? b->collider : a->collider;
            pc.b = swap ? a->collider : b->collider;
            pc.trigger = a->trigger || b->trigger;
            // The point lies on the surface of pc.b, which is Bullet's A when the pair was
            // swapped.
            pc.point = glv(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            // Bullet's normal points from its B to its A; negating it on a swap keeps it pointing
            // from pc.b to pc.a.
            pc.normalOnB = glv(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            out.emplace(at, key, std::move(pc));
        }
    }
}

void PhysicsWorld::Impl::deliver(ContactList now) {
    // A collider that was removed or destroyed since the last step gets no exit event, and neither
    // does its partner.
    auto live = [](const PairContact& pc) {
        return pc.a && pc.b && pc.a->state() && pc.b->state() &&
               (pc.a->state()->member || pc.a->state()->inWorld) &&
               (pc.b->state()->member || pc.b->state()->inWorld);
    };
    std::vector<std::pair<PairContact, bool>> events;  // (pair, entered)
    for (auto& [key, pc] : contacts)
        if (!findContact(now, key) && live(pc)) events.emplace_back(pc, false);
    for (auto& [key, pc] : now)
        if (!findContact(contacts, key)) events.emplace_back(pc, true);
    // Replaced before any callback runs; events holds copies, so the loop below does not depend on
    // either list.
    contacts = std::move(now);

    for (auto& [pc, entered] : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? pc.a : pc.b).get();
            Collider* other = (side == 0 ? pc.b : pc.a).get();
            // An earlier callback may have destroyed one of the two, and then the rest of this
            // pair's events are dropped.
            if (!self || !other) break;
            Collision col;
            col.gameObject = &other->gameObject();
            col.collider = other;
            col.point = pc.point;
            // The normal points toward the receiving side, so it is reversed for pc.b.
            col.normal = side == 0 ? pc.normalOnB : -pc.normalOnB;
            // A body moving at 10 along x into a wall sees +10, while the wall sees -10.
            col.relativeVelocity = velocityOf(*self) - velocityOf(*other);
            for (auto& r : receivers(*self)) {
                Component* c = r.get();
                if (!c || !other->alive()) continue;
                if (pc.trigger) {
                    if (entered)
                        c->OnTriggerEnter(*other);
                    else
                        c->OnTriggerExit(*other);
                } else {
                    if (entered)
                        c->OnCollisionEnter(col);
                    else
                        c->OnCollisionExit(col);
                }
            }
        }
    }
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
}

void PhysicsWorld::add(Rigidbody& rb) {
    BodyState& bs = *rb.state();
    if (bs.pw) return;
    bs.pw = this;
    bs.rb = &rb;
    bs.id = impl_->nextId++;
    impl_->bodies[bs.id] = &bs;
    impl_->bodyAt[&rb.transform()] = &rb;
    for (auto* cs : impl_->colliders) cs->seen = 0;  // owners may have changed
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyState& bs = *rb.state();
    if (bs.pw != this) return;
    impl_->leaveWorld(bs);
    for (auto* cs : impl_->colliders)
        if (cs->body == &rb) {
            // Unbinds the collider and zeroes its markers, as add does for seen, so that the next
            // sync looks at it afresh.
            cs->body = nullptr;
            cs->member = false;
            cs->seen = cs->poseVersion = 0;
        }
    // Both ends are cleared even if only one was this body, as a joint cannot hold with one end
    // gone.
    for (auto& [id, jr] : impl_->joints)
        if (jr->a == &rb || jr->b == &rb) jr->a = jr->b = nullptr;
    impl_->bodies.erase(bs.id);
    // Another body may have been registered for the same transform since; its entry must stay.
    if (auto it = impl_->bodyAt.find(&rb.transform());
        it != impl_->bodyAt.end() && it->second == &rb)
        impl_->bodyAt.erase(it);
    // The rigid body points at the compound shape, so it is released first.
    bs.body.reset();
    bs.compound.reset();
    bs.members.clear();
    bs.pw = nullptr;
}

void PhysicsWorld::add(Collider& c) {
    ColliderState& cs = *c.state();
    if (cs.pw) return;
    cs.pw = this;
    // Points into the context's own masks, so later layer changes show through without adding the
    // collider again.
    cs.ignored = context(*world_).ignored.data();
    cs.collider = &c;
    cs.transform = &c.transform();
    cs.kind = kindOf(c);
    cs.dirty = true;
    cs.id = impl_->nextId++;
    impl_->colliders.push_back(&cs);
}

void PhysicsWorld::remove(Collider& c) {
    ColliderState& cs = *c.state();
    if (cs.pw != this) return;
    if (cs.member && cs.body && cs.body->state()->compound) {
        BodyState& bs = *cs.body->state();
        // Take the shape out now: it dies with this collider. The body rebuilds next sync.
        impl_->leaveWorld(bs);
        // Bullet fills the gap with its last child while members keeps its order, so indices may
        // stop matching. The body has left the world and is marked dirty, so it is rebuilt before
        // they are used again.
        bs.compound->removeChildShape(cs.shape.get());
        bs.members.erase(std::remove(bs.members.begin(), bs.members.end(), &cs), bs.members.end());
        bs.shapeDirty = true;
    }
    if (cs.inWorld) impl_->world->removeCollisionObject(cs.object.get());
    cs.inWorld = false;
    cs.member = false;
    auto& list = impl_->colliders;
    list.erase(std::remove(list.begin(), list.end(), &cs), list.end());
    // The collision object goes before the shape it refers to, and only once it is out of the
    // world.
    cs.object.reset();
    cs.shape.reset();
    cs.pw = nullptr;
}

void PhysicsWorld::add(CharacterJoint& j) {
    auto* st = j.state();
    if (st->pw) return;
    st->pw = this;
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &j;
    rec->id = impl_->nextId++;
    st->id = rec->id;
    // Only a record is made here; its constraint stays empty for now.
    impl_->joints[rec->id] = std::move(rec);
}

void PhysicsWorld::remove(CharacterJoint& j) {
    auto* st = j.state();
    if (st->pw != this) return;
    auto it = impl_->joints.find(st->id);
    if (it != impl_->joints.end()) {
        // The world holds a bare pointer to the constraint, so it must let go before the record
        // that owns it is erased.
        if (it->second->constraint) impl_->world->removeConstraint(it->second->constraint.get());
        impl_->joints.erase(it);
    }
    st->pw = nullptr;
}

// Adding a Rigidbody only registers it, so code that needs the Bullet body early calls this. It
// syncs the whole world, not just this body.
void PhysicsWorld::ensureBody(const Rigidbody& rb) {
    if (rb.state()->pw == this && !rb.state()->body) impl_->sync();
}

void PhysicsWorld::addStepListener(StepListener* l) {
    if (std::find(impl_->listeners.begin(), impl_->listeners.end(), l) == impl_->listeners.end())
        impl_->listeners.push_back(l);
}

void PhysicsWorld::removeStepListener(StepListener* l) {
    auto& v = impl_->listeners;
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
}

// Counts bodies now in the Bullet world, not all those registered.
std::size_t PhysicsWorld::bodyCount() const {
    std::size_t n = 0;
    for (auto& [id, bs] : impl_->bodies) n += bs->inWorld;
    return n;
}

std::size_t PhysicsWorld::colliderCount() const {
    std::size_t n = 0;
    for (auto* cs : impl_->colliders) n += cs->member || cs->inWorld;
    return n;
}

PhysicsWorld& attach(World& w) {
    if (auto* s = w.system<PhysicsWorld>()) return *s;
    // A world at the address of a dead one gets a fresh physics world; the dead one is empty.
    auto& slot = context(w).worlds[&w];
    slot = std::make_unique<PhysicsWorld>(w);
    // The context's table owns the physics world; the World receives only a pointer to it.
    w.addSystem(slot.get());
    return *slot;
}

PhysicsWorld* current() {
    return World::exists() ? of(World::current()) : nullptr;
}

// By address: a dead world's leftover at the same address is empty (its components took
// themselves out as they died), so it answers every query with nothing until attach() replaces it.
PhysicsWorld* of(const World& w) {
    auto& r = context(w).worlds;
    auto it = r.find(const_cast<World*>(&w));
    return it != r.end() ? it->second.get() : nullptr;
}

// The search starts at t itself, so a body on the same object wins over one on a parent, and the
// nearest parent wins over those further up.
Rigidbody* PhysicsWorld::bodyAbove(const Transform& t) const {
    for (const Transform* p = &t; p; p = p->parent())
        if (auto it = impl_->bodyAt.find(p); it != impl_->bodyAt.end()) return it->second;
    return nullptr;
}

void syncTransforms() {
    if (auto* p = current()) p->syncTransforms();
}

// Sets both directions to keep the table symmetric: ignoring 3 and 8 sets bit 8 of row 3 and bit 3
// of row 8.
void ignoreLayerCollision(int a, int b, bool ignore) {
    auto set = [&](int x, int y) {
        auto& row = context().ignored[static_cast<std::size_t>(x & 31)];
        if (ignore)
            row |= 1u << (y & 31);
        else
            row &= ~(1u << (y & 31));
    };
    set(a, b);
    set(b, a);
}

bool getIgnoreLayerCollision(int a, int b) {
    return !layersCollide(a, b);
}

void resetLayerCollisions() {
    context().ignored.fill(0);
}

Vec3 gravity() {
    return context().gravity;
}

// Existing worlds are told at once; those created later read the stored value in their
// constructor.
void setGravity(Vec3 g) {
    context().gravity = g;
    for (auto& [w, pw] : context().worlds)
        if (pw) pw->applyGravity();
}

}  // namespace ls::physics
