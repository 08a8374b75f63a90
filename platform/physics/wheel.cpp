// The ray-cast wheel: suspension from a spring, a damper and the share of the body's weight;
// tyre forces from slip curves times the load; a spinning wheel with real inertia.
#include "platform/wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal.h"

namespace ls {

namespace {
constexpr int kSpinSubsteps = 8;       // the spin/tyre coupling is stiff for light wheels
constexpr float kMinSlipSpeed = 1.0f;  // m/s: slips are not ratios of nothing at a standstill
constexpr float kClimbSpeed = 1.5f;    // m/s: how fast a wheel pressed into the road climbs out

float sgn(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// Every awake wheel, in the order they woke: a body's wheels share its weight.
std::vector<WheelCollider*>& allWheels() {
    return physics::context().wheels;
}
void forget(WheelCollider* w) {
    auto& v = allWheels();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}
}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::abs(slip);
    float v;
    if (s <= extremumSlip && extremumSlip > 0) {
        float t = s / extremumSlip;
        v = extremumValue * t * (2 - t);  // steep at first, flat at the extremum
    } else if (s < asymptoteSlip && asymptoteSlip > extremumSlip) {
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
    } else {
        v = s <= extremumSlip ? extremumValue : asymptoteValue;
    }
    return v * stiffness;
}

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (physics_) physics_->removeStepListener(this);
    forget(this);
}

void WheelCollider::Awake() {
    physics_ = &physics::attach(gameObject().world());
    physics_->addStepListener(this);
    allWheels().push_back(this);
}

void WheelCollider::OnDisable() {
    lose();
}

void WheelCollider::OnDestroy() {
    if (physics_) physics_->removeStepListener(this);
    physics_ = nullptr;
    forget(this);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (physics_) return physics_->bodyAbove(transform());
    return const_cast<WheelCollider*>(this)->gameObject().getComponentInParent<Rigidbody>();
}

bool WheelCollider::getGroundHit(WheelHit& out) const {
    if (!grounded_) return false;
    out = hit_;
    out.collider = hitCollider_.get();
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    float travel = grounded_ ? travel_ : suspensionDistance;
    position = t.transformPoint(center) - t.up() * travel;
    rotation = t.rotation() * angleAxis(steerAngle, kUp) * angleAxis(spin_, kRight);
}

void WheelCollider::lose() {
    grounded_ = false;
    hitCollider_.reset();
    lastTravel_ = -1;
    travel_ = suspensionDistance;
}

float WheelCollider::shareOfWeight(const Rigidbody& rb) const {
    std::vector<WheelCollider*> mine;
    for (auto* w : allWheels())
        if (w->physics_ == physics_ && w->isActiveAndEnabled() && w->attachedRigidbody() == &rb)
            mine.push_back(w);
    if (mine.empty()) return rb.mass();
    if (mine.size() == 2) {
        // Two wheels in line: the lever rule about the centre of mass.
        Vec3 com = rb.worldCenterOfMass();
        Vec3 fwd = rb.transform().forward();
        float d0 = dot(mine[0]->transform().position() - com, fwd);
        float d1 = dot(mine[1]->transform().position() - com, fwd);
        if (std::abs(d1 - d0) > 1e-3f) {
            float w0 = clamp(d1 / (d1 - d0), 0.05f, 0.95f);
            return rb.mass() * (mine[0] == this ? w0 : 1 - w0);
        }
    }
    return rb.mass() / static_cast<float>(mine.size());
}

void WheelCollider::physicsPreStep(float dt) {
    Rigidbody* rb = isActiveAndEnabled() ? attachedRigidbody() : nullptr;
    float inertia = std::max(0.5f * mass * radius * radius, 1e-3f);
    auto spinFree = [&]() {
        float h = dt / kSpinSubsteps;
        for (int k = 0; k < kSpinSubsteps; ++k) {
            omega_ += (motorTorque - wheelDampingRate * omega_) / inertia * h;
            float b = std::max(brakeTorque, 0.0f) / inertia * h;
            omega_ = std::abs(omega_) <= b ? 0.0f : omega_ - sgn(omega_) * b;
        }
    };
    if (!rb || rb->isKinematic()) {
        lose();
        if (rb) spinFree();
        rpm_ = omega_ * 60.0f / (2 * kPi);
        return;
    }
    const Transform& t = transform();
    Vec3 up = t.up();
    Vec3 origin = t.transformPoint(center);
    float travel = std::max(suspensionDistance, 0.0f);
    // The ray starts a wheel's height above the hub: a ray that starts inside the road misses
    // it, and a wheel pressed into the surface would then fall on through it.
    float lift = radius + travel;
    RaycastHit ray;
    if (!physics_->raycast(origin + up * lift, -up, lift + travel + radius,
                           physics::kDefaultRaycastLayers, ray, false, rb)) {
        lose();
        spinFree();
        spin_ = repeat(spin_ + omega_ * kRad2Deg * dt, 360.0f);
        rpm_ = omega_ * 60.0f / (2 * kPi);
        return;
    }

    // Suspension: carries this wheel's share of the weight at the target, springs about it.
    ray.distance -= lift;                  // from the hub again; < 0: the hub is below the surface
    float bottom = ray.distance - radius;  // < 0: the tyre itself is pressed in
    float e = clamp(bottom, 0.0f, travel);
    float de = lastTravel_ >= 0 ? (e - lastTravel_) / dt : 0.0f;
    lastTravel_ = e;
    travel_ = e;
    sprungMass_ = shareOfWeight(*rb);
    float gUp = std::max(0.0f, -dot(physics::gravity(), up));
    float fs = sprungMass_ * gUp +
               suspensionSpring.spring * (suspensionSpring.targetPosition * travel - e) -
               suspensionSpring.damper * de;
    if (bottom < 0) {
        // Past the end of the travel (a hard landing, or the hub even below the surface): a
        // stop, not a spring. It arrests the fall and lifts the wheel out at no more than
        // kClimbSpeed, so a deep press cannot fire the bike into the air.
        float vUp = dot(rb->pointVelocity(origin), up);
        float want = std::min(kClimbSpeed, -bottom / dt);
        fs = std::max(fs, sprungMass_ * (gUp + std::max(0.0f, want - vUp) / dt));
        if (ray.distance < 0) lastTravel_ = 0;
    }
    fs = std::max(fs, 0.0f);

    // Tyre frame on the ground.
    Vec3 n = ray.normal;
    Vec3 heading = angleAxis(steerAngle, up) * t.forward();
    Vec3 fwd = normalized(projectOnPlane(heading, n));
    Vec3 side = normalized(cross(n, fwd));
    Vec3 v = rb->pointVelocity(ray.point);
    float vLong = dot(v, fwd), vLat = dot(v, side);
    float load = fs;
    float mEff = std::max(sprungMass_, 1e-3f);

    // Spin and rolling grip together, in sub-steps: the tyre's force turns the wheel back.
    float h = dt / kSpinSubsteps;
    float fxSum = 0, kappa = 0;
    float vl = vLong;
    for (int k = 0; k < kSpinSubsteps; ++k) {
        float surf = omega_ * radius;
        float denom = std::max({std::abs(vl), std::abs(surf), kMinSlipSpeed});
        kappa = (surf - vl) / denom;
        float fx = sgn(kappa) * forwardFriction.evaluate(kappa) * load;
        // Never more than closes the gap between surface and ground speed in this sub-step.
        float maxFx = std::abs(surf - vl) / (h * (radius * radius / inertia + 1 / mEff));
        fx = clamp(fx, -maxFx, maxFx);
        omega_ += (motorTorque - fx * radius - wheelDampingRate * omega_) / inertia * h;
        float b = std::max(brakeTorque, 0.0f) / inertia * h;
        omega_ = std::abs(omega_) <= b ? 0.0f : omega_ - sgn(omega_) * b;
        vl += fx / mEff * h;
        fxSum += fx;
    }
    float fx = fxSum / kSpinSubsteps;

    float alpha = std::atan2(vLat, std::max(std::abs(vLong), kMinSlipSpeed));
    float fy = -sgn(alpha) * sidewaysFriction.evaluate(alpha) * load;
    float maxFy = mEff * std::abs(vLat) / dt;
    fy = clamp(fy, -maxFy, maxFy);

    rb->addForceAtPosition(up * fs + fwd * fx + side * fy, ray.point);

    grounded_ = true;
    hit_.point = ray.point;
    hit_.normal = n;
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;
    hit_.force = fs;
    hit_.forwardSlip = kappa;
    hit_.sidewaysSlip = alpha;
    hitCollider_ = ray.collider;
    spin_ = repeat(spin_ + omega_ * kRad2Deg * dt, 360.0f);
    rpm_ = omega_ * 60.0f / (2 * kPi);
}

// ---------------------------------------------------------------- skid marks

std::vector<SkidSegment> SkidMarkEmitter::skidSegments() const {
    std::vector<SkidSegment> out;
    out.reserve(ring_.size());
    if (ring_.size() < maxSegments) return ring_;
    for (std::size_t i = 0; i < ring_.size(); ++i) out.push_back(ring_[(head_ + i) % ring_.size()]);
    return out;
}

void SkidMarkEmitter::clear() {
    ring_.clear();
    head_ = 0;
    hasLast_ = false;
}

void SkidMarkEmitter::lay(SkidSegment s) {
    ++laid_;
    if (maxSegments == 0) return;
    if (ring_.size() < maxSegments) {
        ring_.push_back(s);
        return;
    }
    ring_[head_] = s;
    head_ = (head_ + 1) % ring_.size();
}

void SkidMarkEmitter::FixedUpdate() {
    auto* wheel = gameObject().getComponent<WheelCollider>();
    WheelHit hit;
    float slide = 0;
    bool on = emitting && wheel && wheel->getGroundHit(hit);
    if (on) slide = std::abs(hit.sidewaysSlip);
    if (!on || slide <= slipThreshold) {
        hasLast_ = false;
        return;
    }
    Vec3 p = hit.point + hit.normal * 0.02f;
    if (hasLast_) {
        float d = distance(p, last_);
        if (d < minSegmentLength) return;
        if (d < 5.0f) lay({last_, p, clamp01(slide)});  // longer: a teleport, not a skid
    }
    last_ = p;
    hasLast_ = true;
}

}  // namespace ls
