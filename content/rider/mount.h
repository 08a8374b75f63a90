// Seats the rider on a bike model: the rider under the bike's body model, the IK points its
// hands and feet are pinned to, the crash probe, the crash sound and the bike's BikeAnimation
// (which takes its set-up before the first frame, so these may run on a live bike too).
#pragma once
#include "bike/BikeAnimation.h"
#include "platform/scene.h"

namespace content::rider {

// The bike's parts the rider is fitted to. The IK points are made as children of the grips
// and pegs (so hands follow the handlebar), turned to hold them.
struct RiderParts {
    ls::GameObject* body = nullptr;  // the leaning body model (BikeControl's MainBody)
    ls::Vec3 seat{0, 0, 0};          // where the pelvis rests, in the body model's frame
    ls::GameObject *leftGrip = nullptr, *rightGrip = nullptr;
    ls::GameObject *leftPeg = nullptr, *rightPeg = nullptr;
    ls::GameObject* eventPoint = nullptr;  // the crash probe, facing forward
};
ls::BikeAnimation* mountRider(ls::GameObject& bike, const RiderParts& parts);

// A bike without those parts: they are made at these points of the body model's frame
// ("IK_LeftHand", "IK_RightHand", "IK_LeftFoot", "IK_RightFoot" under it), except `probe`,
// which is in the bike's frame ("EventPoint" under the bike: it does not lean).
struct RiderMount {
    ls::Vec3 seat{0, 0.85f, -0.25f};
    ls::Vec3 leftGrip{-0.3f, 1.08f, 0.45f}, rightGrip{0.3f, 1.08f, 0.45f};
    ls::Vec3 leftPeg{-0.2f, 0.38f, -0.18f}, rightPeg{0.2f, 0.38f, -0.18f};
    ls::Vec3 probe{0, 0.6f, 1.15f};  // in front of every collider of the bike, facing +z
};
ls::BikeAnimation* mountRider(ls::GameObject& bike, ls::GameObject& mainBody,
                              const RiderMount& at = {});

// A bike of the roster (content/bikes/bikes.h), by its parts' names: "Body", "Seat",
// "GripLeft", "GripRight", "PegLeft", "PegRight", "EventPoint". Null when the bike has no
// "Body".
ls::BikeAnimation* seatRider(ls::GameObject& bike);

}  // namespace content::rider
