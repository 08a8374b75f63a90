// An autopilot rider for unattended rides (tests, demos, benchmarks). It drives through the
// same entry points as a player's controls (the ride camera's BikeAccelForward, BikeAccelBack
// and BikeSteer; the bike's own input fields when there is no camera) and rides a Race as a
// good player does: flat out where the way is clear, splitting lanes between the cars, moving
// over one path at a time through gaps it can see are open, braking only for what it cannot
// get round, and taking the jump ramps and the coins in its reach. In Demolition it aims at
// the nearest vehicle instead. At a game over it takes the continue where it is offered and
// otherwise restarts, as a player pressing the panel's buttons would.
//
// Rules of use: one per ride scene, created with the scene. Lanes are 4 units wide at
// z = -6, -2, 2, 6; the road runs toward -x.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace ls {

class BikeCamera;
class BikeControl;

class RideBot : public Behaviour {
public:
    Ref<BikeCamera> camera;       // the entry points; null: the bike's inputs are written directly
    float cruiseSpeed = 150;      // game speed units (km/h) in a Race
    float smashSpeed = 150;       // in Demolition
    bool restartWhenOver = true;  // press restart once the way out is offered
    std::uint32_t ignoreLayers = 0;  // layers the look-ahead sees through (jump ramps)

    static constexpr std::array<float, 4> kLanes{-6, -2, 2, 6};
    // Where a Race is ridden: the lanes and the lines between them, where a bike passes
    // between two cars.
    static constexpr std::array<float, 7> kPaths{-6, -4, -2, 0, 2, 4, 6};

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // Clear distance ahead along lane z from the bike (units); lookAhead when nothing is hit.
    float clearAhead(BikeControl& bike, float z, float lookAhead) const;
    // The same along several lanes at once (one physics query for the lot).
    std::vector<float> clearAhead(BikeControl& bike, const std::vector<float>& zs,
                                  float lookAhead) const;
    // The nearest of the clear distances along the lane's centre and sides.
    float laneClear(BikeControl& bike, int lane, float lookAhead) const;
    int targetLane() const { return lane_; }
    float targetPath() const { return kPaths[std::size_t(path_)]; }

private:
    void drive(BikeControl& bike);
    void race(BikeControl& bike);
    int nearestPath(float z) const;
    // Coins and ramps ahead: the path each lies on, and how far ahead (refreshed now and then).
    void lookForPrizes(BikeControl& bike);
    bool unstick(BikeControl& bike);
    void steerTo(BikeControl& bike, float z);
    void write(float fwd, float back, float steer);

    static constexpr float kLaneSide = 1.2f;     // Demolition's side rays, off the lane's centre
    static constexpr float kBikeSide = 0.55f;    // a path's side rays: the bike and rider's width
    static constexpr float kOpen = 12;           // seconds of warning that count as an open path
    static constexpr float kSweep = 11;          // sideways units per second at most
    static constexpr float kLateralGain = 2.5f;  // sideways pace per unit off the path
    static constexpr float kLead = 0.5f;         // seconds the heading takes to come round
    static constexpr float kTurnIn = 0.45f;      // seconds before the bike starts to move over
    static constexpr float kCrossPace = 4.5f;    // and the sideways units per second it makes
    static constexpr float kGap = 7;             // units kept to what it follows
    static constexpr float kBrakeDecel = 7;      // units per second per second it plans to brake
    static constexpr float kOncomingSpeed = 15, kSameWaySpeed = 10;  // traffic, units per second
    int lane_ = 2;
    int path_ = 4;
    float prizesAt_ = -1;
    struct Prize {
        int path;
        float ahead;
    };
    std::vector<Prize> prizes_;
    float stuckSince_ = 0, reverseUntil_ = -1;
    float overSince_ = -1;
    float endPanelSince_ = -1;
};

}  // namespace ls
