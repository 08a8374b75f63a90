// Stand-in for the rider-position recorder, holding only what the bike reads and writes. The
// world issue replaces it.
#pragma once
#include "platform/scene.h"

namespace ls {

class playerPosition : public Behaviour {
public:
    static Ref<playerPosition> Instance;
    Vec3 playerPosStatic{0, 0, 0};
    float playerPosXstatic = 0;
    bool userCrashPP = false;  // the rider is down: recording stops

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ls
