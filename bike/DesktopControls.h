// Keyboard and gamepad riding through the player's bindings (frontend/Bindings.h; by default
// arrows or A/D and the left stick steer, Up/W and the right trigger throttle, Down/S and the left
// trigger brake, Space (pad A) handbrake, Shift (pad X) wheelie, C (pad Y) the camera view), all
// through the same BikeCamera entry points as the on-screen controls.
//
// Steering is assisted, because a key is all or nothing. Where the scene gives lanes, a tap
// moves the bike one lane and lets it settle straight on the lane's centre (LaneAssist says
// which lane): the steering leans the bike into the change, and a guide on the body carries it
// across on a smooth sideways profile and points it along its path, as arcade bikes do, so the
// change takes under a second at any speed; a key held on past the edge lane, or a road without
// lanes, asks for a sideways pace across the road instead (sweepSpeed units per second at full
// stick), and the controls write the steering amount that turns the bike onto that heading and no
// further. Released, the bike is steered back onto roadYaw, the road's direction. With roadYaw
// below 0 (a map whose roads turn) a released key holds the heading it was left at instead.
//
// In tilt mode without an accelerometer the keys and the stick are the tilt's stand-in: they
// ask for a sideways pace as a tilted phone would (no lanes), and the controls hand the bike
// the tilt that steers it so (input::setAcceleration), since the bike reads its tilt steering
// from the device's acceleration.
//
// Rules of use:
// - Put it next to the BikeCamera (or set camera). It writes an entry point only when its own
//   value changes (press -> amount, release -> 0), and the steering only while a key or the
//   stick is in use and until the bike has settled after it, so a finger holding an on-screen
//   pedal or arrow is not overwritten by an idle keyboard.
// - Tilt needs nothing here: the bike reads input::acceleration() itself in tilt mode, and
//   without an accelerometer the platform emulates tilt from A/D, the arrows or the stick.
// - Headings are world yaw in degrees; 270 rides toward -x.
#pragma once
#include <vector>

#include "bike/LaneAssist.h"
#include "platform/scene.h"

namespace ls {

class BikeCamera;
class BikeControl;

// The steering amount (-1..1) that turns `bike` onto the heading that carries it sideways at
// x * sweepSpeed units per second (x -1..1) off baseYaw, never more than maxOffRoad degrees
// off it, in about `settle` seconds. With baseYaw below 0 it turns at a rate instead (x at
// full: 45 degrees per second). Below speed 30 it is x itself: full lock is a walking-pace turn.
float steerForSideways(const BikeControl& bike, float x, float baseYaw, float sweepSpeed,
                       float maxOffRoad, float settle);

// The steering amount (-1..1) that takes `bike` across the road (roadYaw 0..360) onto the line
// `across` units to the right of the road's axis (the Desert's z for roadYaw 270), coming in
// without swinging past it.
float steerToLine(const BikeControl& bike, float across, float roadYaw);

class DesktopControls : public Behaviour {
public:
    Ref<BikeCamera> camera;
    float roadYaw = 270;       // below 0: no road direction to come back to
    float sweepSpeed = 9;      // sideways units per second while a key is held
    float maxOffRoad = 28;     // degrees the assist ever turns away from the road
    float settle = 0.2f;       // seconds the heading takes to follow a held key
    float settleBack = 0.45f;  // and to come back onto the road once it is released
    // Shift and Space (pad X and A) work only once the milestones have unlocked the wheelie
    // and the handbrake; a test bench may turn that off.
    bool obeyUnlocks = true;
    std::vector<float> lanes;  // lane centres across the road (z for roadYaw 270); none: no taps

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The steering amount (-1..1) the assist asks of the bike for a stick or key at x (-1..1).
    float assistedSteer(const BikeControl& bike, float x) const;

private:
    void steering();
    bool unlocked(const char* key) const;
    void tiltStandIn(BikeControl& bike);
    float across(const BikeControl& bike) const;
    float fwd_ = 0, back_ = 0, steer_ = 0;
    bool handbrake_ = false, shift_ = false;
    bool steering_ = false;  // the assist owns the steering until the bike has settled
    float holdYaw_ = -1;     // without a road: the heading a released key holds
    LaneAssist laneAssist_;
    bool guiding_ = false;  // a lane change under way: FixedUpdate guides the bike onto it
    bool tiltSet_ = false;  // the stand-in tilt is in force
    float tiltX_ = 0;       // the stand-in's eased tilt, -1..1
};

}  // namespace ls
