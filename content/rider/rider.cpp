/*
 * Builds the rider as a tree of named bones that serves both as an animated figure and as a
 * ragdoll. One table gives each bone's parent, place and, for the limbs with mass, capsule, weight
 * and joint limits; buildRider walks it once from top to bottom. The poses name the same bones,
 * and the controller made from them is shared by the riders built here. Two small helpers read the
 * table again to give shoulder position and arm length, so reach follows the proportions.
 */
#include "content/rider/rider.h"

#include "platform/physics.h"

using namespace ls;

namespace content::rider {

namespace {

// One row of the table below. The rows are filled by position, so a field moved or inserted here
// shifts the values of every row.
struct LimbSpec {
    const char* name;
    const char* parent;  // nullptr: the model's root
    Vec3 local;          // joint position in the parent bone
    float radius = 0, height = 0;
    // The capsule's long axis: 0 is x, as for the pelvis lying across the hips, and 1 is y, down
    // the limb.
    int direction = 1;
    Vec3 center{0, 0, 0};
    // Zero means a bone for posing only, with no collider, body or joint, as the hands and feet
    // are. The other eleven add up to 64.
    float mass = 0;
    // Joint to the parent limb: twist about the limb's x axis (the way it bends), swings
    // about the other two. A ragdoll's joints take the pose they are made in as their middle,
    // and the rider only goes limp from the riding pose: the limits are measured from it.
    float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
};

// Standing layout: every bone at identity rotation, limbs hanging along -y.
const LimbSpec kSpecs[] = {
    {"Pelvis", nullptr, {0, kPelvisHeight, 0}, 0.12f, 0.36f, 0, {0, 0, 0}, 12},
    {"Torso", "Pelvis", {0, 0.1f, 0}, 0.15f, 0.55f, 1, {0, 0.25f, 0}, 15, -50, 15, 10, 10},
    {"Head", "Torso", {0, 0.52f, 0}, 0.13f, 0.3f, 1, {0, 0.14f, 0}, 5, -30, 45, 25, 25},
    {"LeftUpperArm",
     "Torso",
     {-0.23f, 0.45f, 0},
     0.05f,
     0.32f,
     1,
     {0, -0.15f, 0},
     2.5f,
     -60,
     80,
     50,
     40},
    {"LeftLowerArm",
     "LeftUpperArm",
     {0, -0.3f, 0},
     0.045f,
     0.3f,
     1,
     {0, -0.13f, 0},
     2,
     -100,
     25,
     5,
     20},
    {"RightUpperArm",
     "Torso",
     {0.23f, 0.45f, 0},
     0.05f,
     0.32f,
     1,
     {0, -0.15f, 0},
     2.5f,
     -60,
     80,
     50,
     40},
    {"RightLowerArm",
     "RightUpperArm",
     {0, -0.3f, 0},
     0.045f,
     0.3f,
     1,
     {0, -0.13f, 0},
     2,
     -100,
     25,
     5,
     20},
    {"LeftUpperLeg",
     "Pelvis",
     {-0.1f, -0.05f, 0},
     0.075f,
     0.46f,
     1,
     {0, -0.22f, 0},
     7.5f,
     -25,
     90,
     25,
     20},
    {"LeftLowerLeg",
     "LeftUpperLeg",
     {0, -0.45f, 0},
     0.055f,
     0.44f,
     1,
     {0, -0.22f, 0},
     4,
     -105,
     35,
     5,
     10},
    {"RightUpperLeg",
     "Pelvis",
     {0.1f, -0.05f, 0},
     0.075f,
     0.46f,
     1,
     {0, -0.22f, 0},
     7.5f,
     -25,
     90,
     25,
     20},
    {"RightLowerLeg",
     "RightUpperLeg",
     {0, -0.45f, 0},
     0.055f,
     0.44f,
     1,
     {0, -0.22f, 0},
     4,
     -105,
     35,
     5,
     10},
    {"LeftHand", "LeftLowerArm", {0, -0.28f, 0}},
    {"RightHand", "RightLowerArm", {0, -0.28f, 0}},
    {"LeftFoot", "LeftLowerLeg", {0, -0.45f, 0}},
    {"RightFoot", "RightLowerLeg", {0, -0.45f, 0}},
};
// Compares the counts only; a bone whose name differs between the two lists still passes.
static_assert(std::size(kSpecs) == kBones.size());

// A plain search by name, fine for the few calls made while setting up. Names must match the table
// exactly, and with asserts compiled out an unknown one gives the pelvis's row.
const LimbSpec& spec(const char* name) {
    for (const LimbSpec& s : kSpecs)
        if (std::string(s.name) == name) return s;
    assert(false && "no such bone");
    return kSpecs[0];
}

// Angles in degrees about x, y and z. Positive x leans the torso forward and bends the knee;
// negative x lifts the arm or thigh forward.
BoneKey key(float x, float y = 0, float z = 0) {
    return boneKey({x, y, z});
}

constexpr float kRidingLean = 40;  // torso forward, degrees

// Seated on a sport bike: leaning forward, hands reaching to the grips, knees forward, feet
// back on the pegs. IK finishes the hands and feet against the bike's own points.
AnimationPose ridingPose() {
    // Angles add up down the chain: the head's -35 takes back most of the torso's 40, leaving it 5
    // forward, and -75 + 105 - 30 at thigh, knee and ankle keeps the foot about level.
    return {{"Pelvis", key(0)},          {"Torso", key(kRidingLean)},
            {"Head", key(-35)},          {"LeftUpperArm", key(-95, 0, -12)},
            {"LeftLowerArm", key(-25)},  {"RightUpperArm", key(-95, 0, 12)},
            {"RightLowerArm", key(-25)}, {"LeftHand", key(0)},
            {"RightHand", key(0)},       {"LeftUpperLeg", key(-75, 0, -8)},
            {"LeftLowerLeg", key(105)},  {"RightUpperLeg", key(-75, 0, 8)},
            {"RightLowerLeg", key(105)}, {"LeftFoot", key(-30)},
            {"RightFoot", key(-30)}};
}

// Arms slightly out and elbows a little bent. `breath` tips the torso forward, half as much back
// at the head, and spreads the arms: 2.5 turns the left arm's -6 into -8.5.
AnimationPose standing(float breath = 0) {
    return {{"Pelvis", key(0)},
            {"Torso", key(breath)},
            {"Head", key(-breath * 0.5f)},
            {"LeftUpperArm", key(0, 0, -6 - breath)},
            {"LeftLowerArm", key(-12)},
            {"RightUpperArm", key(0, 0, 6 + breath)},
            {"RightLowerArm", key(-12)},
            {"LeftHand", key(0)},
            {"RightHand", key(0)},
            {"LeftUpperLeg", key(0, 0, -3)},
            {"LeftLowerLeg", key(0)},
            {"RightUpperLeg", key(0, 0, 3)},
            {"RightLowerLeg", key(0)},
            {"LeftFoot", key(0)},
            {"RightFoot", key(0)}};
}

// Replaces a bone's whole key rather than adding to it, so an arm named in `changes` loses the
// spread standing() gave it. Bones not named keep their base key.
AnimationPose with(AnimationPose base, const AnimationPose& changes) {
    for (auto& [bone, k] : changes) base[bone] = k;
    return base;
}

// A gesture held for `hold` seconds, played once.
AnimationClip gesture(const AnimationPose& pose, float hold) {
    AnimationClip c;
    c.loop = false;
    // The same pose at both ends keeps the figure still and gives the clip its length.
    c.keys = {{0, pose}, {hold, pose}};
    return c;
}

AnimatorControllerRef makeController() {
    auto c = std::make_shared<AnimatorController>();
    c->addState("riding", ridingPose());
    c->addState("NewState", ridingPose());

    AnimationClip idle;
    // First and last keys are equal, so the 3.2 s breath can repeat without a jump.
    idle.keys = {{0, standing(0)}, {1.6f, standing(2.5f)}, {3.2f, standing(0)}};
    c->addState("idle", idle);

    c->addState("crossedarms", gesture(with(standing(), {{"LeftUpperArm", key(-25, 0, -12)},
                                                         {"LeftLowerArm", key(-95, 65, 0)},
                                                         {"RightUpperArm", key(-25, 0, 12)},
                                                         {"RightLowerArm", key(-90, -65, 0)}}),
                                       3.0f));
    c->addState("crossarmshigh", gesture(with(standing(), {{"LeftUpperArm", key(-60, 0, -20)},
                                                           {"LeftLowerArm", key(-80, 80, 0)},
                                                           {"RightUpperArm", key(-60, 0, 20)},
                                                           {"RightLowerArm", key(-75, -80, 0)},
                                                           {"Head", key(-8)}}),
                                         3.0f));
    c->addState("checkwatch", gesture(with(standing(), {{"LeftUpperArm", key(-35, 0, -25)},
                                                        {"LeftLowerArm", key(-105, 55, 0)},
                                                        {"Head", key(25, -15, 0)}}),
                                      2.5f));
    c->addState(
        "idleafterwatch",
        gesture(with(standing(), {{"Head", key(-5, 20, 0)}, {"Torso", key(2, 8, 0)}}), 2.0f));
    c->addState("salute", gesture(with(standing(), {{"RightUpperArm", key(-35, 0, 75)},
                                                    {"RightLowerArm", key(0, 0, 145)},
                                                    {"RightHand", key(0, 0, 20)},
                                                    {"Head", key(-5)}}),
                                  2.0f));

    // States are matched by the names given to addState. Each gesture has a row of its own here:
    // checkwatch is paired with idleafterwatch, the others with idle. A new gesture needs one too.
    c->transitions = {
        {"NewState", "", "NewState", 0.25f},  {"", "checkwatch", "idleafterwatch", 0.3f},
        {"", "idleafterwatch", "idle", 0.4f}, {"", "crossedarms", "idle", 0.4f},
        {"", "crossarmshigh", "idle", 0.4f},  {"", "salute", "idle", 0.4f},
    };
    c->defaultState = "riding";
    return c;
}

}  // namespace

// In the pelvis's frame, with the torso at its riding lean. For the left side, 0.45 up the torso
// turned by 40 degrees becomes about 0.34 up and 0.29 forward, giving roughly (-0.23, 0.44, 0.29).
Vec3 ridingShoulder(bool left) {
    const LimbSpec& torso = spec("Torso");
    return torso.local +
           euler(kRidingLean, 0, 0) * spec(left ? "LeftUpperArm" : "RightUpperArm").local;
}

// A bone's offset is the length of the limb above it, so the lower arm's gives the upper arm, 0.3,
// and the hand's the forearm, 0.28: 0.58 in all. The left side stands for both, as their offsets
// mirror each other.
float armLength() {
    return length(spec("LeftLowerArm").local) + length(spec("LeftHand").local);
}

// Made on the first call and then shared, so a change made through it reaches every rider using
// it.
AnimatorControllerRef riderController() {
    static const AnimatorControllerRef c = makeController();
    return c;
}

void buildRider(GameObject& root) {
    World& w = root.world();
    std::map<std::string, GameObject*> made;
    for (const LimbSpec& s : kSpecs) {
        // The lookup throws if the parent is not made yet, so a parent's row must stand above its
        // children's.
        Transform* parent = s.parent ? &made.at(s.parent)->transform() : &root.transform();
        GameObject* o = w.create(s.name, parent);
        o->transform().setLocalPosition(s.local);
        made[s.name] = o;
        if (s.mass <= 0) continue;
        o->addComponent<CapsuleCollider>(CapsuleDef{
            .center = s.center, .radius = s.radius, .height = s.height, .direction = s.direction});
        // Kinematic, so the bones follow the animation and not gravity until something releases
        // the bodies.
        o->addComponent<Rigidbody>(
            BodyDef{.mass = s.mass, .angularDrag = 0.5f, .isKinematic = true});
        // The pelvis has a body but no joint: it is the root the other limbs hang from.
        if (!s.parent) continue;
        auto* j = o->addComponent<CharacterJoint>();
        // Needs the parent to have a body already, so a limb with mass must hang from another limb
        // with mass.
        j->connectedBody = made.at(s.parent)->getComponent<Rigidbody>();
        j->axis = kRight;
        j->swingAxis = kForward;
        // Counted from the riding pose, not from standing. The knee rides at 105, so -105 lets it
        // straighten to 0 and 35 lets it fold to 140.
        j->lowTwistLimit = s.lowTwist;
        j->highTwistLimit = s.highTwist;
        j->swing1Limit = s.swing1;
        j->swing2Limit = s.swing2;
    }
    root.addComponent<Animator>()->setController(riderController());
    addRiderMeshes(root);
}

// Built once on first use; the reference stays good for the rest of the run. Placing copies of it
// spares walking the table for each rider.
const TemplateRef& riderTemplate() {
    static const TemplateRef t = makeTemplate("Rider", [](GameObject& root) { buildRider(root); });
    return t;
}

}  // namespace content::rider
