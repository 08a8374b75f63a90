// Animators: named states made of bone poses, triggers, cross-fades and a two-bone IK pass.
//
// Rules of use:
// - An Animator sits on the root of a rigged model. Its bones are descendant transforms found
//   by name (the first match, depth first); a bone missing from the model is skipped. Bones are
//   looked up again after rebind() or when a found bone has been destroyed.
// - States live in an AnimatorController, built once in code and shared by every copy of a
//   model (shared_ptr to const). A state is a clip: keyframed poses of bone name -> local
//   rotation (and optionally local position). A one-key clip is a still pose.
// - Bones a state does not name keep the local rotation they had when the animator first bound
//   them (the rest pose); their local position is put back to the rest position on every
//   sample, so a model torn apart by a ragdoll stands together again once the animator runs.
// - Each frame, after every LateUpdate, the animation system advances each enabled animator on
//   an active object: it follows triggered and end-of-clip transitions, samples and blends the
//   pose, writes the bones, calls OnAnimatorIK(0) on the components of its own object and on the
//   registered IK receivers, then solves two-bone IK for every goal with a weight > 0.
//   A disabled animator writes nothing (a ragdoll may then own the bones).
// - Times are game seconds scaled by `speed`. IK positions and rotations are world space and
//   start every pass at the animated pose of the limb's end bone (a goal with a weight but no
//   target set in that pass leaves the limb as animated); IK weights are 0..1 and stay as set
//   until changed.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ls {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
constexpr int kIKGoalCount = 4;

struct BoneKey {
    Quat rotation{1, 0, 0, 0};  // local
    bool hasPosition = false;
    Vec3 position{0, 0, 0};  // local, used when hasPosition
};
// Shorthands: a local rotation from Euler degrees, with or without a local position.
BoneKey boneKey(Vec3 eulerDegrees);
BoneKey boneKey(Vec3 eulerDegrees, Vec3 localPosition);

using AnimationPose = std::map<std::string, BoneKey>;

struct AnimationClip {
    struct Key {
        float time = 0;  // seconds from the clip's start, ascending
        AnimationPose pose;
    };
    std::vector<Key> keys;  // at least one
    bool loop = true;

    static AnimationClip still(AnimationPose pose);
    float length() const;  // time of the last key
    // Interpolated between neighbouring keys (slerp / lerp). A bone absent from a key keeps the
    // value of the nearest key that has it. Looping clips wrap, others hold the last key.
    AnimationPose sample(float seconds) const;
};

struct AnimatorTransition {
    std::string trigger;  // empty: taken when the `from` clip (not looping) has played out
    std::string from;     // empty: from any state (not from the target itself)
    std::string to;
    float fadeSeconds = 0.25f;
};

struct AnimatorController {
    std::map<std::string, AnimationClip> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // played when the animator starts; empty: no pose until play()

    void addState(const std::string& name, AnimationClip clip);
    void addState(const std::string& name, AnimationPose pose) {
        addState(name, AnimationClip::still(std::move(pose)));
    }
    bool hasState(const std::string& name) const { return states.count(name) != 0; }
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// One limb of the IK pass: upper -> lower -> end bone. The middle joint bends toward
// `bendHint`, a direction in the animator object's local frame (knees forward, elbows back
// and out).
struct IKLimb {
    std::string upper, lower, end;
    Vec3 bendHint{0, 0, 1};
};
// Humanoid defaults: "LeftUpperArm"/"LeftLowerArm"/"LeftHand", "RightUpperArm"/...,
// "LeftUpperLeg"/"LeftLowerLeg"/"LeftFoot", "RightUpperLeg"/...
IKLimb defaultIKLimb(AvatarIKGoal goal);

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    float speed = 1;  // playback rate of clips and fades

    void setController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return controller_; }
    void setIKLimb(AvatarIKGoal goal, IKLimb limb);
    const IKLimb& ikLimb(AvatarIKGoal goal) const { return limbs_[int(goal)]; }
    // Forget the found bones and their rest pose; they are found again on the next pass.
    void rebind();

    // Unknown states are logged and ignored.
    void play(const std::string& state);
    void crossFade(const std::string& state, float seconds);
    // A trigger stays set until a transition consumes it or it is reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

    const std::string& currentState() const { return current_; }
    float stateTime() const { return stateTime_; }  // seconds into the current state
    bool isInTransition() const { return fadeLength_ > 0; }

    // IK goals, set from OnAnimatorIK.
    void setIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
    void setIKRotation(AvatarIKGoal goal, Quat worldRotation);
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 getIKPosition(AvatarIKGoal goal) const { return goals_[int(goal)].position; }
    Quat getIKRotation(AvatarIKGoal goal) const { return goals_[int(goal)].rotation; }
    float getIKPositionWeight(AvatarIKGoal goal) const { return goals_[int(goal)].positionWeight; }
    float getIKRotationWeight(AvatarIKGoal goal) const { return goals_[int(goal)].rotationWeight; }

    // Components elsewhere (e.g. on the vehicle the model rides) that get OnAnimatorIK too.
    void addIKReceiver(Component* receiver);
    void removeIKReceiver(Component* receiver);

    // One animation pass of dt game seconds (run by the animation system each frame).
    void evaluate(float dt);
    // The bone of that name under this object, or null.
    Transform* bone(const std::string& name);

    void Awake() override;

private:
    struct Goal {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct Bound {
        Ref<GameObject> object;
        BoneKey rest;
    };
    void startState(const std::string& state, float fade);
    void followTransitions();
    void solveIK();
    Bound* bind(const std::string& name);

    AnimatorControllerRef controller_;
    std::array<IKLimb, kIKGoalCount> limbs_;
    std::array<Goal, kIKGoalCount> goals_;
    std::map<std::string, Bound> bones_;
    std::set<std::string> triggers_;
    std::vector<Ref<Component>> receivers_;
    std::string current_;
    float stateTime_ = 0;
    AnimationPose lastPose_;         // the pose written by the last pass (before IK)
    std::vector<BoneKey> poseKeys_;  // this pass's, in bone order (kept to spare allocations)
    AnimationPose fadeFrom_;         // the pose shown when the cross-fade began
    float fadeLength_ = 0;           // 0: not fading
    float fadeTime_ = 0;
    bool bound_ = false;  // every bone of the controller and limbs looked up
};

namespace animation {

// Two-bone IK in world space. Given the joint positions a (root), b (middle), c (end), a target
// and a bend direction, gives the middle and end positions that reach the target as closely as
// the limb lengths allow, bending toward `bend`. Lengths |b-a| and |c-b| are kept.
struct TwoBoneResult {
    Vec3 middle;
    Vec3 end;
};
TwoBoneResult solveTwoBone(Vec3 a, Vec3 b, Vec3 c, Vec3 target, Vec3 bend);
// The shortest rotation taking direction `from` to direction `to`.
Quat fromToRotation(Vec3 from, Vec3 to);

// The engine system that runs every animator of a world in the late frame; made on demand by
// the first Animator that wakes in that world.
class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    void lateFrame(float dt) override;

private:
    World* world_;
};
AnimationSystem& attach(World& world);

}  // namespace animation
}  // namespace ls
