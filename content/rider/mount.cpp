/*
 * Fits a rider to a bike and wires up the component that animates it. Two of the entry points fill
 * in a RiderParts, one by creating the points and one by looking up named parts, and pass it to
 * the first mountRider. That builds the rider under the leaning body, places it by the seat after
 * sliding the seat towards the grips, then hands the rider and its hold points to BikeAnimation.
 */
#include "content/rider/mount.h"

#include "bike/BikeControl.h"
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

// An IK point on a part, held as the limb holds it: the part's position, the body model's
// orientation turned by `hold`.
GameObject* holdPoint(GameObject* part, GameObject& body, const char* name, Vec3 hold) {
    if (!part) return nullptr;
    GameObject* o = point(*part, name, kZero);
    // Set in world space, so the way the grip or peg itself was modelled does not matter; being
    // its child, the point still turns with it afterwards.
    o->transform().setRotation(body.transform().rotation() * euler(hold));
    return o;
}
// Slides the seat forward until both grips are within a relaxed arm's reach of the shoulders,
// so the elbows keep a bend on bikes with far bars.
Vec3 reachingSeat(const RiderParts& parts) {
    Vec3 seat = parts.seat;
    const float reach = 0.92f * armLength();
    Transform& body = parts.body->transform();
    // Moves at most 40 steps of 1 cm, then returns the seat even if a grip is still too far. With
    // RiderMount's defaults the left shoulder starts about 0.5345 from its grip against a reach of
    // 0.92 * 0.58 = 0.5336, so one step takes z from -0.25 to -0.24. Without grips the seat stays
    // put.
    for (int step = 0; step < 40; ++step) {
        bool ok = true;
        for (auto [grip, left] : {std::pair{parts.leftGrip, true}, {parts.rightGrip, false}}) {
            if (!grip) continue;
            Vec3 shoulder = seat + Vec3(0, kSeatClearance, 0) + ridingShoulder(left);
            ok = ok && distance(body.inverseTransformPoint(grip->transform().position()),
                                shoulder) <= reach;
        }
        if (ok) break;
        seat.z += 0.01f;
    }
    return seat;
}
}  // namespace

BikeAnimation* mountRider(GameObject& bike, const RiderParts& parts) {
    assert(parts.body && "the rider sits on the bike's body model");
    GameObject& body = *parts.body;
    World& w = bike.world();
    GameObject* model = w.create("Rider", &body.transform());
    buildRider(*model);
    // The root is at the model's feet, a pelvis height below the pelvis joint: a seat at y 0.85
    // puts the root at -0.03 and the pelvis at 0.97.
    model->transform().setLocalPosition(reachingSeat(parts) +
                                        Vec3(0, kSeatClearance - kPelvisHeight, 0));

    auto* anim = bike.addComponent<BikeAnimation>();
    anim->myBike = &bike;
    anim->player = model;
    anim->ikActive = true;
    anim->IKPoints.leftHand = holdPoint(parts.leftGrip, body, "IK_LeftHand", kGripHold);
    anim->IKPoints.rightHand = holdPoint(parts.rightGrip, body, "IK_RightHand", kGripHold);
    anim->IKPoints.leftFoot = holdPoint(parts.leftPeg, body, "IK_LeftFoot", kZero);
    anim->IKPoints.rightFoot = holdPoint(parts.rightPeg, body, "IK_RightFoot", kZero);
    anim->eventPoint = parts.eventPoint;

    auto* sound = bike.addComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->clip = audio::clip("crash");
    anim->crashSound = sound;
    if (auto* control = bike.getComponent<BikeControl>()) control->bikeSetting.bikerMan = model;
    return anim;
}

BikeAnimation* mountRider(GameObject& bike, GameObject& mainBody, const RiderMount& at) {
    RiderParts parts;
    parts.body = &mainBody;
    parts.seat = at.seat;
    parts.leftGrip = point(mainBody, "GripLeft", at.leftGrip);
    parts.rightGrip = point(mainBody, "GripRight", at.rightGrip);
    parts.leftPeg = point(mainBody, "PegLeft", at.leftPeg);
    parts.rightPeg = point(mainBody, "PegRight", at.rightPeg);
    parts.eventPoint = point(bike, "EventPoint", at.probe);
    return mountRider(bike, parts);
}

BikeAnimation* seatRider(GameObject& bike) {
    auto part = [&](const char* name) {
        Transform* t = bike.transform().findDeep(name);
        return t ? &t->gameObject() : nullptr;
    };
    RiderParts parts;
    parts.body = part("Body");
    // The body is the one part that must exist: without "Seat" the seat stays at the body's
    // origin, and a missing grip or peg leaves its IK point null.
    if (!parts.body) return nullptr;
    if (GameObject* seat = part("Seat"))
        parts.seat = parts.body->transform().inverseTransformPoint(seat->transform().position());
    parts.leftGrip = part("GripLeft");
    parts.rightGrip = part("GripRight");
    parts.leftPeg = part("PegLeft");
    parts.rightPeg = part("PegRight");
    parts.eventPoint = part("EventPoint");
    return mountRider(bike, parts);
}

}  // namespace content::rider
