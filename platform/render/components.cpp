// Mesh renderers, cameras and lights. Each keeps itself in a registry while it is enabled on an
// active object, so the render system walks exactly what it draws without searching the scene.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/device.h"
#include "platform/render/internal.h"

namespace ls {
namespace render::detail {
// The static is built on the first call, so registration doesn't depend on the initialization
// order of other source files. The list holds raw, non-owning pointers, so a component must leave
// it before it is destroyed.
std::vector<MeshRenderer*>& renderers() {
    static std::vector<MeshRenderer*> v;
    return v;
}
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> v;
    return v;
}
std::vector<Light*>& lights() {
    static std::vector<Light*> v;
    return v;
}
}  // namespace render::detail

namespace {
// Appending keeps the list in the order of enabling, which Camera::main() and Light::sun() rely on
// to pick the first match. Enabling twice adds nothing.
template <class T>
void addOrdered(std::vector<T*>& v, T* t) {
    if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
}
// Keeps the order of the remaining entries and does nothing when t is absent, so a destructor can
// call it after OnDisable() already has.
template <class T>
void removeOrdered(std::vector<T*>& v, T* t) {
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
}
}  // namespace

// --- MeshRenderer
MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() {
    render::detail::delist(render::detail::renderers(), this);
}
void MeshRenderer::OnEnable() {
    render::detail::enlist(render::detail::renderers(), this);
}
void MeshRenderer::OnDisable() {
    render::detail::delist(render::detail::renderers(), this);
    // The flag would otherwise keep the result of the last frame drawn before disabling.
    visible_ = false;
}

MaterialRef MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

void MeshRenderer::setSharedMaterial(MaterialRef m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

// Ownership decides whether to copy. If A and B share M, A.material() puts a clone owned by A in
// A's slot and B keeps M; A's next call returns that same clone. A material owned by another
// renderer is cloned again.
MaterialRef MeshRenderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    // A reference, so the assignments below replace the slot itself.
    auto& m = sharedMaterials[0];
    if (m && m->owner_ != this) {
        m = m->clone();
        m->owner_ = this;
    } else if (!m) {
        m = std::make_shared<Material>();
        m->owner_ = this;
    }
    return m;
}

// Unlike material(), an empty list stays empty. The returned vector is a copy: editing a material
// shows on this renderer, replacing an entry doesn't.
std::vector<MaterialRef> MeshRenderer::materials() {
    for (auto& m : sharedMaterials) {
        if (!m) m = std::make_shared<Material>();
        if (m->owner_ != this) {
            m = m->clone();
            m->owner_ = this;
        }
    }
    return sharedMaterials;
}

MeshRenderer* addMeshRenderer(GameObject& obj, MeshRef mesh, MaterialRef material) {
    return addMeshRenderer(obj, std::move(mesh), std::vector<MaterialRef>{std::move(material)});
}

MeshRenderer* addMeshRenderer(GameObject& obj, MeshRef mesh, std::vector<MaterialRef> materials) {
    auto* r = obj.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = std::move(materials);
    return r;
}

// --- Camera
Camera::Camera() = default;
Camera::~Camera() {
    removeOrdered(render::detail::cameras(), this);
}
void Camera::OnEnable() {
    addOrdered(render::detail::cameras(), this);
}
void Camera::OnDisable() {
    removeOrdered(render::detail::cameras(), this);
}

const std::vector<Camera*>& Camera::all() {
    return render::detail::cameras();
}

// A disabled and re-enabled camera moves to the back of the list, which can change the fallback
// choice.
Camera* Camera::main() {
    auto& cams = render::detail::cameras();
    for (auto* c : cams)
        if (c->gameObject().tag == "MainCamera") return c;
    return cams.empty() ? nullptr : cams.front();
}

// On a 1920x1080 screen, a rect half as wide and full height gives 960 / 1080 = 0.89. A viewport
// without height gives 1.
float Camera::aspect() const {
    float w = float(std::max(device::screenWidth(), 1)) * rect.w;
    float h = float(std::max(device::screenHeight(), 1)) * rect.h;
    return h > 0 ? w / h : 1.0f;
}

// The transform's scale is left out, so view-space depth stays in world units.
Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

// The clamps keep near above zero and far beyond near, since the projection divides by their
// difference.
Mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClipPlane, 0.001f);
    float f = std::max(farClipPlane, n + 0.01f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n,
                                 f);
}

// A point behind the camera still gets x and y, but mirrored, so check that z is positive before
// using them.
Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec4 v = viewMatrix() * Vec4(world, 1.0f);
    Vec4 c = projectionMatrix() * v;
    // Avoids dividing by zero for a point in the camera's own plane.
    float w = std::fabs(c.w) > 1e-8f ? c.w : 1e-8f;
    float sx = float(device::screenWidth()), sy = float(device::screenHeight());
    float x = (rect.x + (c.x / w * 0.5f + 0.5f) * rect.w) * sx;
    float y = (rect.y + (c.y / w * 0.5f + 0.5f) * rect.h) * sy;
    return {x, y, v.z};
}

// Reverses the viewport mapping: with a 1920-wide screen and a rect covering the left half, x =
// 480 gives 0.25, then 0.5 of the viewport, then 0 in clip space. The ray starts on the near
// plane, not at the camera's position.
std::pair<Vec3, Vec3> Camera::screenPointToRay(Vec2 screen) const {
    float sx = float(std::max(device::screenWidth(), 1)),
          sy = float(std::max(device::screenHeight(), 1));
    float nx = ((screen.x / sx - rect.x) / std::max(rect.w, 1e-6f)) * 2 - 1;
    float ny = ((screen.y / sy - rect.y) / std::max(rect.h, 1e-6f)) * 2 - 1;
    Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Unprojects the pixel at near depth (-1) and far depth (1); the division by w below turns
    // both into world points.
    Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {pa, normalized(pb - pa)};
}

// --- Light
Light::~Light() {
    removeOrdered(render::detail::lights(), this);
}
void Light::OnEnable() {
    addOrdered(render::detail::lights(), this);
}
void Light::OnDisable() {
    removeOrdered(render::detail::lights(), this);
}

// Enabling a second directional light doesn't take over while the first stays enabled; intensity
// plays no part.
Light* Light::sun() {
    for (auto* l : render::detail::lights())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace ls
