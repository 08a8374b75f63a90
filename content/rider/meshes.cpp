/*
 * Builds the rider's low-poly meshes once, hangs one renderer on each bone it finds, and keeps
 * their materials alike. Meshes are stored under the bone name without its side, so nine meshes
 * dress fifteen bones, and all riders share them. The torso's renderer is recorded in a
 * RiderMaterials component on the root: a new skin is set on that renderer's material list, and
 * LateUpdate then copies the list to the rest. The bones have to exist before addRiderMeshes runs.
 */
#include <map>

#include "content/rider/rider.h"

using namespace ls;

namespace content::rider {

namespace {

// Vertex colours: the skin's material colour multiplies them, so the light parts take the
// skin's colour and the dark ones (gloves, boots, visor) stay dark.
const Color kCloth{1, 1, 1, 1};
const Color kTrousers{0.55f, 0.55f, 0.58f, 1};
const Color kLeather{0.13f, 0.12f, 0.12f, 1};
const Color kStripe{0.8f, 0.8f, 0.8f, 1};
const Color kVisor{0.04f, 0.05f, 0.07f, 1};

Place at(Vec3 p, Vec3 rot = kZero, Vec3 scale = kOne) {
    return Place{p, rot, scale};
}

std::map<std::string, MeshRef> buildMeshes() {
    std::map<std::string, MeshRef> m;
    // Limbs are a dozen pixels across from the chase camera: seven sides read as round there,
    // and the rider's eight limbs are a fifth of a bike frame's triangles.
    auto limb = [](const char* name, float radius, float length, Color c) {
        MeshBuilder b;
        // A limb's joint is at the mesh origin and the limb hangs along -y. Lifting the centre by
        // half a radius makes the rounded end overlap the joint, so no gap opens when it bends:
        // the upper arm's centre is at -0.165 + 0.0275 = -0.1375.
        b.capsule(radius, length, c, at({0, -length / 2 + radius * 0.5f, 0}), 7);
        return b.build(name);
    };
    {
        MeshBuilder b;
        b.capsule(0.13f, 0.38f, kTrousers, at({0, 0, 0}, {0, 0, 90}), 8);
        b.box({0.3f, 0.14f, 0.2f}, kTrousers, at({0, -0.02f, -0.04f}));
        m["Pelvis"] = b.build("rider_pelvis");
    }
    {
        MeshBuilder b;
        b.box({0.36f, 0.5f, 0.22f}, kCloth, at({0, 0.27f, 0}));
        b.box({0.38f, 0.08f, 0.24f}, kStripe, at({0, 0.2f, 0}));
        b.capsule(0.1f, 0.42f, kCloth, at({0, 0.46f, 0}, {0, 0, 90}), 8);  // shoulders
        b.cylinder(0.06f, 0.1f, kLeather, at({0, 0.53f, 0}));              // collar
        m["Torso"] = b.build("rider_torso");
    }
    {
        MeshBuilder b;
        b.cylinder(0.05f, 0.08f, kLeather, at({0, 0.03f, 0}));
        // What follows goes to material slot 1, the helmet's; the neck above stays in slot 0 with
        // the jacket.
        b.submesh(1);
        b.sphere(0.15f, kCloth, at({0, 0.15f, 0}, kZero, {1, 1.05f, 1.1f}), 8, 12);
        b.box({0.22f, 0.09f, 0.06f}, kVisor, at({0, 0.16f, 0.14f}, {-8, 0, 0}));
        b.box({0.16f, 0.04f, 0.05f}, kStripe, at({0, 0.05f, 0.14f}));  // chin guard
        m["Head"] = b.build("rider_helmet");
    }
    m["UpperArm"] = limb("rider_upper_arm", 0.055f, 0.33f, kCloth);
    m["LowerArm"] = limb("rider_lower_arm", 0.05f, 0.3f, kCloth);
    m["UpperLeg"] = limb("rider_upper_leg", 0.08f, 0.48f, kTrousers);
    m["LowerLeg"] = limb("rider_lower_leg", 0.06f, 0.46f, kTrousers);
    {
        MeshBuilder b;
        b.box({0.08f, 0.12f, 0.09f}, kLeather, at({0, -0.05f, 0.01f}));
        m["Hand"] = b.build("rider_glove");
    }
    {
        MeshBuilder b;
        b.box({0.1f, 0.1f, 0.26f}, kLeather, at({0, -0.01f, 0.06f}));
        b.box({0.1f, 0.16f, 0.12f}, kLeather, at({0, 0.08f, -0.01f}));
        m["Foot"] = b.build("rider_boot");
    }
    return m;
}

// The mesh of a bone: left and right limbs share one.
std::string meshKey(const std::string& bone) {
    // Only a prefix counts: "LeftUpperArm" gives "UpperArm", while "Torso" comes back unchanged.
    for (const char* side : {"Left", "Right"})
        if (bone.rfind(side, 0) == 0) return bone.substr(std::string(side).size());
    return bone;
}

std::vector<MaterialRef> defaultMaterials() {
    static const std::vector<MaterialRef> mats = {Material::make({0.72f, 0.16f, 0.12f, 1}),
                                                  Material::make({0.92f, 0.92f, 0.9f, 1})};
    return mats;
}

}  // namespace

void addRiderMeshes(GameObject& root) {
    static const std::map<std::string, MeshRef> meshes = buildMeshes();
    MeshRenderer* main = nullptr;
    for (const char* bone : kBones) {
        Transform* t = root.transform().findDeep(bone);
        if (!t) continue;
        // at() throws for a key that is absent, so a bone added to kBones needs a mesh in
        // buildMeshes too.
        auto* r = addMeshRenderer(t->gameObject(), meshes.at(meshKey(bone)), defaultMaterials());
        if (std::string(bone) == "Torso") main = r;
    }
    root.addComponent<RiderMaterials>()->main = main;
}

MeshRenderer* riderRenderer(GameObject& root) {
    auto* m = root.getComponent<RiderMaterials>();
    return m ? m->main.get() : nullptr;
}

void RiderMaterials::LateUpdate() {
    MeshRenderer* m = main.get();
    // applied_ starts empty, so the first pass with a filled list also copies it. Afterwards an
    // unchanged list ends here, without walking the children.
    if (!m || m->sharedMaterials == applied_) return;
    applied_ = m->sharedMaterials;
    for (auto* r : gameObject().getComponentsInChildren<MeshRenderer>(true))
        if (r != m) r->sharedMaterials = applied_;
}

}  // namespace content::rider
