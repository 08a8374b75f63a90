/*
 * Supplies the shared parts the desert models are assembled from. Geometry helpers append to a
 * caller's MeshBuilder, body parts in one submesh and glowing parts in the other; once built, the
 * mesh goes to an object with the matching pair of materials. Materials and lamp meshes sit in
 * function-local statics, created on first use and kept afterwards, so changing one in place
 * changes it for every object that holds it.
 */
#include "content/world/kit.h"

#include <cmath>
#include <map>
#include <tuple>

using namespace ls;

namespace content::kit {

MaterialRef body() {
    static MaterialRef m = [] {
        auto mat = Material::make({1, 1, 1, 1}, "Mobile/Diffuse");
        mat->name = "desert body";
        return mat;
    }();
    return m;
}

MaterialRef fading() {
    static MaterialRef m = [] {
        auto mat = Material::make({1, 1, 1, 1}, "Transparent/Diffuse");
        mat->name = "desert body (fading)";
        return mat;
    }();
    return m;
}

MaterialRef glow() {
    static MaterialRef m = [] {
        auto mat = Material::make({1, 1, 1, 1}, "Unlit/Color");
        mat->name = "desert glow";
        return mat;
    }();
    return m;
}

MaterialRef burnt() {
    static MaterialRef m = [] {
        auto mat = Material::make({0.16f, 0.14f, 0.13f, 1}, "Mobile/Diffuse");
        mat->name = "burnt body";
        return mat;
    }();
    return m;
}

MeshRenderer* addModel(GameObject& obj, const MeshRef& mesh, bool fadingBody, float shadow) {
    // The material order must match the submesh order: body in slot 0, glow in slot 1.
    auto* r = addMeshRenderer(obj, mesh,
                              std::vector<MaterialRef>{fadingBody ? fading() : body(), glow()});
    r->blobShadow = shadow;
    return r;
}

BoxCollider* box(GameObject& obj, Vec3 size, Vec3 center, bool trigger) {
    auto* b = obj.addComponent<BoxCollider>();
    b->setSize(size);
    b->setCenter(center);
    b->setTrigger(trigger);
    return b;
}

GameObject* child(GameObject& parent, const std::string& name, Vec3 local) {
    GameObject* c = parent.world().create(name, &parent.transform());
    c->transform().setLocalPosition(local);
    return c;
}

GameObject* lamp(GameObject& parent, const std::string& name, Vec3 local, Vec3 size, Color c,
                 bool on) {
    // One mesh per colour and size, shared by every lamp like it.
    static std::map<std::tuple<float, float, float, float, float, float>, MeshRef> made;
    auto key = std::make_tuple(size.x, size.y, size.z, c.r, c.g, c.b);
    // A new key yields an empty reference here, so the mesh is built once and stored through it.
    MeshRef& mesh = made[key];
    if (!mesh) {
        MeshBuilder mb;
        mb.box(size, c);
        mesh = mb.build("lamp");
    }
    GameObject* l = child(parent, name, local);
    addMeshRenderer(*l, mesh, glow());
    l->setActive(on);
    return l;
}

float hash01(unsigned seed) {
    seed ^= seed >> 16;
    seed *= 0x7feb352dU;
    seed ^= seed >> 15;
    seed *= 0x846ca68bU;
    seed ^= seed >> 16;
    // The low 24 bits fit a float exactly, and both 0 and 1 can come out. Seed 0 gives 0.
    return float(seed & 0xffffff) / float(0xffffff);
}

void windows(MeshBuilder& mb, Vec3 centre, Vec3 normal, float width, float height, int cols,
             int rows, float litShare, unsigned seed) {
    Vec3 right = cross(kUp, normal);  // along the face, left to right seen from outside
    // With width 10 and 4 columns, cw is 2.5 and a pane is 1.375 wide, 55% of its cell; the first
    // centre lies 3.75 left of the middle.
    float cw = width / float(cols), rh = height / float(rows);
    // Each pane is one quad standing just proud of the wall: a box's thin sides cost five times
    // the triangles and show only at grazing angles.
    Vec3 hw = right * (cw * 0.275f), hh = kUp * (rh * 0.25f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Vec3 at = centre + right * ((float(c) + 0.5f) * cw - width / 2) +
                      kUp * ((float(r) + 0.5f) * rh - height / 2) + normal * 0.08f;
            // Up to 17 columns each pane has its own number within a wall; the strict comparison
            // keeps all dark at a share of 0.
            bool on = hash01(seed * 131u + unsigned(r * 17 + c)) < litShare;
            (on ? glowing(mb) : lit(mb))
                .quad(at - hw - hh, at + hw - hh, at + hw + hh, at - hw + hh,
                      on ? pal::litWindow : pal::glass);
        }
    // Leaves the builder on the body submesh, whichever pane came last.
    lit(mb);
}

void palmTree(MeshBuilder& mb, Vec3 at, float height) {
    lit(mb);
    mb.cone(0.28f, 0.18f, height, pal::trunk, {at + Vec3{0, height / 2, 0}}, 6);
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 60.0f;
        Vec3 dir{std::sin(a * kDeg2Rad), 0, std::cos(a * kDeg2Rad)};
        // Yaw turns each frond's length along dir; at 1.1 out, its inner end still overlaps the
        // trunk's axis.
        mb.box({0.5f, 0.12f, 2.6f}, pal::palm, {at + Vec3{0, height, 0} + dir * 1.1f, {18, a, 0}});
    }
}

}  // namespace content::kit
