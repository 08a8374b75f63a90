// An autopilot rider for unattended rides (tests, demos, benchmarks). It drives through the
// same entry points as a player's controls (the ride camera's BikeAccelForward, BikeAccelBack
// and BikeSteer; the bike's own input fields when there is no camera), looks ahead along each
// lane with ray casts and moves to the lane that is clear furthest. In Demolition it aims at
// the nearest vehicle instead. At a game over it takes the continue where it is offered and
// otherwise restarts, as a player pressing the panel's buttons would.
//
// Rules of use: one per ride scene, created with the scene. Lanes are 4 units wide at
// z = -6, -2, 2, 6; the road runs toward -x.
#pragma once
#include <array>
#include <cstdint>

#include "platform/scene.h"

namespace ls {

class BikeCamera;
class BikeControl;

class RideBot : public Behaviour {
public:
    Ref<BikeCamera> camera;       // the entry points; null: the bike's inputs are written directly
    float cruiseSpeed = 160;      // game speed units (km/h) in a Race
    float smashSpeed = 150;       // in Demolition
    bool restartWhenOver = true;  // press restart once the way out is offered
    std::uint32_t ignoreLayers = 0;  // layers the look-ahead sees through (jump ramps)

    static constexpr std::array<float, 4> kLanes{-6, -2, 2, 6};

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Clear distance ahead along lane z from the bike (units); lookAhead when nothing is hit.
    float clearAhead(BikeControl& bike, float z, float lookAhead) const;
    // The nearest of the clear distances along the lane's centre and sides.
    float laneClear(BikeControl& bike, int lane, float lookAhead) const;
    int targetLane() const { return lane_; }

private:
    void drive(BikeControl& bike);
    bool unstick(BikeControl& bike);
    void steerTo(BikeControl& bike, float z);
    void write(float fwd, float back, float steer);

    static constexpr float kLaneSide = 1.2f;         // side rays, off the lane's centre
    static constexpr float kKeepLaneSeconds = 2.6f;  // a lane with less warning is left
    static constexpr float kOpenLane = 20;           // seconds of warning of an empty lane
    static constexpr float kLookAhead = 200;         // units: traffic lives up to 320 ahead
    static constexpr float kThroughClear = 25;       // units a lane crossed must be open ahead
    static constexpr float kCrossSeconds = 0.6f;     // warning a second lane change costs
    static constexpr float kSweep = 11;              // sideways units per second at most
    static constexpr float kLateralGain = 1.4f;      // sideways pace per unit off the lane
    static constexpr float kGap = 8;                 // units kept to the vehicle followed
    static constexpr float kBrakeDecel = 4;          // units per second per second it brakes
    static constexpr float kOncomingSpeed = 15, kSameWaySpeed = 10;  // traffic, units per second
    int lane_ = 2;
    float stuckSince_ = 0, reverseUntil_ = -1;
    float overSince_ = -1;
    float endPanelSince_ = -1;
};

}  // namespace ls
