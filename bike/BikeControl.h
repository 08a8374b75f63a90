// Stand-in for the bike controller while the real one is written: only what the ride
// controller, its tests and the bot rider use. It drives nothing; a test or a kinematic
// stand-in bike writes speed, grounded and crash.
#pragma once
#include "platform/scene.h"

namespace ls {

class BikeControl : public Behaviour {
public:
    static inline BikeControl* Instance = nullptr;

    float speed = 0;
    bool grounded = true;
    bool crash = false;
    // The five inputs the controls write.
    float accelFwd = 0, accelBack = 0, steerAmount = 0;
    bool shift = false, brake = false;
    float accel = 0;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void StopPointEventsWhenCrash() {
        accelFwd = accelBack = steerAmount = 0;
        shift = brake = false;
    }
    void AccelZero() {
        accel = accelFwd = 0;
        brake = true;
    }
};

}  // namespace ls
