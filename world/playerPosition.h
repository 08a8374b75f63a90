// The rider's recorded position, read by the spawners, traffic and clean-up as "the rider's x".
// Sits on the bike in use; recording stops while the rider is down (userCrashPP, written by the
// bike controller).
#pragma once
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class playerPosition : public Behaviour {
public:
    static inline InstanceSlot<playerPosition> Instance;

    Vec3 playerPosStatic{0, 0, 0};
    float playerPosXstatic = 0;
    bool userCrashPP = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Records the bike's position now, crashed or not: the floating-origin reset calls it so the
    // clean-up of the same frame measures against the shifted bike.
    void RecordNow();
};

}  // namespace ls
