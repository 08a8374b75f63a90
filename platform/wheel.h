// A ray-cast suspension wheel, and the skid marks a sliding wheel leaves.
//
// Rules of use:
// - Put a WheelCollider on an object below a Rigidbody (usually a child of the vehicle's root).
//   The wheel's transform gives the suspension: the wheel centre travels down the object's -y
//   from `center` (fully compressed) by `suspensionDistance` (fully extended).
// - In each physics step, before the bodies move, the wheel casts a ray down, pushes the body
//   with its spring and damper, and applies tyre forces from its friction curves and its load.
//   Its spin integrates motorTorque, brakeTorque and the tyre's reaction with the wheel's
//   inertia (0.5 mass radius^2).
// - The suspension carries the body's weight at `targetPosition`: a body standing still rests
//   with its wheels there. The weight is shared among the body's wheels by their position
//   along the body's forward axis.
// - Slips: forwardSlip is (wheel surface speed - ground speed) / max(|ground speed|, |surface
//   speed|, 1 m/s), positive when the wheel spins faster than the ground under it (driving)
//   and negative when it turns slower (braking; -1 when locked); sidewaysSlip is the slip angle
//   in radians, positive when the contact slides to the wheel's right.
// - Units: metres, kilograms, newtons, newton-metres, degrees for steerAngle.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics.h"

namespace ls {

// Grip by slip: rises smoothly from 0 to the extremum, falls to the asymptote, flat after.
// The result is multiplied by stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    float evaluate(float slip) const;  // |slip| is used
};

struct JointSpring {
    float spring = 35000;         // N per metre
    float damper = 4500;          // N per metre per second
    float targetPosition = 0.5f;  // rest point along the travel: 0 compressed, 1 extended
};

struct WheelHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 forwardDir{0, 0, 1};
    Vec3 sidewaysDir{1, 0, 0};
    Collider* collider = nullptr;  // valid for the current call
    float force = 0;               // suspension force, N
    float forwardSlip = 0;
    float sidewaysSlip = 0;
};

class WheelCollider : public Component, public physics::StepListener {
public:
    WheelCollider();
    ~WheelCollider() override;

    Vec3 center{0, 0, 0};  // local
    float radius = 0.5f;
    float mass = 20;
    float suspensionDistance = 0.3f;
    float wheelDampingRate = 0.25f;  // spin friction, N m per rad/s
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, >= 0
    float steerAngle = 0;   // degrees about the wheel's up, positive to the right

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    // False (and `out` untouched) when the wheel is in the air or not simulated.
    bool getGroundHit(WheelHit& out) const;
    Rigidbody* attachedRigidbody() const;
    // The wheel's centre (at its current travel) and its rotation (steer and spin).
    void getWorldPose(Vec3& position, Quat& rotation) const;
    float sprungMass() const { return sprungMass_; }
    // Position along the travel, metres below `center`.
    float suspensionOffset() const { return travel_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void physicsPreStep(float dt) override;

private:
    float shareOfWeight(const Rigidbody& rb) const;
    void lose();

    physics::PhysicsWorld* physics_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_;
    Ref<Collider> hitCollider_;
    float rpm_ = 0;
    float omega_ = 0;  // rad/s
    float spin_ = 0;   // degrees, for the pose
    float travel_ = 0;
    float lastTravel_ = -1;
    float sprungMass_ = 0;
};

struct SkidSegment {
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    float intensity = 1;  // 0..1, how hard the tyre slid
};

// Lays marks behind its object's WheelCollider while `emitting`, the wheel is on the ground and
// it slides sideways beyond `slipThreshold` (radians of slip angle). Keeps the last
// `maxSegments` segments for a renderer to draw.
class SkidMarkEmitter : public Component {
public:
    bool emitting = false;
    float slipThreshold = 0.3f;
    float minSegmentLength = 0.15f;
    std::size_t maxSegments = 2000;

    // Oldest first.
    std::vector<SkidSegment> skidSegments() const;
    std::uint64_t segmentsLaid() const { return laid_; }
    void clear();

    void FixedUpdate() override;

private:
    void lay(SkidSegment s);
    std::vector<SkidSegment> ring_;
    std::size_t head_ = 0;
    std::uint64_t laid_ = 0;
    bool hasLast_ = false;
    Vec3 last_{0, 0, 0};
};

}  // namespace ls
