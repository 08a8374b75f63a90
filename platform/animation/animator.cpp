#include <algorithm>

#include "platform/animation.h"
#include "platform/log.h"

namespace ls {

IKLimb defaultIKLimb(AvatarIKGoal goal) {
    switch (goal) {
        // Elbows point back and out, knees forward and a little out.
        case AvatarIKGoal::LeftHand:
            return {"LeftUpperArm", "LeftLowerArm", "LeftHand", {-0.6f, -0.5f, -1.0f}};
        case AvatarIKGoal::RightHand:
            return {"RightUpperArm", "RightLowerArm", "RightHand", {0.6f, -0.5f, -1.0f}};
        case AvatarIKGoal::LeftFoot:
            return {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot", {-0.2f, 0.3f, 1.0f}};
        case AvatarIKGoal::RightFoot:
            return {"RightUpperLeg", "RightLowerLeg", "RightFoot", {0.2f, 0.3f, 1.0f}};
    }
    return {};
}

Animator::Animator() {
    for (int g = 0; g < kIKGoalCount; ++g) limbs_[g] = defaultIKLimb(AvatarIKGoal(g));
}
Animator::~Animator() = default;

void Animator::Awake() {
    animation::attach(gameObject().world());
}

void Animator::setController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    current_.clear();
    fadeLength_ = 0;
    bones_.clear();
    bound_ = false;
}

void Animator::setIKLimb(AvatarIKGoal goal, IKLimb limb) {
    limbs_[int(goal)] = std::move(limb);
}

void Animator::rebind() {
    bones_.clear();
    bound_ = false;
}

Animator::Bound* Animator::bind(const std::string& name) {
    auto it = bones_.find(name);
    if (it != bones_.end() && it->second.object) return &it->second;
    Transform* t = transform().findDeep(name);
    if (!t) return nullptr;
    Bound& b = bones_[name];
    bool fresh = !b.rest.hasPosition;
    b.object = &t->gameObject();
    if (fresh) b.rest = BoneKey{t->localRotation(), true, t->localPosition()};
    return &b;
}

Transform* Animator::bone(const std::string& name) {
    Bound* b = bind(name);
    return b ? &b->object->transform() : nullptr;
}

void Animator::play(const std::string& state) {
    startState(state, 0);
}
void Animator::crossFade(const std::string& state, float seconds) {
    startState(state, seconds);
}

void Animator::startState(const std::string& state, float fade) {
    if (!controller_ || !controller_->hasState(state)) {
        log::warn("Animator on " + gameObject().name + ": no state \"" + state + "\"");
        return;
    }
    fadeFrom_ = lastPose_;
    fadeLength_ = std::max(0.0f, fade);
    fadeTime_ = 0;
    current_ = state;
    stateTime_ = 0;
}

void Animator::setTrigger(const std::string& name) {
    triggers_.insert(name);
}
void Animator::resetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::setIKPosition(AvatarIKGoal g, Vec3 p) {
    goals_[int(g)].position = p;
}
void Animator::setIKRotation(AvatarIKGoal g, Quat q) {
    goals_[int(g)].rotation = q;
}
void Animator::setIKPositionWeight(AvatarIKGoal g, float w) {
    goals_[int(g)].positionWeight = clamp01(w);
}
void Animator::setIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[int(g)].rotationWeight = clamp01(w);
}

void Animator::addIKReceiver(Component* r) {
    if (r && std::find(receivers_.begin(), receivers_.end(), Ref<Component>(r)) == receivers_.end())
        receivers_.push_back(r);
}
void Animator::removeIKReceiver(Component* r) {
    std::erase_if(receivers_, [&](const Ref<Component>& x) { return !x || x.get() == r; });
}

void Animator::followTransitions() {
    const AnimationClip& clip = controller_->states.at(current_);
    for (const auto& tr : controller_->transitions) {
        if (tr.trigger.empty()) {
            if (tr.from != current_ || clip.loop || stateTime_ < clip.length()) continue;
        } else {
            if (!triggers_.count(tr.trigger)) continue;
            if (tr.from.empty() ? tr.to == current_ : tr.from != current_) continue;
            triggers_.erase(tr.trigger);
        }
        startState(tr.to, tr.fadeSeconds);
        return;  // one transition a pass, like a state machine that settles per frame
    }
}

namespace {
BoneKey blend(const BoneKey& a, const BoneKey& b, float w) {
    return BoneKey{slerp(a.rotation, b.rotation, w), true, lerp(a.position, b.position, w)};
}
// A pose's key for each bone in name order, or the bone's rest where the pose has none.
struct Walk {
    explicit Walk(const AnimationPose& p) : pose(p), at(p.begin()) {}
    BoneKey withRest(const std::string& bone, const BoneKey& rest) {
        while (at != pose.end() && at->first < bone) ++at;
        if (at == pose.end() || at->first != bone) return rest;
        return BoneKey{at->second.rotation, true,
                       at->second.hasPosition ? at->second.position : rest.position};
    }
    const AnimationPose& pose;
    AnimationPose::const_iterator at;
};
}  // namespace

void Animator::evaluate(float dt) {
    if (!controller_) return;
    if (!bound_) {
        // Bind every bone the controller or the IK limbs use while the model still stands in
        // its built pose: that pose is the rest pose.
        for (auto& [_, clip] : controller_->states)
            for (auto& key : clip.keys)
                for (auto& [bone, _k] : key.pose) bind(bone);
        for (auto& limb : limbs_)
            for (auto* n : {&limb.upper, &limb.lower, &limb.end}) bind(*n);
        bound_ = true;
    }
    if (current_.empty() && controller_->hasState(controller_->defaultState)) {
        current_ = controller_->defaultState;
        stateTime_ = 0;
    }
    if (current_.empty()) return;

    float t = dt * speed;
    stateTime_ += t;
    if (fadeLength_ > 0) {
        fadeTime_ += t;
        if (fadeTime_ >= fadeLength_) fadeLength_ = 0;
    }
    followTransitions();

    // A still pose is used as it stands, without a copy.
    const AnimationClip& clip = controller_->states.at(current_);
    AnimationPose sampled;
    const AnimationPose& target =
        clip.keys.size() == 1 ? clip.keys.front().pose : (sampled = clip.sample(stateTime_));
    float w = fadeLength_ > 0 ? fadeTime_ / fadeLength_ : 1.0f;
    // The bones, the poses and the last pass are all ordered by bone name: they are walked side
    // by side, and the last pass is written over in place while it names the same bones.
    Walk toKey(target), fromKey(fadeFrom_);
    auto last = lastPose_.begin();
    bool same = true;
    poseKeys_.clear();
    for (auto& [name, b] : bones_) {
        if (!b.object) continue;
        BoneKey to = toKey.withRest(name, b.rest);
        BoneKey key = w < 1.0f ? blend(fromKey.withRest(name, b.rest), to, w) : to;
        Transform& t = b.object->transform();
        t.setLocalRotation(key.rotation);
        t.setLocalPosition(key.position);
        poseKeys_.push_back(key);
        if (same) {
            same = last != lastPose_.end() && last->first == name;
            if (same) ++last;
        }
    }
    auto key = poseKeys_.begin();
    if (same && last == lastPose_.end()) {
        for (auto& [name, k] : lastPose_) k = *key++;
    } else {
        lastPose_.clear();
        for (auto& [name, b] : bones_)
            if (b.object) lastPose_[name] = *key++;
    }

    // Goals start each pass where the animation put the limb, so a goal given a weight but no
    // target this pass holds the animated pose.
    for (int g = 0; g < kIKGoalCount; ++g)
        if (Transform* end = bone(limbs_[g].end)) {
            goals_[g].position = end->position();
            goals_[g].rotation = end->rotation();
        }
    for (auto& c : gameObject().components())
        if (c->alive() && c->enabled() && c.get() != this) c->OnAnimatorIK(0);
    std::erase_if(receivers_, [](const Ref<Component>& r) { return !r; });
    auto receivers = receivers_;  // a receiver may unregister itself
    for (auto& r : receivers)
        if (r && r->enabled() && &r->gameObject() != &gameObject()) r->OnAnimatorIK(0);
    solveIK();
}

void Animator::solveIK() {
    for (int g = 0; g < kIKGoalCount; ++g) {
        const Goal& goal = goals_[g];
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        Transform* upper = bone(limbs_[g].upper);
        Transform* lower = bone(limbs_[g].lower);
        Transform* end = bone(limbs_[g].end);
        if (!upper || !lower || !end) continue;
        if (goal.positionWeight > 0) {
            Vec3 a = upper->position(), b = lower->position(), c = end->position();
            Vec3 aim = lerp(c, goal.position, goal.positionWeight);
            Vec3 bend = transform().transformDirection(limbs_[g].bendHint);
            auto r = animation::solveTwoBone(a, b, c, aim, bend);
            upper->setRotation(animation::fromToRotation(b - a, r.middle - a) * upper->rotation());
            Vec3 b2 = lower->position(), c2 = end->position();
            lower->setRotation(animation::fromToRotation(c2 - b2, r.end - b2) * lower->rotation());
        }
        if (goal.rotationWeight > 0)
            end->setRotation(slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
}

namespace animation {

AnimationSystem::AnimationSystem(World& world) : world_(&world) {}
AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::lateFrame(float dt) {
    for (Animator* a : world_->findObjectsOfType<Animator>()) a->evaluate(dt);
}

namespace {
struct AnimationContext : Engine::Context {
    std::map<World*, std::unique_ptr<AnimationSystem>> systems;
};
}  // namespace

AnimationSystem& attach(World& world) {
    if (auto* s = world.system<AnimationSystem>()) return *s;
    // Systems are not owned by their world; the world's engine keeps one per world. A world
    // that has died leaves its entry behind until another world takes its address.
    auto& slot = world.engine().context<AnimationContext>().systems[&world];
    slot = std::make_unique<AnimationSystem>(world);
    world.addSystem(slot.get());
    return *slot;
}

}  // namespace animation
}  // namespace ls
