// The rider on the ride's bike: hands and feet pinned to the bike by IK, the crash probe that
// throws the rider off as a ragdoll, and the restore that seats the rider again.
//
// Lives on the bike object. Each frame: the probe, then the restore. The bike controller
// reports the crash and puts the bike back (BikeControl::CheckIfCrashed_Yes / _No).
#pragma once
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace ls {

class BikeControl;

struct IKPointsClass {
    // Model parts on the bike; each optional.
    Ref<GameObject> rightHand, leftHand, rightFoot, leftFoot;
};

class BikeAnimation : public Behaviour {
public:
    // Scene.
    bool ikActive = true;
    IKPointsClass IKPoints;
    Ref<GameObject> myBike;      // the bike
    Ref<GameObject> player;      // the rider's root (ragdoll bodies below it)
    Ref<GameObject> eventPoint;  // origin and orientation of the crash probe
    Ref<AudioSource> crashSound;
    Ref<Collider> partOfMoto;  // optional: off while the rider is down
    float RestTime = 5;        // seconds down after the probe last fired

    // Fetched on creation.
    Ref<Animator> animator;
    Ref<BikeControl> BikeScript;
    Ref<Rigidbody> bikeRigidbody;
    Vec3 myPosition{0, 0, 0};  // the rider's local pose under the bike's body model
    Quat myRotation{1, 0, 0, 0};
    Vec3 myScale{1, 1, 1};

    float timer = 0;          // seconds before the rider may be restored
    bool updateStop = false;  // true while seated (armed for a crash)

    // active: bodies below the rider are physical and their colliders on; false: kinematic
    // and off.
    void DisableRagdoll(bool active);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAnimatorIK(int layer) override;
    void OnDestroy() override;

private:
    void setUp();
    void crashProbe();
    void restore();
    bool setUp_ = false;
    // Where the probe was at the last frame (see crashProbe).
    bool probed_ = false;
    Vec3 lastProbe_{0, 0, 0};
};

}  // namespace ls
