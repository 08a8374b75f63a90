#include "bike/BikeAnimation.h"

#include <algorithm>

#include "bike/BikeControl.h"
#include "bike/Ragdoll.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"

namespace ls {

namespace {
constexpr float kCrashSpeed = 35;
constexpr float kProbeLength = 1;
constexpr float kMaxReachBack = 3;
constexpr float kUprightPush = 10000;
}  // namespace

// On creation; a behaviour added to a live bike gets its fields after it wakes, so it takes
// its set-up before its first frame instead.
void BikeAnimation::Awake() {
    if (myBike && player) setUp();
}

void BikeAnimation::Start() {
    if (!setUp_) setUp();
}

void BikeAnimation::setUp() {
    setUp_ = true;
    if (myBike) BikeScript = myBike->getComponent<BikeControl>();
    if (player) {
        animator = player->getComponent<Animator>();
        Transform& t = player->transform();
        myPosition = t.localPosition();
        myRotation = t.localRotation();
        myScale = t.localScale();
    }
    DisableRagdoll(false);
    if (myBike) bikeRigidbody = myBike->getComponent<Rigidbody>();
    // The animator sits on the rider, not on the bike: ask for its IK pass.
    if (animator) animator->addIKReceiver(this);
}

void BikeAnimation::OnDestroy() {
    Manager::gameOver = false;
    if (animator) animator->removeIKReceiver(this);
}

void BikeAnimation::Update() {
    crashProbe();
    restore();
}

void BikeAnimation::crashProbe() {
    if (timer != 0) timer = moveTowards(timer, 0, Time::deltaTime());
    if (!eventPoint || !BikeScript) return;

    Transform& probe = eventPoint->transform();
    // In the air the probe looks a little down, at what the bike will land on.
    Vec3 dir = normalized(BikeScript->grounded ? probe.forward()
                                               : probe.transformDirection({0, -0.25f, 1}));
    // At speed the bike covers about a probe's length in a frame, and a ray that starts inside
    // an obstacle sees nothing: the probe reaches back over the way it came this frame, so a
    // wall it went into is still seen. A jump of the probe (origin shift, put-back) is not a
    // way travelled: beyond kMaxReachBack it reaches back nothing.
    Vec3 now = probe.position();
    float moved = probed_ ? distance(lastProbe_, now) : 0.0f;
    float back = moved <= kMaxReachBack ? moved : 0.0f;
    lastProbe_ = now;
    probed_ = true;

    Collider* foreign = nullptr;
    for (const RaycastHit& hit : physics::raycastAll(now - dir * back, dir, kProbeLength + back)) {
        if (&hit.collider->transform().root() == &transform().root()) {
            if (back == 0) return;  // the nearest thing ahead is our own
            continue;
        }
        foreign = hit.collider;
        break;
    }
    if (!foreign) return;
    if (BikeScript->speed <= kCrashSpeed) return;
    if (SettingsStore::hasKey(keys::Demolishion_Gameplay)) return;
    if (SettingsStore::hasKey(keys::City_Gameplay)) return;

    if (player && player->transform().parent()) {
        if (crashSound) crashSound->play();
        player->transform().setParent(nullptr, true);
    }
    if (partOfMoto) partOfMoto->setEnabled(false);
    if (updateStop) {
        DisableRagdoll(true);
        if (animator) animator->setEnabled(false);
        BikeScript->crash = true;
        updateStop = false;
    }
    timer = RestTime;
}

void BikeAnimation::restore() {
    if (timer != 0 || Manager::gameOver) return;
    if (!updateStop) {
        updateStop = true;
        DisableRagdoll(false);
        if (animator) animator->setEnabled(true);
        if (player && BikeScript && BikeScript->bikeSetting.MainBody) {
            Transform& t = player->transform();
            t.setParent(&BikeScript->bikeSetting.MainBody->transform(), true);
            t.setLocalPosition(myPosition);
            t.setLocalRotation(myRotation);
            if (gameObject().name == "SC_superbike_dontchangename") t.setLocalScale(myScale);
        }
        if (partOfMoto) partOfMoto->setEnabled(true);
    }
    if (BikeScript && BikeScript->crash) {
        if (bikeRigidbody) {
            bikeRigidbody->addForce({0, kUprightPush, 0});
            bikeRigidbody->transform().setRotation(euler(0, transform().eulerAngles().y, 0));
        }
        BikeScript->crash = false;
    }
}

void BikeAnimation::DisableRagdoll(bool active) {
    if (player) ragdoll::setBodies(*player, active, active);
}

void BikeAnimation::OnAnimatorIK(int) {
    if (!animator) return;
    if (!ikActive) {
        animator->setIKPositionWeight(AvatarIKGoal::RightHand, 0);
        animator->setIKRotationWeight(AvatarIKGoal::RightHand, 0);
        return;
    }
    for (auto goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand, AvatarIKGoal::RightFoot,
                      AvatarIKGoal::LeftFoot}) {
        animator->setIKPositionWeight(goal, 1);
        animator->setIKRotationWeight(goal, 1);
    }
    auto pin = [&](const Ref<GameObject>& target, AvatarIKGoal goal) {
        if (!target) return;
        animator->setIKPosition(goal, target->transform().position());
        animator->setIKRotation(goal, target->transform().rotation());
    };
    pin(IKPoints.leftHand, AvatarIKGoal::LeftHand);
    pin(IKPoints.rightHand, AvatarIKGoal::RightHand);
    pin(IKPoints.rightFoot, AvatarIKGoal::RightFoot);
    pin(IKPoints.leftFoot, AvatarIKGoal::LeftFoot);
}

}  // namespace ls
