/*
 * Drives the bike: FixedUpdate is the physics step and Update the visible one. The physics step
 * measures speed, reads the controls, picks a gear and runs the wheels, then turns wheel rpm into
 * engine rpm, torque, steering and sound. Update shifts the world origin, leans the body model and
 * keeps the root upright. BikeAnimation sets and clears the crash flag, which switches both steps
 * to their crashed behaviour, while stopCheckCrash lets the report and the put-back run once per
 * crash.
 */
#include "bike/BikeControl.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "ride/mapManager.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/instantFinder.h"
#include "world/moveroad.h"
#include "world/playerPosition.h"

namespace ls {

namespace {
// A velocity of 10 units per second reads as speed 27. The speed limits and thresholds in this
// class are compared in that unit.
constexpr float kSpeedFactor = 2.7f;  // units per second to the game's speed unit
constexpr float kOriginShift = 3600;
// The note: the rpm's pitch a little narrowed, each gear sitting kGearLift above the one below,
// so the engine climbs through the gears instead of sawing over the same band in each (and
// stays under the sources' pitch limit of 3 in top gear at full rpm).
constexpr float kGearLift = 0.18f, kRpmShare = 0.7f, kNoteBase = 0.25f;
constexpr float kEngineDieAway = 0.04f;  // per step: about a second to silence

// Moves a fixed share of the remaining way per call, so it nears the target without a hard stop:
// from 1 toward 0 with t 0.1 it goes 0.9, 0.81, 0.729.
void fadeVolume(AudioSource* s, float target, float t) {
    if (s) s->setVolume(lerp(s->volume(), target, t));
}
}  // namespace

void BikeControl::Awake() {
    Instance.set(this);
}

void BikeControl::OnDestroy() {
    Instance.clear(this);
}

// Set-up. Runs before the first frame rather than at creation, so the ride controller that
// is told about the police button has published itself whatever the scene's order.
void BikeControl::Start() {
    if (SettingsStore::hasKey(keys::Steer_Arrows))
        controlMode = ControlMode::touch;
    else if (SettingsStore::hasKey(keys::Steer_Tilt))
        controlMode = ControlMode::tilt;
    else
        controlMode = ControlMode::touch;
    startCamRestart = true;

    bikeName = gameObject().name;
    // The automatic gearbox has no neutral step: ShiftUp just counts up there and would not clear
    // the flag, which holds the motor torque at 0.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = gameObject().getComponent<Rigidbody>();
    if (auto* s = bikeSetting.bikeSteer.get()) SteerRotation = s->transform().localRotation();
    // Recorded before the bike has moved. Both the crash restore and the camera's put-back return
    // to this rotation, height and lane.
    myRotationBike = transform().rotation();
    myPositionBike = transform().position();

    if (bikeName != "Motorbike3" && Manager::Instance) Manager::Instance->policeLightsGUI();
    if (SettingsStore::hasKey(keys::Demolishion_Gameplay)) isDemolishionGamplay = true;

    const ConnectWheel& cw = bikeWheels.wheels;
    // The order is fixed: index 0 is the front wheel and 1 the rear. FixedUpdate tells driveWheel
    // which is which by index, and the Particle slots follow the same numbering.
    wheels[0] = SetWheelComponent(cw.wheelFront.get(), cw.AxleFront.get(), false,
                                  bikeSetting.maxSteerAngle);
    wheels[1] = SetWheelComponent(cw.wheelBack.get(), cw.AxleBack.get(), true, 0);
    for (auto& w : wheels) {
        WheelCollider* W = w.collider.get();
        if (!W) continue;
        Vec3 lp = W->transform().localPosition();
        // Sets both colliders on the bike's centre line, whatever sideways offset the wheel models
        // have.
        W->transform().setLocalPosition({0, lp.y, lp.z});
        const WheelSetting& ws = bikeWheels.setting;
        W->suspensionDistance = ws.Distance;
        W->suspensionSpring.spring = bikeSetting.springs;
        W->suspensionSpring.damper = bikeSetting.dampers;
        W->radius = ws.Radius;
        W->mass = ws.Weight;
        W->forwardFriction.extremumSlip = 0.4f;
        W->forwardFriction.asymptoteSlip = 0.8f;
        W->forwardFriction.asymptoteValue = 0.5f;
        W->forwardFriction.stiffness = bikeSetting.stiffness;
        W->sidewaysFriction.extremumSlip = 0.2f;
        W->sidewaysFriction.asymptoteSlip = 0.5f;
        W->sidewaysFriction.asymptoteValue = 0.75f;
        // For the rear wheel this is a starting value; driveWheel writes both stiffnesses again in
        // each step.
        W->sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

WheelComponent BikeControl::SetWheelComponent(GameObject* wheel, GameObject* axle, bool drive,
                                              float maxSteer, float) {
    WheelComponent result;
    // A missing wheel gives a component with no collider, which the loops over the wheels skip.
    if (!wheel) return result;
    GameObject* obj = gameObject().world().create(wheel->name + "WheelCollider", &transform());
    // Placed at the model but turned like the bike, because the model's own rotation may differ
    // and later spins.
    obj->transform().setPositionAndRotation(wheel->transform().position(), transform().rotation());
    result.collider = obj->addComponent<WheelCollider>();
    obj->addComponent<SkidMarkEmitter>();
    result.wheel = wheel;
    result.axle = axle;
    result.drive = drive;
    result.maxSteer = maxSteer;
    result.pos_y = obj->transform().localPosition().y;
    // The axle's rest position, the middle of the suspension travel that driveWheel allows.
    if (axle) result.startPos = axle->transform().localPosition();
    return result;
}

// ---------------------------------------------------------------- the drive step

void BikeControl::readInput(float dt) {
    // With control off the bike does not coast freely: accel 0 without brake makes driveWheel
    // apply its rolling brake torque.
    if (!activeControl) {
        accel = 0;
        steer = 0;
        shift = false;
        brake = false;
        return;
    }
    switch (controlMode) {
        case ControlMode::tilt:
            // Tilt counts for more at speed and for nothing at a standstill: a tilt of 0.5 at
            // speed 100 with a 0.02 second step gives 1. The result then goes through the touch
            // smoothing below.
            steerAmount = input::acceleration().x * speed * dt;
            [[fallthrough]];
        case ControlMode::touch:
            // Forward wins when both pedals are held. Brake and shift are not read here, since the
            // control entry points write those fields directly.
            accel = accelFwd != 0 ? accelFwd : accelBack;
            // At most 0.07 per step, so going from centre to full steering takes 15 steps.
            steer = moveTowards(steer, steerAmount, 0.07f);
            break;
        case ControlMode::simple:
            accel = 0;
            shift = false;
            brake = false;
            if (crash) {
                steer = 0;
            } else {
                steer = moveTowards(steer, input::getAxis("Horizontal"), 0.1f);
                accel = input::getAxis("Vertical");
                brake = input::getButton("Jump");
                shift =
                    input::getKey(input::Key::LeftShift) || input::getKey(input::Key::RightShift);
            }
            break;
    }
}

// Makes at most one shift per call, and ShiftUp and ShiftDown may still refuse it during their
// delay. Gear 0 is reverse. It is left only below speed 5 and entered only below 1, so the drive
// does not change direction while the bike is rolling fast.
void BikeControl::automaticGearbox() {
    if (currentGear == 0 && accel > 0) {
        if (speed < 5) ShiftUp();
    } else if (currentGear == 1 && accel < 0) {
        if (speed < 1) ShiftDown();
    } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
        // Needs gear 2 or higher, so low revs alone do not drop the bike into reverse.
        ShiftDown();
    }
}

void BikeControl::wheelieButton() {
    // The flag reads backwards: true means the button has been disabled. It also limits the calls
    // to one per crossing of speed 50, the speed above which driveWheel lets the boost work.
    if (speed < 50 && !wheelieenabled) {
        if (Manager::Instance)
            Manager::Instance->WheelieDisabled();
        else if (mapManager::Instance)
            mapManager::Instance->WheelieDisabledMap();
        wheelieenabled = true;
    } else if (speed >= 50 && wheelieenabled) {
        if (Manager::Instance)
            Manager::Instance->WheelieEnabled();
        else if (mapManager::Instance)
            mapManager::Instance->WheelieEnabledMap();
        wheelieenabled = false;
    }
}

void BikeControl::FixedUpdate() {
    Rigidbody* rb = myRigidbody.get();
    if (!rb) return;
    float dt = Time::deltaTime();
    // A length has no sign, so speed is positive in reverse too; currentGear tells the direction.
    speed = length(rb->velocity()) * kSpeedFactor;

    if (crash) {
        // Free to roll, the bike can fall over. While riding, the roll is frozen, and the centre
        // of mass is written in every step because driveWheel moves it during a jump.
        rb->setConstraints(RigidbodyConstraints::None);
        rb->setCenterOfMass({0, 0, 0});
    } else {
        rb->setConstraints(RigidbodyConstraints::FreezeRotationZ);
        rb->setCenterOfMass(bikeSetting.shiftCentre);
    }

    readInput(dt);

    // Read before the sign change for reverse below, so pulling back lights the lamps in reverse
    // as well.
    bool lit = accel < 0 || brake;
    for (auto& l : bikeLights.BrakeLights)
        if (auto* o = l.get()) o->setActive(lit);

    if (bikeSetting.automaticGear) automaticGearbox();
    wheelieButton();

    if (speed < 1) Backward = true;
    if (currentGear == 0 && Backward) {
        // In reverse the pull-back pedal becomes throttle. Since speed is not negative, this needs
        // a negative gears[0]: at -10, for example, the limit is 100. Above the limit accel stays
        // negative and driveWheel brakes.
        if (speed < bikeSetting.gears[0] * -10) accel = -accel;
    } else {
        Backward = false;
    }

    // Follows the throttle with a lag: at full throttle from rest it goes 550, 1045 and on toward
    // 5500. Braking in driveWheel sets it back to 0.
    wantedRPM = 0.1f * (5500 * accel) + 0.9f * wantedRPM;

    float rpmSum = 0;
    int samples = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i)
        driveWheel(wheels[i], i == 1, dt, rpmSum, samples);

    float average = samples > 0 ? rpmSum / static_cast<float>(samples) : 0.0f;
    float ratio = bikeSetting.gears[static_cast<std::size_t>(currentGear)];
    // Takes 5 percent of the new value per step, so a gear change slides the revs instead of
    // jumping. The absolute value keeps them positive under a negative ratio.
    motorRPM = 0.95f * motorRPM + 0.05f * std::abs(average * ratio);
    // Passing 5500 drops the revs to 5200, so they bounce at the top instead of resting there.
    if (motorRPM > 5500) motorRPM = 5200;

    // The clamp keeps the index within 0 to 21, so efficiencyTable needs at least 22 entries.
    int band = clamp(static_cast<int>(motorRPM / efficiencyTableStep), 0, 21);
    // Uses the curTorque that the wheel pass has just set, normal or boosted. The ratio's sign
    // carries over, which turns the wheel backwards in reverse.
    float torque = curTorque * ratio * efficiencyTable[static_cast<std::size_t>(band)];
    for (auto& w : wheels) {
        WheelCollider* W = w.collider.get();
        if (!W || !w.drive) continue;
        // A wheel already turning faster than the throttle asks for gets no more torque, which
        // holds back wheelspin.
        if (std::abs(W->rpm()) > std::abs(wantedRPM) || brake || accel == 0 || NeutralGear) {
            W->motorTorque = 0;
        } else if ((currentGear > 0 && speed < bikeSetting.LimitForwardSpeed) ||
                   (currentGear == 0 && speed < bikeSetting.LimitBackwardSpeed)) {
            // Builds up over several steps: a steady torque of 10 gives 10, 19, 27.1 and settles
            // near 100, ten times the input.
            W->motorTorque = 0.9f * W->motorTorque + torque;
        } else {
            W->motorTorque = 0;  // the governor
            // Lasts one step; while the throttle is held without brake, driveWheel sets the brake
            // torque to 0 again at the start of the next.
            W->brakeTorque = 2000;
        }
    }

    for (auto& w : wheels) {
        WheelCollider* W = w.collider.get();
        if (!W) continue;
        // Steering narrows with speed. With maxSteerAngle 30 and full steering, speed 120 gives a
        // divisor of 4 and a wheel angle of 7.5 degrees, with 2.5 for the handlebar. Up to speed
        // 30 the full angle is available.
        float d = clamp(speed / bikeSetting.maxSteerAngle, 1.0f, bikeSetting.maxSteerAngle);
        W->steerAngle = steer * w.maxSteer / d;
        steerAngle_LessAngle = steer * 10 / d;
    }

    engineSound();
}

// Runs brakes, grip, boost, spin and suspension for one wheel. The values slip, w_rotate,
// powerShift and grounded belong to the bike, not the wheel, so with both wheels fitted they are
// updated twice per step and the rear wheel, which runs last, has the final word.
void BikeControl::driveWheel(WheelComponent& w, bool rear, float dt, float& rpmSum, int& samples) {
    WheelCollider* W = w.collider.get();
    if (!W) return;
    Rigidbody* rb = myRigidbody.get();

    if (w.drive) {
        // In neutral the wheel says nothing about the engine, so the throttle stands in for its
        // rpm: full throttle counts as twice idleRPM.
        if (NeutralGear)
            rpmSum += bikeSetting.idleRPM * 2 * accel;
        else if (brake && currentGear < 2)
            rpmSum += accel * bikeSetting.idleRPM;
        else
            rpmSum += W->rpm();
        ++samples;
    }

    Collider* modelCollider = w.wheel ? w.wheel->getComponent<Collider>() : nullptr;
    // A crash swaps the rolling wheel colliders for the solid colliders of the wheel models, and
    // riding swaps them back.
    W->setEnabled(!crash);
    if (modelCollider) modelCollider->setEnabled(crash);

    if (!brake && !(accel < 0)) {
        // Letting go of the throttle slows the bike with a brake torque of 3000; any throttle
        // releases it.
        W->brakeTorque = accel == 0 ? 3000.0f : 0.0f;
        slip = lerp(slip, 1.0f, 0.02f);
        w_rotate = w.rotation;
    } else if (accel < 0 || (brake && accel == 0 && rear)) {
        slip = lerp(slip, 1.0f, speed > 1 ? 0.002f : 0.02f);
        wantedRPM = 0;
        W->brakeTorque = bikeSetting.brakePower;
        // Back to the last angle seen while rolling, so the model looks locked instead of spinning
        // on.
        w.rotation = w_rotate;
    } else if (brake && accel > 0 && rear) {
        // Throttle against the handbrake lets the rear slide: slip creeps toward slipBrake, faster
        // with more throttle.
        slip = lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
        wantedRPM = 0;
        W->brakeTorque = bikeSetting.brakePower;
        w.rotation = w_rotate;
    }
    // A held handbrake on the front wheel leaves its brake torque as it was.

    if (rear) {
        // A slip of 1 is normal grip and 2 is half of it. As slip is a divisor, slipBrake has to
        // stay above 0.
        W->forwardFriction.stiffness = bikeSetting.stiffness / slip;
        W->sidewaysFriction.stiffness = bikeSetting.stiffness / slip;
    }

    if (shift && currentGear >= 2 && speed > 50 && shifmotor) {
        shifting = true;
        // Once the boost is empty it locks until powerShift has passed 20 again, so holding the
        // button does not make it stutter on and off.
        if (powerShift == 0) shifmotor = false;
        // With both wheels fitted this drains 20 per second, so a full charge of 100 lasts about 5
        // seconds. Recharging below runs at half that rate.
        powerShift = moveTowards(powerShift, 0.0f, dt * 10);
        if (auto* n = bikeSounds.nitro.get()) {
            n->setVolume(lerp(n->volume(), 1.0f, dt * 10));
            if (!n->isPlaying()) n->play();
        }
        curTorque = powerShift > 0 ? bikeSetting.shiftPower : bikeSetting.bikePower;
        float rate = powerShift > 0 ? 50.0f : 0.0f;
        for (auto* p : {bikeParticles.shiftParticle1.get(), bikeParticles.shiftParticle2.get()})
            if (p) p->emissionRate = lerp(p->emissionRate, rate, dt * 10);
    } else {
        shifting = false;
        if (powerShift > 20) shifmotor = true;
        if (auto* n = bikeSounds.nitro.get()) {
            n->setVolume(moveTowards(n->volume(), 0.0f, dt * 2));
            // The test for exactly 0 works because moveTowards lands on its target, which a lerp
            // need not do.
            if (n->volume() == 0) n->stop();
        }
        powerShift = moveTowards(powerShift, 100.0f, dt * 5);
        curTorque = bikeSetting.bikePower;
        for (auto* p : {bikeParticles.shiftParticle1.get(), bikeParticles.shiftParticle2.get()})
            if (p) p->emissionRate = lerp(p->emissionRate, 0.0f, dt * 10);
    }

    // Rpm to degrees: 100 rpm is 600 degrees per second, or 12 in a step of 0.02 seconds.
    w.rotation = repeat(w.rotation + dt * W->rpm() * 360.0f / 60.0f, 360.0f);
    if (auto* m = w.wheel.get()) m->transform().setLocalRotation(euler(w.rotation, 0, 0));

    int index = rear ? 1 : 0;
    auto* skid = W->gameObject().getComponent<SkidMarkEmitter>();
    WheelHit hit;
    // In a wheelie only the body model tilts, and the front collider may still touch. The front
    // wheel is therefore treated as airborne while Wheelie is not 0.
    bool touching = W->getGroundHit(hit) && !(!rear && Wheelie != 0);
    GameObject* axle = w.axle.get();
    float axleY = axle ? axle->transform().localPosition().y : 0.0f;
    float travel = bikeWheels.setting.Distance;
    if (touching) {
        if (bikeParticles.brakeParticlePrefab) {
            makeSmoke(w, index);
            groundEffects(w, index, rear, hit, dt);
        }
        if (w.wheel) {
            // Measures the wheel centre above the contact point along the bike's up axis. With
            // radius 0.35 and a height of 0.45 the axle drops by 0.1, within the suspension travel
            // around its rest position.
            float h = dot(w.wheel->transform().position() - hit.point, transform().up());
            axleY = clamp(axleY - (h - W->radius), w.startPos.y - travel, w.startPos.y + travel);
        }
        if (rb) rb->setAngularDrag(crash ? 0.0f : 10.0f);
        grounded = true;
        if (skid) skid->emitting = true;
    } else {
        grounded = false;
        if (skid) skid->emitting = false;
        if (auto* smoke = Particle[static_cast<std::size_t>(index)].get())
            if (auto* ps = smoke->getComponentInChildren<ParticleSystem>())
                ps->emissionEnabled = false;
        // With no contact the wheel hangs at the bottom of its travel.
        axleY = w.startPos.y - travel;
        bool anyGround = false;
        // Asks the colliders themselves, so a front wheel lifted only by the wheelie rule above
        // does not bring on the jump forces.
        for (auto& o : wheels)
            if (o.collider && o.collider->isGrounded()) anyGround = true;
        if (!anyGround && rb) {
            // Extra gravity for jumps, once per wheel in the air.
            rb->setCenterOfMass({0, 0.2f, 0});
            rb->setAngularDrag(1);
            rb->addForce({0, -10000, 0});
        }
    }
    if (axle) {
        Vec3 p = axle->transform().localPosition();
        axle->transform().setLocalPosition({p.x, axleY, p.z});
    }
}

void BikeControl::makeSmoke(WheelComponent& w, int index) {
    auto& slot = Particle[static_cast<std::size_t>(index)];
    // Made on first ground contact and then kept, one per wheel.
    if (slot || !bikeParticles.brakeParticlePrefab || !w.wheel) return;
    GameObject* smoke = gameObject().world().instantiate(
        bikeParticles.brakeParticlePrefab, w.wheel->transform().position(), kIdentity);
    smoke->name = "WheelParticle";
    smoke->transform().setParent(&transform());
    smoke->addComponent<AudioSource>()->playOnAwake = false;
    slot = smoke;
}

// Sets smoke and sound for one wheel from the tag of the surface it touches. An unlisted surface
// counts as not grounded and keeps the last clip and colour; if several entries match, the last
// one wins.
void BikeControl::groundEffects(WheelComponent&, int index, bool rear, const WheelHit& hit,
                                float dt) {
    GameObject* smoke = Particle[static_cast<std::size_t>(index)].get();
    if (!smoke) return;
    ParticleSystem* ps = smoke->getComponentInChildren<ParticleSystem>();
    AudioSource* audio = smoke->getComponent<AudioSource>();
    float sideways = std::abs(hit.sidewaysSlip);
    bool surfaceGrounded = false;
    const std::string* tag = hit.collider ? &hit.collider->gameObject().tag : nullptr;
    for (auto& hg : bikeSetting.hitGround) {
        if (!tag || *tag != hg.tag) continue;
        surfaceGrounded = hg.grounded;
        if (audio) {
            // The brake sound takes over at once, while the surface sound waits until the current
            // clip has finished.
            if ((brake || sideways > 0.5f) && speed > 1)
                audio->clip = hg.brakeSound;
            else if (audio->clip != hg.groundSound && !audio->isPlaying())
                audio->clip = hg.groundSound;
        }
        if (ps) ps->startColor = hg.brakeColor;
    }
    auto startAudio = [&] {
        if (audio && !audio->isPlaying()) audio->play();
    };
    if (surfaceGrounded && speed > 5 && !brake) {
        if (ps) ps->emissionEnabled = true;
        if (audio) audio->setVolume(0.5f);
        startAudio();
    } else if ((!brake && sideways <= 0.6f) || speed <= 1) {
        if (ps) ps->emissionEnabled = false;
        fadeVolume(audio, 0.0f, dt * 10);
    } else if (accel < 0 || rear) {
        startAudio();
        if (ps) ps->emissionEnabled = true;
        if (audio) audio->setVolume(clamp(speed / 60, 0.0f, 1.0f));
    }
}

void BikeControl::engineSound() {
    const BikeSetting& s = bikeSetting;
    // At idleRPM this is 1.2 and at shiftUpRPM 2.2, so the two settings must differ. With 1000 and
    // 5000, 3000 rpm gives 1.7.
    Pitch = clamp(1.2f + (motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM), 1.0f, 10.0f);
    // Runs in steps, not seconds: an upshift sets 1 and keeps the low sound for about 10 steps, a
    // downshift sets 2 for about 20.
    shiftTime = moveTowards(shiftTime, 0.0f, 0.1f);
    AudioSource* idle = bikeSounds.IdleEngine.get();
    AudioSource* low = bikeSounds.LowEngine.get();
    AudioSource* high = bikeSounds.HighEngine.get();
    if (crash || Manager::gameOver) {
        // The rider is off: the engine dies away, and stays quiet under the end panels.
        fadeVolume(idle, 0.0f, kEngineDieAway);
        fadeVolume(low, 0.0f, kEngineDieAway);
        fadeVolume(high, 0.0f, kEngineDieAway);
        return;
    }
    // Comparing with exactly 1 works because the clamp above stops there.
    if (Pitch == 1 || currentGear == 0) {
        fadeVolume(idle, 1.0f, 0.1f);
        fadeVolume(low, 0.5f, 0.1f);
        fadeVolume(high, 0.0f, 0.1f);
        return;
    }
    fadeVolume(idle, 1.8f - Pitch, 0.1f);
    // Rising revs or an open throttle bring in the high sound; closing the throttle with steady or
    // falling revs brings in the low one.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
        fadeVolume(low, 0.0f, 0.2f);
        fadeVolume(high, 1.0f, 0.2f);
    } else {
        fadeVolume(low, 1.0f, 0.2f);
        fadeVolume(high, 0.0f, 0.2f);
    }
    // At Pitch 1.7, first gear gives 0.25 + 1.19 = 1.44 and third gear adds 0.36 for 1.80.
    const float note =
        kNoteBase + kRpmShare * Pitch + kGearLift * float(std::max(0, currentGear - 1));
    if (low) low->setPitch(note);
    if (high) high->setPitch(note);
    PitchDelay = Pitch;
}

// ---------------------------------------------------------------- the frame step

void BikeControl::floatingOrigin() {
    // The bike rides toward negative x, where large coordinates cost float precision. At -3601 it
    // is moved to -1, and the scenery is told after that move.
    if (transform().position().x > -kOriginShift || isDemolishionGamplay) return;
    transform().translate({kOriginShift, 0, 0}, Space::World);
    // Scenery clean-up later this frame measures against the rider's recorded x: keep it with
    // the bike, or everything just shifted would be taken for far behind.
    if (auto* pp = playerPosition::Instance.get(); pp && !pp->userCrashPP) {
        pp->playerPosStatic = transform().position();
        pp->playerPosXstatic = pp->playerPosStatic.x;
    }
    if (auto* f = instantFinder::Instance.get()) {
        f->StartFind();
        f->StartFind_Cars();
        f->StartFind_Buildings_Alpha();
    }
    if (auto* e = EnvironmentSpawner::Instance.get()) e->CleanSpawnerFor_FloatPrecision();
    if (auto* m = Manager::Instance.get()) m->CoolDriverFake();
}

void BikeControl::Update() {
    float dt = Time::deltaTime();
    // Comes first, so that a crash reported later in this frame records an x that is already
    // shifted.
    floatingOrigin();

    if (activeControl && !bikeSetting.automaticGear) {
        if (input::getKeyDown(input::Key::PageUp)) ShiftUp();
        if (input::getKeyDown(input::Key::PageDown)) ShiftDown();
    }

    steer2 = lerpAngle(steer2, -bikeSetting.maxSteerAngle * steer, dt * 10);
    // The lean grows with speed up to 100: at speed 50 the bike leans half as far for the same
    // steering.
    MotorRotation = lerpAngle(
        MotorRotation, steer2 * bikeSetting.maxTurn * clamp(speed / 100, 0.0f, 1.0f), dt * 5);
    if (auto* s = bikeSetting.bikeSteer.get())
        s->transform().setLocalRotation(SteerRotation * euler(0, steerAngle_LessAngle, 0));

    GameObject* body = bikeSetting.MainBody.get();
    if (crash) {
        CheckIfCrashed_Yes();
        if (body) body->transform().setLocalRotation(kIdentity);
        // Cleared so the rider does not come back in the middle of a wheelie. The return also
        // skips the righting below and lets the fallen bike lie as physics leaves it.
        Wheelie = 0;
        return;
    }

    float roll = transform().eulerAngles().z;
    // A bike rolled past 90 degrees is levelled to upside down, its nearer rest position, instead
    // of being flipped over in one frame.
    flipRotate = roll > 90 && roll < 270 ? 180.0f : 0.0f;

    Wheelie = clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
    if (shifting)
        Wheelie += bikeSetting.speedWheelie * dt / (speed / 50);
    else
        Wheelie = moveTowards(Wheelie, 0.0f, 2 * bikeSetting.speedWheelie * dt * 1.3f);

    float z = transform().localEulerAngles().z;
    deltaRotation1 = euler(-Wheelie, 0, flipRotate - z + MotorRotation);
    deltaRotation2 = euler(0, 0, flipRotate - z);
    // Takes the roll out of the root: a roll of 10 gets -10. Lean and wheelie go to the body model
    // alone, so the wheel colliders under the root stay level.
    transform().setRotation(transform().rotation() * deltaRotation2);
    if (body) body->transform().setLocalRotation(deltaRotation1);

    CheckIfCrashed_No();
}

// ---------------------------------------------------------------- gears and calls from others

void BikeControl::ShiftUp() {
    float now = Time::timeSinceLevelLoad();
    if (now < shiftDelay || currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
    if (auto* s = bikeSounds.switchGear.get()) s->play();
    // With manual gears the way up from reverse is gear 0, neutral, then first; neutral is gear 0
    // with NeutralGear set.
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;
    }
    // Holds off shifts in both directions for a second, so the revs can settle before the
    // automatic gearbox decides again.
    shiftDelay = now + 1;
    shiftTime = 1;
}

void BikeControl::ShiftDown() {
    float now = Time::timeSinceLevelLoad();
    // Gear 0 is the bottom unless the bike is in neutral, from which one more step leads to
    // reverse.
    if (now < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
    if (auto* s = bikeSounds.switchGear.get()) s->play();
    if (bikeSetting.automaticGear) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;
    } else if (currentGear == 1) {
        currentGear = 0;
        NeutralGear = true;
    } else {
        --currentGear;
    }
    shiftTime = 2;
    // Much shorter than after an upshift, so several gears can be dropped quickly while braking.
    shiftDelay = now + 0.1f;
}

void BikeControl::AccelZero() {
    accel = 0;
    // This is the part that lasts in touch and tilt mode, where readInput rebuilds accel from the
    // pedal amounts in the next step.
    accelFwd = 0;
    brake = true;
}

// Lets go of the held inputs. In touch and tilt mode readInput goes on using them during a crash,
// so a pedal still down would otherwise act when the ride resumes.
void BikeControl::StopPointEventsWhenCrash() {
    accelFwd = 0;
    accelBack = 0;
    steerAmount = 0;
    shift = false;
    brake = false;
}

void BikeControl::OnCollisionEnter(const Collision&) {
    // Only a sound: a collision does not start a crash, which is left to BikeAnimation's probe.
    if (auto* s = bikeSounds.lowCrash.get()) s->play();
}

// The crash report, once per crash, while the rider is down.
void BikeControl::CheckIfCrashed_Yes() {
    // True means armed. It is cleared below, so the later frames of the same crash return here.
    if (!stopCheckCrash) return;
    if (auto* r = moveroad::Instance.get()) r->userCrash = true;
    if (auto* p = playerPosition::Instance.get()) p->userCrashPP = true;
    ScrollTexture::stopScrollCrash = true;
    stopCheckCrash = false;
    if (auto* m = Manager::Instance.get()) m->Crash();
    afterCrashPos = transform().position();
    // Keeps the distance reached, since the fallen bike may slide on before the rider is restored.
    myPositionBikeX = afterCrashPos.x;
    startCamRestart = false;
}

// Back on the start lane at the distance reached, once the rider is seated again.
void BikeControl::CheckIfCrashed_No() {
    // In normal riding the flag is true and this returns at once. The city map has no start lane
    // to go back to, so the bike stays where it is.
    if (stopCheckCrash || gameObject().world().activeScene().name == "A_MainMap") return;
    transform().setPositionAndRotation({myPositionBikeX, myPositionBike.y, myPositionBike.z},
                                       myRotationBike);
    if (auto* r = moveroad::Instance.get()) r->userCrash = false;
    if (auto* p = playerPosition::Instance.get()) p->userCrashPP = false;
    // Arms the report again for the next crash, after the bike is back and the road is told to go
    // on.
    stopCheckCrash = true;
    ScrollTexture::stopScrollCrash = false;
}

}  // namespace ls
