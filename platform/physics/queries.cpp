// Ray casts, overlap tests and the render pose helper.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/internal.h"

namespace ls::physics {

namespace {

// Answers queries in two stages: Bullet's broadphase names candidate objects, then ray tests
// written here run in the local frame of the collider's shape. The public casts sync the world
// first unless a step is running, gather raw hits, and pass them through one filter for layer,
// trigger and ignored body before turning them into results. Overlap tests leave the geometry to
// Bullet's contact test but share that filter. Equal distances are settled by collider id, so
// results don't depend on broadphase order. At the end, drawing matrices are built from
// interpolated body poses.
struct RawHit {
    const ColliderState* cs;
    float distance;
    Vec3 normal;
};

// Broadphase candidates along a ray; the exact tests are ours (Bullet's iterative ray casts
// lose centimetres against large boxes such as a road).
struct Candidates : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objs;
    Candidates(const btVector3& from, const btVector3& to) {
        // Bullet's tree walk needs the inverse direction, its signs and the segment length. A zero
        // component gets a huge finite inverse instead of a division by zero. Since d is unit
        // length, the dot product below is simply the distance from one end to the other.
        btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            m_signs[static_cast<unsigned>(i)] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = d.dot(to - from);
    }
    // Collects without testing anything; a candidate here means only that its bounds may be met,
    // so the exact tests must follow.
    bool process(const btBroadphaseProxy* p) override {
        objs.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Ray (unit dir, local frame) against a box of half extents h; rays starting inside miss.
bool rayBox(Vec3 o, Vec3 d, Vec3 h, float maxT, float& t, Vec3& n) {
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the slab either rules the
        // ray out or puts no limit on t.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        // A ray running toward negative coordinates meets the +h face first; the swap keeps t1 the
        // entry.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // A negative tNear means the origin is already past the entry, so the box is around or behind
    // it. An origin exactly on the face it enters by gives 0 and counts as a hit.
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;
    t = tNear;
    n = Vec3(0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// Solves t² + 2bt + cc = 0, which has no leading factor because d must be unit length. From
// (0,0,-5) along +z at a unit sphere on the origin: b = -5, cc = 24, disc = 1, so t = 4.
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxT, float& t, Vec3& n) {
    Vec3 m = o - c;
    float b = dot(m, d), cc = dot(m, m) - r * r;
    if (cc <= 0) return false;  // inside
    float disc = b * b - cc;
    // With the origin outside, b > 0 means the ray is heading away from the centre, and a negative
    // disc that its line passes by. Past this check the smaller root can't be negative.
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t > maxT) return false;
    n = normalized(o + d * t - c);
    return true;
}

// Capsule along local y with cylinder half length hh and radius r.
bool rayCapsule(Vec3 o, Vec3 d, float r, float hh, float maxT, float& t, Vec3& n) {
    auto closestOnAxis = [&](Vec3 p) { return Vec3(0, clamp(p.y, -hh, hh), 0); };
    // The capsule is the set of points within r of its axis segment, so the distance to the
    // nearest axis point decides whether the origin is inside. The parts below rely on starting
    // outside: the nearest entry among them is then the surface.
    if (glm::length(o - closestOnAxis(o)) <= r) return false;  // inside
    bool hit = false;
    float best = maxT;
    // The side: |(o + d t)_xz| = r.
    float a = d.x * d.x + d.z * d.z;
    // Here a is the squared xz part of d, not 1, so it stays in the quadratic. With r = 1, origin
    // (-4,-4,0) and d = (0.6,0.8,0): a = 0.36, b = -2.4, c = 15, disc = 0.36, ts = 5 and y = 0. A
    // ray along the axis has a near 0 and can only meet the ends.
    if (a > 1e-12f) {
        float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float ts = (-b - std::sqrt(disc)) / a;
            float y = o.y + d.y * ts;
            // The quadratic describes an endless cylinder; a crossing beyond ±hh is not on the
            // capsule's side and is left to the end spheres.
            if (ts >= 0 && ts <= best && y >= -hh && y <= hh) {
                best = ts;
                n = normalized(Vec3(o.x + d.x * ts, 0, o.z + d.z * ts));
                hit = true;
            }
        }
    }
    // Whole spheres stand in for the end caps. Passing best as the limit lets a sphere win only if
    // it is met no later than what was found so far.
    for (float cy : {-hh, hh}) {
        float tc;
        Vec3 nc;
        if (raySphere(o, d, {0, cy, 0}, r, best, tc, nc) && tc <= best) {
            best = tc;
            n = nc;
            hit = true;
        }
    }
    // On a miss this is just maxT, so t means something only when the result is true.
    t = best;
    return hit;
}

// A standalone object carries its own pose. A body member is placed through its body, whose Bullet
// origin is the centre of mass: stepping back by comApplied gives the object frame, in which local
// is expressed. With comApplied (0,0.5,0) and an unrotated body at (3,2,0), the object frame is at
// (3,1.5,0). A collider not in the world on its own must therefore have a body.
btTransform worldPoseOf(const ColliderState& cs) {
    if (cs.inWorld) return cs.object->getWorldTransform();
    const BodyState& bs = *cs.body->state();
    btTransform off(btQuaternion::getIdentity(), -bt(bs.comApplied));
    return bs.body->getWorldTransform() * off * cs.local;
}

// Where a collider's shape sits, as the exact tests use it.
struct ShapeFrame {
    // q turns shape axes to world axes; qi is its inverse and brings a ray into the shape's frame.
    Quat q, qi;
    Vec3 at;
};

// Reads the Bullet pose as it is now, so a frame goes stale once the world is synced or stepped.
ShapeFrame frameOf(const ColliderState& cs) {
    btTransform wt = worldPoseOf(cs);
    Quat q = glq(wt.getRotation());
    return {q, glm::inverse(q), glv(wt.getOrigin())};
}

// Moves the ray into the shape's frame, where the shapes are centred and aligned. Rotation and
// translation keep lengths, so t is also the world distance and only the normal has to be turned
// back. dir must be unit length, and out is written only on a hit.
bool rayColliderIn(const ColliderState& cs, const ShapeFrame& f, Vec3 origin, Vec3 dir, float maxT,
                   RawHit& out) {
    const Quat& q = f.q;
    Vec3 o = f.qi * (origin - f.at);
    Vec3 d = f.qi * dir;
    float t = 0;
    Vec3 n{0, 1, 0};
    bool hit = false;
    switch (cs.spec.kind) {
        case ShapeKind::Box:
            hit = rayBox(o, d, cs.spec.dims, maxT, t, n);
            break;
        case ShapeKind::Sphere:
            hit = raySphere(o, d, Vec3(0), cs.spec.dims.x, maxT, t, n);
            break;
        case ShapeKind::Capsule: {
            // Turn the capsule's axis onto local y.
            auto toY = [&](Vec3 v) {
                // Swaps two coordinates: for axis 2, (1,2,3) becomes (1,3,2). A swap undoes
                // itself, so the same function takes the normal back below.
                return cs.spec.axis == 0 ? Vec3(v.y, v.x, v.z)
                                         : (cs.spec.axis == 2 ? Vec3(v.x, v.z, v.y) : v);
            };
            hit = rayCapsule(toY(o), toY(d), cs.spec.dims.x, cs.spec.dims.y, maxT, t, n);
            n = toY(n);
            break;
        }
        case ShapeKind::None:
            break;
    }
    if (!hit) return false;
    out = {&cs, t, normalized(q * n)};
    return true;
}

bool rayCollider(const ColliderState& cs, Vec3 origin, Vec3 dir, float maxT, RawHit& out) {
    return rayColliderIn(cs, frameOf(cs), origin, dir, maxT, out);
}

// The exact tests against one broadphase candidate.
void rayObject(const btCollisionObject* obj, Vec3 origin, Vec3 dir, float reach,
               std::vector<RawHit>& hits) {
    auto* owner = static_cast<Owner*>(obj->getUserPointer());
    // An object without a user pointer has no collider to report.
    if (!owner) return;
    RawHit h;
    if (owner->kind == Owner::Standalone) {
        if (rayCollider(*static_cast<ColliderState*>(owner), origin, dir, reach, h))
            hits.push_back(h);
    } else {
        // A body is one broadphase object but may hold several colliders, so a single ray can
        // yield several hits from it.
        for (auto* cs : static_cast<BodyState*>(owner)->members)
            if (rayCollider(*cs, origin, dir, reach, h)) hits.push_back(h);
    }
}

// The hits come back unfiltered and in no useful order; callers apply accept() and do the
// ordering. The world must be synced beforehand.
std::vector<RawHit> castRay(PhysicsWorld::Impl& im, Vec3 origin, Vec3 dir, float reach) {
    btVector3 from = bt(origin), to = bt(origin + dir * reach);
    Candidates cands(from, to);
    im.world->getBroadphase()->rayTest(from, to, cands);
    std::vector<RawHit> hits;
    for (auto* obj : cands.objs) rayObject(obj, origin, dir, reach, hits);
    return hits;
}

// Every proxy whose bounds meet a box.
struct InBox : btBroadphaseAabbCallback {
    // Proxies are kept, rather than their objects, because raycastAllMany() also needs their
    // bounds.
    std::vector<const btBroadphaseProxy*> proxies;
    bool process(const btBroadphaseProxy* p) override {
        proxies.push_back(p);
        return true;
    }
};

void sortHits(std::vector<RawHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RawHit& a, const RawHit& b) {
        // The id makes the order complete: colliders hit at the same distance come out in
        // registration order.
        return a.distance != b.distance ? a.distance < b.distance : a.cs->id < b.cs->id;
    });
}

struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<std::pair<const btCollisionObject*, int>> found;
    // Replaces Bullet's group and mask check, so that accept() alone decides what counts.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are near but still apart; a positive distance is such a
        // gap.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side of the pair, so the other object and its child index are
        // picked together. One collider may be recorded several times, once per contact point.
        bool first = w0->getCollisionObject() != self;
        found.emplace_back(first ? w0->getCollisionObject() : w1->getCollisionObject(),
                           first ? i0 : i1);
        return 0;
    }
};

// The common filter for rays and overlaps. It takes a null collider state as a refusal, so callers
// can pass a failed look-up straight in.
bool accept(const ColliderState* cs, std::uint32_t mask, bool hitTriggers,
            const Rigidbody* ignore) {
    if (!cs || !cs->collider || !(cs->member || cs->inWorld)) return false;
    if (cs->trigger && !hitTriggers) return false;
    // Layer n passes when bit n of the mask is set: layer 3 needs 8. The & 31 keeps the shift
    // within the 32 bits.
    if (!(mask & (1u << (cs->layer & 31)))) return false;
    if (ignore) {
        const Transform& t = cs->collider->transform();
        const Transform& it = ignore->transform();
        // Ignoring a body covers colliders on its own object and on anything below it in the
        // hierarchy.
        if (&t == &it || t.isChildOf(it)) return false;
    }
    return true;
}

RaycastHit toHit(const RawHit& h, Vec3 origin, Vec3 dir) {
    RaycastHit out;
    out.collider = h.cs->collider;
    out.gameObject = &h.cs->collider->gameObject();
    // A collider that is not part of a compound reports no rigidbody, even where its state names
    // one.
    out.rigidbody = h.cs->member ? h.cs->body : nullptr;
    out.distance = h.distance;
    out.point = origin + dir * h.distance;
    out.normal = h.normal;
    return out;
}

}  // namespace

// Finds the nearest accepted hit in one pass, without sorting. out is left untouched when nothing
// is hit.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                           RaycastHit& out, bool hitTriggers, const Rigidbody* ignore) {
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN distance is refused too.
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    // The cap keeps the ray's end point finite when the caller passes an infinite distance.
    float reach = std::min(maxDistance, 1e6f);
    // Picks up what moved or was switched since the last look. Inside a step this is skipped, as
    // the poses there belong to the step itself.
    if (!impl_->stepping) impl_->sync(false);
    const RawHit* best = nullptr;
    auto hits = castRay(*impl_, origin, dir, reach);
    for (auto& h : hits) {
        if (!accept(h.cs, mask, hitTriggers, ignore)) continue;
        // The filter has to run before this comparison; otherwise a refused collider in front
        // would hide an accepted one behind it.
        if (!best || h.distance < best->distance ||
            (h.distance == best->distance && h.cs->id < best->cs->id))
            best = &h;
    }
    if (!best) return false;
    out = toHit(*best, origin, dir);
    return true;
}

// Returns the accepted hits nearest first, with at most one per collider: where the ray enters it.
std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t mask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return out;
    Vec3 dir = direction / len;
    float reach = std::min(maxDistance, 1e6f);
    if (!impl_->stepping) impl_->sync(false);
    auto hits = castRay(*impl_, origin, dir, reach);
    sortHits(hits);
    for (auto& h : hits)
        if (accept(h.cs, mask, hitTriggers, nullptr)) out.push_back(toHit(h, origin, dir));
    return out;
}

// Gives the lists raycastAll() would give, but with one sync, one broadphase query and one frame
// per collider shared by the batch. Entry i belongs to ray i, and an unusable ray keeps its place
// with an empty list.
std::vector<std::vector<RaycastHit>> PhysicsWorld::raycastAllMany(const std::vector<Ray>& rays,
                                                                  std::uint32_t mask,
                                                                  bool hitTriggers) {
    std::vector<std::vector<RaycastHit>> out(rays.size());
    struct Cast {
        Vec3 origin, dir, lo, hi;
        float reach;
    };
    std::vector<Cast> casts;
    casts.reserve(rays.size());
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Ray& r : rays) {
        float len = glm::length(r.direction);
        if (len < 1e-9f || !(r.maxDistance > 0)) {
            // The placeholder keeps casts in step with rays. It is not merged into the common box,
            // and its zero reach makes the loop below pass over it.
            casts.push_back({r.origin, Vec3(0), Vec3(1e30f), Vec3(-1e30f), 0});  // none
            continue;
        }
        Cast c{r.origin, r.direction / len, Vec3(0), Vec3(0), std::min(r.maxDistance, 1e6f)};
        Vec3 end = c.origin + c.dir * c.reach;
        c.lo = glm::min(c.origin, end);
        c.hi = glm::max(c.origin, end);
        lo = glm::min(lo, c.lo);
        hi = glm::max(hi, c.hi);
        casts.push_back(c);
    }
    // Still inverted: no ray was usable, or none was given.
    if (lo.x > hi.x) return out;
    if (!impl_->stepping) impl_->sync(false);
    // One broadphase query for the box every ray lies in; each ray then takes the candidates
    // whose bounds its own segment's box meets. Any exact hit lies in both boxes, so the hits
    // are those each ray would have found on its own.
    constexpr float kSlack = 1e-3f;
    InBox box;
    impl_->world->getBroadphase()->aabbTest(bt(lo - kSlack), bt(hi + kSlack), box);
    // Each candidate collider's frame is worked out once for every ray.
    struct Candidate {
        const ColliderState* cs;
        ShapeFrame frame;
        Vec3 lo, hi;  // the bounds of its broadphase proxy
    };
    std::vector<Candidate> cands;
    for (const btBroadphaseProxy* p : box.proxies) {
        auto* owner = static_cast<Owner*>(
            static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
        if (!owner) continue;
        Vec3 plo = glv(p->m_aabbMin) - kSlack, phi = glv(p->m_aabbMax) + kSlack;
        if (owner->kind == Owner::Standalone) {
            auto* cs = static_cast<ColliderState*>(owner);
            cands.push_back({cs, frameOf(*cs), plo, phi});
        } else {
            // Members share the bounds of their body's proxy, which may be much larger than the
            // collider itself.
            for (auto* cs : static_cast<BodyState*>(owner)->members)
                cands.push_back({cs, frameOf(*cs), plo, phi});
        }
    }
    std::vector<RawHit> hits;
    RawHit h;
    for (std::size_t i = 0; i < casts.size(); ++i) {
        const Cast& c = casts[i];
        if (c.reach <= 0) continue;
        hits.clear();
        for (const Candidate& k : cands) {
            // Two boxes are apart as soon as they are apart on one axis, which is far cheaper than
            // the exact test.
            if (k.lo.x > c.hi.x || k.hi.x < c.lo.x || k.lo.y > c.hi.y || k.hi.y < c.lo.y ||
                k.lo.z > c.hi.z || k.hi.z < c.lo.z)
                continue;
            if (rayColliderIn(*k.cs, k.frame, c.origin, c.dir, c.reach, h)) hits.push_back(h);
        }
        sortHits(hits);
        for (auto& h : hits)
            if (accept(h.cs, mask, hitTriggers, nullptr))
                out[i].push_back(toHit(h, c.origin, c.dir));
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t mask,
                                                   bool hitTriggers) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    if (!impl_->stepping) impl_->sync(false);
    btSphereShape shape(radius);
    // The probe is never added to the world; it lives only for this call and holds a plain pointer
    // to the shape above.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Overlaps cb;
    cb.self = &probe;
    impl_->world->contactTest(&probe, cb);
    std::vector<const ColliderState*> hits;
    for (auto& [obj, child] : cb.found) {
        const ColliderState* cs = colliderAt(obj, child);
        // Several contact points can name the same collider, so it is added only once. accept()
        // comes first and drops child indices that resolve to no collider.
        if (accept(cs, mask, hitTriggers, nullptr) &&
            std::find(hits.begin(), hits.end(), cs) == hits.end())
            hits.push_back(cs);
    }
    // Contacts arrive in Bullet's order; sorting by id makes the result repeatable.
    std::sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (auto* cs : hits) out.push_back(cs->collider);
    return out;
}

void PhysicsWorld::applyGravity() {
    impl_->world->setGravity(bt(gravity()));
    // Bullet's world call passes the new value on only to active bodies, so sleeping ones are
    // reached through this loop. Bodies with gravity switched off are left out.
    for (auto& [id, bs] : impl_->bodies)
        if (bs->body && bs->gravity) bs->body->setGravity(bt(gravity()));
}

// Asks the current physics world; having none counts as a miss.
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask, RaycastHit& out,
             bool hitTriggers) {
    PhysicsWorld* p = current();
    return p && p->raycast(origin, direction, maxDistance, mask, out, hitTriggers, nullptr);
}

// Shorthand that leaves triggers out.
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& out, float maxDistance, std::uint32_t mask) {
    return raycast(origin, direction, maxDistance, mask, out, false);
}

std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                   std::uint32_t mask, bool hitTriggers) {
    PhysicsWorld* p = current();
    return p ? p->raycastAll(origin, direction, maxDistance, mask, hitTriggers)
             : std::vector<RaycastHit>{};
}

std::vector<std::vector<RaycastHit>> raycastAllMany(const std::vector<Ray>& rays,
                                                    std::uint32_t mask, bool hitTriggers) {
    PhysicsWorld* p = current();
    // Even without a world there is one empty list per ray, so callers can index by ray.
    return p ? p->raycastAllMany(rays, mask, hitTriggers)
             : std::vector<std::vector<RaycastHit>>(rays.size());
}

std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t mask,
                                     bool hitTriggers) {
    PhysicsWorld* p = current();
    return p ? p->overlapSphere(center, radius, mask, hitTriggers) : std::vector<Collider*>{};
}

// Gives the matrix to draw an object with between two steps. Objects with no body above them, or
// whose body is kinematic or not interpolated, are drawn where their transform says.
Mat4 renderMatrix(const Transform& t, float alpha) {
    PhysicsWorld* pw = of(t.gameObject().world());
    const Rigidbody* rb = pw ? pw->bodyAbove(t) : nullptr;
    if (!rb || !rb->interpolate() || rb->isKinematic()) return t.localToWorld();
    const Transform& bodyT = rb->transform();
    Pose pose = rb->renderPose(alpha);
    // The interpolated pose has only position and rotation, so the body's scale is put back,
    // applied first.
    Mat4 bodyDrawn = glm::translate(Mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation) *
                     glm::scale(Mat4(1.0f), bodyT.lossyScale());
    // The object's place relative to the body stays as the transforms say.
    if (&bodyT == &t) return bodyDrawn;
    // Takes the object into the body's frame by the current transforms, then out through the drawn
    // one. If the body is at x = 10 and the object at 12, a body drawn at 9.5 puts the object at
    // 11.5, so the two don't drift apart on screen.
    Mat4 rel = glm::inverse(bodyT.localToWorld()) * t.localToWorld();
    return bodyDrawn * rel;
}

}  // namespace ls::physics
