/*
 * Holds the tree of poses: position, rotation and scale are stored relative to the parent, and
 * world values are derived on request. A change gives the transform and its whole subtree new
 * version numbers; the cached world matrix and rotation are valid while their recorded version
 * matches. Code that writes a local field must therefore call touch() afterwards, or readers keep
 * getting the old world pose.
 */
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene.h"

namespace ls {

void Transform::touch() {
    touch(owner_->world());
}
// The descendants need new versions too, because their cached world values were built from this
// pose.
void Transform::touch(World& w) {
    version_ = w.nextPoseVersion();
    for (auto* c : children_) c->touch(w);
}

void Transform::setLocalPosition(Vec3 p) {
    localPos_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    localRot_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Mat4 Transform::localToWorld() const {
    if (matrixVersion_ == version_) return worldMatrix_;
    // Scale applies first, then rotation, then translation. The recursion through the parent also
    // refreshes stale matrices further up.
    Mat4 m = glm::translate(Mat4(1.0f), localPos_) * glm::mat4_cast(localRot_) *
             glm::scale(Mat4(1.0f), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorld() * m : m;
    matrixVersion_ = version_;
    return worldMatrix_;
}

// The parent's matrix is enough here, as a transform's own rotation and scale don't move its
// origin.
Vec3 Transform::position() const {
    if (!parent_) return localPos_;
    return Vec3(parent_->localToWorld() * Vec4(localPos_, 1.0f));
}

void Transform::setPosition(Vec3 p) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

Quat Transform::rotation() const {
    if (!parent_) return localRot_;
    if (rotationVersion_ != version_) {
        worldRotation_ = glm::normalize(parent_->rotation() * localRot_);
        rotationVersion_ = version_;
    }
    return worldRotation_;
}

void Transform::setRotation(Quat q) {
    // World rotation is parent * local, so the local part is the parent's inverse times q.
    localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touch();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touch();
}

// Multiplies scales axis by axis and ignores rotations in between, so under a rotated, unevenly
// scaled parent it is an approximation.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::translate(Vec3 d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

// Multiplying on the right turns about the transform's own axes, on the left about the world's.
void Transform::rotate(Vec3 e, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRot_ * euler(e));
    else
        setRotation(euler(e) * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // The offset from the point and the facing turn by the same q, so the object keeps the same
    // side towards the point.
    setPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    if (glm::length(d) > 1e-6f) setRotation(lookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// With stays set, the world pose is carried over to the new parent; otherwise the local values are
// kept and the object moves with its new frame.
void Transform::setParent(Transform* p, bool stays) {
    if (p == parent_) return;
    assert(p != this && !(p && p->isChildOf(*this)) && "parenting would make a cycle");
    // The world pose has to be read before the links change, since it is derived through the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    owner_->world().structureChanged();  // what is active below a parent may have changed
    if (stays) {
        setPositionAndRotation(wp, wr);
        // A world scale of 6 under a parent scaled by 2 becomes a local 3. An axis where the
        // parent's scale is 0 takes the world value, avoiding a division by zero.
        Vec3 ps = p ? p->lossyScale() : kOne;
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Needed even after setPositionAndRotation(), because the scale is written after that call's
    // own touch().
    touch();
}

// Each part between slashes names a direct child of the previous match: "a/b" looks for "a" here,
// then "b" below it. Objects no longer alive are skipped, and the first match in child order is
// taken without trying later namesakes.
Transform* Transform::find(const std::string& path) const {
    const Transform* cur = this;
    std::size_t start = 0;
    while (cur && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_->alive() && c->owner_->name == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// Depth first: a match below the first child is found before the second child itself is looked at.
Transform* Transform::findDeep(const std::string& name) const {
    for (auto* c : children_) {
        if (c->owner_->alive() && c->owner_->name == name) return c;
        if (auto* f = c->findDeep(name)) return f;
    }
    return nullptr;
}

// A transform counts as a child of itself, so the result is true when both are the same.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Vec3 Transform::transformPoint(Vec3 p) const {
    return Vec3(localToWorld() * Vec4(p, 1.0f));
}
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1.0f));
}
// Directions are only rotated and keep their length, points get the full matrix, and vectors are
// rotated and scaled but not moved, through their w of 0.
Vec3 Transform::transformDirection(Vec3 d) const {
    return rotation() * d;
}
Vec3 Transform::inverseTransformDirection(Vec3 d) const {
    return glm::inverse(rotation()) * d;
}
Vec3 Transform::transformVector(Vec3 v) const {
    return Vec3(localToWorld() * Vec4(v, 0.0f));
}

}  // namespace ls
