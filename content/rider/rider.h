// The rider: a jointed humanoid of capsules. While seated its limb bodies are kinematic and an
// Animator (with the hands and feet pinned by IK) drives the bones; thrown off, the same bodies
// fall as a ragdoll held together by joints.
//
// The model's root is the rider's root ("player" of the behaviours). Its local frame: +z
// forward, +x right, y up, origin on the ground between the feet of the standing model.
#pragma once
#include <array>
#include <string>

#include "platform/animation.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace content::rider {

// Bones, parent first. The last four carry no body: they are the IK end bones.
inline constexpr std::array<const char*, 15> kBones = {
    "Pelvis",        "Torso",         "Head",         "LeftUpperArm", "LeftLowerArm",
    "RightUpperArm", "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg",
    "RightLowerLeg", "LeftHand",      "RightHand",    "LeftFoot",     "RightFoot"};
inline constexpr std::size_t kLimbBodies = 11;  // the first 11 bones have a body and collider

// Height of the pelvis joint above the root in the built (standing) model, and how far the
// pelvis sits above a seat it rests on.
inline constexpr float kPelvisHeight = 1.0f;
inline constexpr float kSeatClearance = 0.12f;

// In the riding pose: a shoulder's offset from the pelvis joint (model frame), and the
// straight arm's length from shoulder to hand.
ls::Vec3 ridingShoulder(bool left);
float armLength();

// States: "riding" (the default), "NewState" (the seated pose, for riders on display bikes),
// "idle", and the garage's "crossedarms", "checkwatch", "crossarmshigh", "salute",
// "idleafterwatch". The trigger "NewState" leads to "NewState" from any state; the garage
// gestures play once and settle into "idle" ("checkwatch" through "idleafterwatch").
ls::AnimatorControllerRef riderController();

// Builds the humanoid under `root`: bones as child objects, a kinematic Rigidbody and a
// CapsuleCollider on each of the 11 limbs, CharacterJoints holding each limb to its parent
// limb, and an Animator with riderController() on the root. Meshes are added by
// addRiderMeshes (material slot 0: jacket and trousers, slot 1: helmet).
void buildRider(ls::GameObject& root);
// The model's meshes: one renderer per bone, all sharing the rider's two material slots.
void addRiderMeshes(ls::GameObject& root);

// Dressing the rider: the rider's renderer (the torso's) carries the two material slots of the
// skin (0: jacket and trousers, 1: helmet); RiderMaterials, on the model's root, gives every
// other limb's renderer the same materials whenever they change.
ls::MeshRenderer* riderRenderer(ls::GameObject& root);
class RiderMaterials : public ls::Component {
public:
    ls::Ref<ls::MeshRenderer> main;
    void LateUpdate() override;

private:
    std::vector<ls::MaterialRef> applied_;
};

// "Rider": a template of the humanoid.
const ls::TemplateRef& riderTemplate();

}  // namespace content::rider
