// Ray casts, overlap tests and the render pose helper.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/internal.h"

namespace ls::physics {

namespace {

struct RawHit {
    const btCollisionObject* obj;
    int child;
    float fraction;
    btVector3 normal;
};

// Collects every hit; filtering by collider happens afterwards, since one compound body holds
// colliders of several layers.
struct AllRayHits : btCollisionWorld::RayResultCallback {
    std::vector<RawHit> hits;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<std::pair<const btCollisionObject*, int>> found;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool first = w0->getCollisionObject() != self;
        found.emplace_back(first ? w0->getCollisionObject() : w1->getCollisionObject(),
                           first ? i0 : i1);
        return 0;
    }
};

bool accept(const ColliderState* cs, std::uint32_t mask, bool hitTriggers, const Rigidbody* ignore) {
    if (!cs || !cs->collider || !(cs->member || cs->inWorld)) return false;
    if (cs->trigger && !hitTriggers) return false;
    if (!(mask & (1u << (cs->layer & 31)))) return false;
    if (ignore) {
        const Transform& t = cs->collider->transform();
        const Transform& it = ignore->transform();
        if (&t == &it || t.isChildOf(it)) return false;
    }
    return true;
}

RaycastHit toHit(const ColliderState& cs, Vec3 origin, Vec3 dir, float length, const RawHit& h) {
    RaycastHit out;
    out.collider = cs.collider;
    out.gameObject = &cs.collider->gameObject();
    out.rigidbody = cs.member ? cs.body : nullptr;
    out.distance = h.fraction * length;
    out.point = origin + dir * out.distance;
    out.normal = normalized(glv(h.normal));
    return out;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                           RaycastHit& out, bool hitTriggers, const Rigidbody* ignore) {
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    float reach = std::min(maxDistance, 1e6f);
    if (!impl_->stepping) impl_->sync();
    AllRayHits cb;
    btVector3 from = bt(origin), to = bt(origin + dir * reach);
    impl_->world->rayTest(from, to, cb);
    const RawHit* best = nullptr;
    const ColliderState* bestCs = nullptr;
    for (auto& h : cb.hits) {
        const ColliderState* cs = colliderAt(h.obj, h.child);
        if (!accept(cs, mask, hitTriggers, ignore)) continue;
        if (!best || h.fraction < best->fraction ||
            (h.fraction == best->fraction && cs->id < bestCs->id)) {
            best = &h;
            bestCs = cs;
        }
    }
    if (!best) return false;
    out = toHit(*bestCs, origin, dir, reach, *best);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t mask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return out;
    Vec3 dir = direction / len;
    float reach = std::min(maxDistance, 1e6f);
    if (!impl_->stepping) impl_->sync();
    AllRayHits cb;
    impl_->world->rayTest(bt(origin), bt(origin + dir * reach), cb);
    std::vector<std::pair<std::uint64_t, RaycastHit>> found;
    for (auto& h : cb.hits) {
        const ColliderState* cs = colliderAt(h.obj, h.child);
        if (!accept(cs, mask, hitTriggers, nullptr)) continue;
        found.emplace_back(cs->id, toHit(*cs, origin, dir, reach, h));
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) {
        return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                      : a.first < b.first;
    });
    for (auto& f : found) out.push_back(f.second);
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t mask,
                                                   bool hitTriggers) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    if (!impl_->stepping) impl_->sync();
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlaps cb;
    cb.self = &probe;
    impl_->world->contactTest(&probe, cb);
    std::vector<const ColliderState*> hits;
    for (auto& [obj, child] : cb.found) {
        const ColliderState* cs = colliderAt(obj, child);
        if (accept(cs, mask, hitTriggers, nullptr) &&
            std::find(hits.begin(), hits.end(), cs) == hits.end())
            hits.push_back(cs);
    }
    std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (auto* cs : hits) out.push_back(cs->collider);
    return out;
}

void PhysicsWorld::applyGravity() {
    impl_->world->setGravity(bt(gravity()));
    for (auto& [id, bs] : impl_->bodies)
        if (bs->body && bs->gravity) bs->body->setGravity(bt(gravity()));
}

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask, RaycastHit& out,
             bool hitTriggers) {
    PhysicsWorld* p = current();
    return p && p->raycast(origin, direction, maxDistance, mask, out, hitTriggers, nullptr);
}

bool raycast(Vec3 origin, Vec3 direction, RaycastHit& out, float maxDistance, std::uint32_t mask) {
    return raycast(origin, direction, maxDistance, mask, out, false);
}

std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                   std::uint32_t mask, bool hitTriggers) {
    PhysicsWorld* p = current();
    return p ? p->raycastAll(origin, direction, maxDistance, mask, hitTriggers)
             : std::vector<RaycastHit>{};
}

std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t mask,
                                     bool hitTriggers) {
    PhysicsWorld* p = current();
    return p ? p->overlapSphere(center, radius, mask, hitTriggers) : std::vector<Collider*>{};
}

Mat4 renderMatrix(const Transform& t, float alpha) {
    const Transform* bodyT = nullptr;
    const Rigidbody* rb = nullptr;
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* r = p->gameObject().getComponent<Rigidbody>()) {
            rb = r;
            bodyT = p;
            break;
        }
    if (!rb || !rb->interpolate || rb->isKinematic) return t.localToWorld();
    Pose pose = rb->renderPose(alpha);
    Mat4 bodyDrawn = glm::translate(Mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation) *
                     glm::scale(Mat4(1.0f), bodyT->lossyScale());
    // The object's place relative to the body stays as the transforms say.
    Mat4 rel = glm::inverse(bodyT->localToWorld()) * t.localToWorld();
    return bodyDrawn * rel;
}

}  // namespace ls::physics
