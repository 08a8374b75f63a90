// Seats the rider on a bike model: the rider under the bike's body model, the IK points its
// hands and feet are pinned to, the crash probe, the crash sound and the bike's BikeAnimation.
// For bike templates: call it while the template builds, so BikeAnimation wakes after its
// fields are set and after the bike's BikeControl exists.
#pragma once
#include "bike/BikeAnimation.h"
#include "platform/scene.h"

namespace content::rider {

// Points in the body model's local frame, except `probe`, which is in the bike's frame (the
// probe must not lean or rise with a wheelie).
struct RiderMount {
    ls::Vec3 seat{0, 0.85f, -0.25f};  // where the pelvis rests
    ls::Vec3 leftGrip{-0.3f, 1.08f, 0.45f}, rightGrip{0.3f, 1.08f, 0.45f};
    ls::Vec3 leftPeg{-0.2f, 0.38f, -0.18f}, rightPeg{0.2f, 0.38f, -0.18f};
    ls::Vec3 probe{0, 0.6f, 1.15f};   // in front of every collider of the bike, facing +z
};

// Names of the parts made: "Rider" (the rider's root), "IK_LeftHand", "IK_RightHand",
// "IK_LeftFoot", "IK_RightFoot" (under the body model), "EventPoint" (under the bike).
ls::BikeAnimation* mountRider(ls::GameObject& bike, ls::GameObject& mainBody,
                          const RiderMount& at = {});

}  // namespace content::rider
