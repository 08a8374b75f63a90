// Frees an object that stays pressed against an obstacle on layer 8: a full second of contact
// lifts it 5 units; leaving the contact sooner cancels the lift.
#pragma once
#include "platform/scene.h"

namespace ls {

class passThroughCar : public Behaviour {
public:
    static constexpr int kObstacleLayer = 8;

    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;

    void JumpMoto();
};

}  // namespace ls
