/*
 * Exercises the Animator on small hand-built skeletons: first arm IK, then blends, triggers and
 * transitions between states. In the IK tests a world step poses the bones, calls OnAnimatorIK to
 * collect the goal and weights, and bends the arm to suit; the two-bone solver is also called
 * directly. The state tests turn a single head bone, so the progress of a blend can be read as a
 * yaw angle. Results are read from the transforms after a step, so targets, controllers and
 * triggers have to be set before it.
 */
#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/log.h"

using namespace ls;

namespace {

// Sets one hand goal from the IK pass, as a rider behaviour does.
struct HandPinner : Component {
    AvatarIKGoal goal = AvatarIKGoal::LeftHand;
    Vec3 target{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 1, rotationWeight = 0;
    // When false, the weights are still sent but no goal is, which is how a test asks for full
    // weight without a target.
    bool setTarget = true;
    // Counts the IK passes, so a test can tell that a disabled Animator made none.
    int calls = 0;
    void OnAnimatorIK(int) override {
        ++calls;
        auto* a = gameObject().getComponent<Animator>();
        // The goal is set afresh in each pass, since one from an earlier pass is not carried over;
        // the weight alone does not move the hand.
        if (setTarget) {
            a->setIKPosition(goal, target);
            a->setIKRotation(goal, rotation);
        }
        a->setIKPositionWeight(goal, positionWeight);
        a->setIKRotationWeight(goal, rotationWeight);
    }
};

// A shoulder at (0, 1.5, 0) with a straight arm hanging down: 0.3 upper, 0.3 lower.
struct Arm {
    // The world owns the objects below, so these plain pointers are good only as long as the Arm
    // lives.
    World w;
    GameObject* root;
    Transform *upper, *lower, *hand;
    Animator* anim;
    HandPinner* pin;
    Arm() {
        log::setQuiet(true);
        root = w.create("rider");
        upper = &w.create("LeftUpperArm", &root->transform())->transform();
        // The offsets are local to each parent, so the hand hangs at 1.5 - 0.3 - 0.3 = 0.9, the
        // animated position the tests compare with.
        upper->setLocalPosition({0, 1.5f, 0});
        lower = &w.create("LeftLowerArm", upper)->transform();
        lower->setLocalPosition({0, -0.3f, 0});
        hand = &w.create("LeftHand", lower)->transform();
        hand->setLocalPosition({0, -0.3f, 0});
        anim = root->addComponent<Animator>();
        auto c = std::make_shared<AnimatorController>();
        // The pose names only the upper arm. The lower arm and hand keep their rest layout, which
        // the Animator has to restore by itself.
        c->addState("riding", AnimationPose{{"LeftUpperArm", boneKey({0, 0, 0})}});
        anim->setController(c);
        pin = root->addComponent<HandPinner>();
    }
};

}  // namespace

TEST(AnimatorIK, HandReachesTargetByWeightKeepingBoneLengths) {
    const Vec3 animated{0, 0.9f, 0};
    // This is about 0.47 from the shoulder, inside the arm's reach of 0.6, so full weight can put
    // the hand exactly on it.
    const Vec3 target{0.3f, 1.3f, 0.3f};
    for (float weight : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(weight);
        // A new arm for each weight keeps one case's pose from affecting the next.
        Arm arm;
        arm.pin->target = target;
        arm.pin->positionWeight = weight;
        arm.w.step(1.0f / 60);
        EXPECT_EQ(arm.pin->calls, 1);
        // At weight 0.5 the hand should be midway, at (0.15, 1.1, 0.15).
        Vec3 expected = lerp(animated, target, weight);
        EXPECT_LT(distance(arm.hand->position(), expected), 1e-3f);
        EXPECT_NEAR(distance(arm.upper->position(), arm.lower->position()), 0.3f, 1e-4f);
        EXPECT_NEAR(distance(arm.lower->position(), arm.hand->position()), 0.3f, 1e-4f);
    }
    // Full weight with no target given this pass: the limb keeps its animated pose, even after
    // a pass that did pin it.
    Arm arm;
    arm.pin->target = target;
    arm.w.step(1.0f / 60);
    // The step before this pinned the hand, so a remembered goal would show up here as a hand
    // still at the target.
    arm.pin->setTarget = false;
    arm.pin->rotationWeight = 1;
    arm.w.step(1.0f / 60);
    EXPECT_LT(distance(arm.hand->position(), animated), 1e-4f);
    EXPECT_LT(angle(arm.hand->rotation(), kIdentity), 0.1f);
}

TEST(AnimatorIK, ElbowBendsTowardHintAndOutOfReachStraightens) {
    for (float hintZ : {-1.0f, 1.0f}) {
        SCOPED_TRACE(hintZ);
        Arm arm;
        // The last value is the direction the elbow should bend toward. The two runs point it to
        // opposite sides with the same target, so only the hint can decide the side.
        arm.anim->setIKLimb(AvatarIKGoal::LeftHand,
                            {"LeftUpperArm", "LeftLowerArm", "LeftHand", {0, 0, hintZ}});
        arm.pin->target = {0, 1.1f, 0};  // straight below the shoulder, closer than full reach
        arm.w.step(1.0f / 60);
        EXPECT_LT(distance(arm.hand->position(), arm.pin->target), 1e-3f);
        // The target is 0.4 below the shoulder and each bone is 0.3 long, so the elbow stands out
        // by the root of 0.09 - 0.04, about 0.22. Multiplying by the hint makes that positive on
        // either side.
        EXPECT_GT(arm.lower->position().z * hintZ, 0.2f);
    }
    Arm arm;
    arm.pin->target = {0, 1.5f, 5.0f};  // far out of reach
    arm.w.step(1.0f / 60);
    // The arm stretches straight toward the target and stops at its full length, 0.3 + 0.3 = 0.6
    // along z.
    EXPECT_LT(distance(arm.hand->position(), Vec3(0, 1.5f, 0.6f)), 1e-3f);
}

TEST(AnimatorIK, RotationWeightTurnsTheHandAndDisabledAnimatorWritesNothing) {
    Arm arm;
    // With no position weight the arm is not bent, so the turn of the hand comes from the rotation
    // goal alone.
    arm.pin->positionWeight = 0;
    arm.pin->rotation = euler(0, 90, 0);
    arm.pin->rotationWeight = 1;
    arm.w.step(1.0f / 60);
    EXPECT_LT(angle(arm.hand->rotation(), euler(0, 90, 0)), 0.1f);
    arm.pin->rotationWeight = 0.5f;
    arm.w.step(1.0f / 60);
    // Half of 90 degrees, measured from the animated pose. Blending from the previous frame's
    // turned hand would have left it near 90.
    EXPECT_NEAR(angle(arm.hand->rotation(), kIdentity), 45.0f, 0.5f);

    // Off: a ragdoll owns the bones. On again: the rest layout comes back.
    arm.anim->setEnabled(false);
    // A position the Animator would never give, so it stays only if nothing writes to the bone.
    arm.lower->setLocalPosition({1, 2, 3});
    arm.w.step(1.0f / 60);
    EXPECT_EQ(arm.lower->localPosition(), Vec3(1, 2, 3));
    // The two steps made while enabled; the disabled one added no pass.
    EXPECT_EQ(arm.pin->calls, 2);
    arm.anim->setEnabled(true);
    arm.w.step(1.0f / 60);
    EXPECT_TRUE(approx(arm.lower->localPosition(), Vec3(0, -0.3f, 0)));
}

TEST(TwoBoneIK, KeepsLengthsForAnyTarget) {
    Vec3 a{0, 0, 0}, b{0, -0.4f, 0}, c{0, -0.8f, 0.1f};
    float l1 = distance(a, b), l2 = distance(b, c);
    // The targets after the first are the hard ones: the root of the chain itself, a point far out
    // of reach, and one so near that the limb folds almost flat. Bone lengths must hold even where
    // the target cannot be met.
    for (Vec3 t : {Vec3(0.2f, -0.3f, 0.3f), Vec3(0, 0, 0), Vec3(3, 3, 3), Vec3(0, -0.1f, 0)}) {
        auto r = animation::solveTwoBone(a, b, c, t, {0, 0, 1});
        EXPECT_NEAR(distance(a, r.middle), l1, 1e-4f);
        EXPECT_NEAR(distance(r.middle, r.end), l2, 1e-3f);
    }
}

namespace {

struct Posed {
    World w;
    GameObject* root;
    Transform* bone;
    Animator* anim;
    // Tests add their states here before handing it to the Animator, which is why the constructor
    // does not set it.
    std::shared_ptr<AnimatorController> c = std::make_shared<AnimatorController>();
    Posed() {
        log::setQuiet(true);
        root = w.create("model");
        bone = &w.create("Head", &root->transform())->transform();
        anim = root->addComponent<Animator>();
    }
    float yaw() const { return bone->localEulerAngles().y; }
};

}  // namespace

TEST(Animator, CrossFadeBlendsOverItsTime) {
    Posed p;
    p.c->addState("idle", AnimationPose{{"Head", boneKey({0, 0, 0})}});
    p.c->addState("salute", AnimationPose{{"Head", boneKey({0, 80, 0})}});
    p.anim->setController(p.c);
    p.w.step(0.1f);
    EXPECT_EQ(p.anim->currentState(), "idle");
    p.anim->crossFade("salute", 1.0f);
    // The new state is reported as soon as the fade begins, while the pose is still that of the
    // old one.
    EXPECT_EQ(p.anim->currentState(), "salute");
    EXPECT_TRUE(p.anim->isInTransition());
    p.w.run(0.5f, 0.05f);
    // Halfway through a one-second fade from 0 to 80 degrees.
    EXPECT_NEAR(p.yaw(), 40, 1.0f);
    p.w.run(0.6f, 0.05f);
    EXPECT_FALSE(p.anim->isInTransition());
    EXPECT_NEAR(p.yaw(), 80, 0.01f);
    // Unlike crossFade, play switches without a blend: a single step brings the head from 80 back
    // to 0.
    p.anim->play("idle");
    p.w.step(0.05f);
    EXPECT_NEAR(p.yaw(), 0, 0.01f);
    p.anim->play("nowhere");  // unknown: logged, nothing changes
    EXPECT_EQ(p.anim->currentState(), "idle");
    EXPECT_TRUE(log::contains("nowhere"));
}

TEST(Animator, TriggersAndEndOfClipTransitions) {
    Posed p;
    p.c->addState("idle", AnimationPose{{"Head", boneKey({0, 0, 0})}});
    AnimationClip watch;
    // The clip must not loop, because its end is what sets off the transition to "idleafterwatch".
    watch.loop = false;
    watch.keys = {{0, {{"Head", boneKey({0, 0, 0})}}}, {1, {{"Head", boneKey({0, 60, 0})}}}};
    p.c->addState("checkwatch", watch);
    p.c->addState("idleafterwatch", AnimationPose{{"Head", boneKey({0, 10, 0})}});
    p.c->addState("salute", AnimationPose{{"Head", boneKey({0, 30, 0})}});
    // Each entry gives the trigger, the state it leaves and the state it enters. An empty trigger
    // means the move happens when the clip ends, and an empty source state means the move is not
    // tied to one state.
    p.c->transitions = {{"NewState", "", "checkwatch", 0},
                        {"", "checkwatch", "idleafterwatch", 0},
                        {"salute", "idle", "salute", 0}};
    p.anim->setController(p.c);

    p.anim->setTrigger("NewState");
    p.w.step(0.05f);
    EXPECT_EQ(p.anim->currentState(), "checkwatch");
    EXPECT_FALSE(p.anim->isTriggerSet("NewState"));  // consumed
    p.w.run(0.5f, 0.05f);
    EXPECT_NEAR(p.yaw(), 30, 2.0f);  // halfway through the keyframes

    // "salute" only leaves from "idle": it waits, set, until then or until reset.
    p.anim->setTrigger("salute");
    p.w.step(0.05f);
    EXPECT_EQ(p.anim->currentState(), "checkwatch");
    EXPECT_TRUE(p.anim->isTriggerSet("salute"));
    // The reset comes before the clip ends, so the waiting request is withdrawn rather than used
    // up.
    p.anim->resetTrigger("salute");
    // With the 0.5 s above this passes the end of the one-second clip, so the move needs no
    // trigger.
    p.w.run(0.6f, 0.05f);
    EXPECT_EQ(p.anim->currentState(), "idleafterwatch");
    EXPECT_NEAR(p.yaw(), 10, 0.01f);
}
