#include "content/rider/mount.h"

#include "content/rider/rider.h"

using namespace ls;

namespace content::rider {

namespace {
// Hands close around the grips with the fingers forward; feet stand flat on the pegs.
const Vec3 kGripHold{-70, 0, 0};

GameObject* point(GameObject& parent, const char* name, Vec3 local, Vec3 eulerDeg = kZero) {
    GameObject* o = parent.world().create(name, &parent.transform());
    o->transform().setLocalPosition(local);
    o->transform().setLocalEulerAngles(eulerDeg);
    return o;
}
}  // namespace

BikeAnimation* mountRider(GameObject& bike, GameObject& mainBody, const RiderMount& at) {
    World& w = bike.world();
    GameObject* model = w.create("Rider", &mainBody.transform());
    buildRider(*model);
    model->transform().setLocalPosition(at.seat + Vec3(0, kSeatClearance - kPelvisHeight, 0));

    auto* anim = bike.addComponent<BikeAnimation>();
    anim->myBike = &bike;
    anim->player = model;
    anim->ikActive = true;
    anim->IKPoints.leftHand = point(mainBody, "IK_LeftHand", at.leftGrip, kGripHold);
    anim->IKPoints.rightHand = point(mainBody, "IK_RightHand", at.rightGrip, kGripHold);
    anim->IKPoints.leftFoot = point(mainBody, "IK_LeftFoot", at.leftPeg);
    anim->IKPoints.rightFoot = point(mainBody, "IK_RightFoot", at.rightPeg);
    anim->eventPoint = point(bike, "EventPoint", at.probe);

    auto* sound = bike.addComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = audio::clip("crash");
    anim->crashSound = sound;
    return anim;
}

}  // namespace content::rider
