// The player's motorbike: two ray-cast wheels it builds itself, an engine with an efficiency
// curve, an automatic (or manual) gearbox, boost and wheelie, a handbrake that lets the rear
// slide, visual lean, engine and tyre sounds, brake lights and wheel smoke. It also runs the
// floating-origin shift and hands a crash over to the ride controller.
//
// Rules of use:
// - Put it on the bike's root object, next to its Rigidbody. Fill bikeWheels, bikeSetting,
//   bikeLights, bikeSounds and bikeParticles while building the bike; set activeControl on the
//   ridden bike.
// - Whoever drives (on-screen controls, keys, the bot, a test) writes only accelFwd, accelBack,
//   steerAmount, shift and brake; the bike turns them into physics in its fixed step.
// - Speeds are the game's unit: the body's speed in units per second x 2.7. Angles in degrees.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/wheel.h"

namespace ls {

enum class ControlMode { simple = 1, touch = 2, tilt = 3 };

struct ConnectWheel {
    Ref<GameObject> wheelFront, wheelBack, AxleFront, AxleBack;
};

struct WheelSetting {
    float Radius = 0.3f;
    float Weight = 1000;
    float Distance = 0.2f;  // suspension travel
};

struct BikeWheels {
    ConnectWheel wheels;
    WheelSetting setting;
};

struct BikeLights {
    std::vector<Ref<GameObject>> BrakeLights;
};

struct BikeSounds {
    Ref<AudioSource> IdleEngine, LowEngine, HighEngine, lowCrash, nitro, switchGear;
};

struct BikeParticles {
    TemplateRef brakeParticlePrefab;  // wheel smoke
    Ref<ParticleSystem> shiftParticle1, shiftParticle2;
};

struct HitGround {
    std::string tag = "street";
    bool grounded = false;
    AudioClipRef brakeSound, groundSound;
    Color brakeColor{1, 1, 1, 1};
};

struct WheelComponent {
    Ref<GameObject> wheel, axle;
    Ref<WheelCollider> collider;
    Vec3 startPos{0, 0, 0};
    float rotation = 0;
    float maxSteer = 0;
    bool drive = false;
    float pos_y = 0;
};

struct BikeSetting {
    std::vector<HitGround> hitGround;
    Ref<GameObject> bikerMan;
    std::vector<Ref<GameObject>> cameraSwitchView;
    Ref<GameObject> MainBody;
    Ref<GameObject> bikeSteer;
    Ref<GameObject> bikeSteerLessAngel;
    float maxWheelie = 40;
    float speedWheelie = 30;
    float slipBrake = 3;
    float springs = 35000;
    float dampers = 4000;
    float bikePower = 120;
    float shiftPower = 150;
    float brakePower = 8000;
    Vec3 shiftCentre{0, -0.6f, 0};
    float maxSteerAngle = 30;
    float maxTurn = 1.5f;
    float shiftDownRPM = 1500;
    float shiftUpRPM = 4000;
    float idleRPM = 700;
    float stiffness = 1.0f;
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
    float LimitBackwardSpeed = 60;
    float LimitForwardSpeed = 220;
};

class BikeControl : public Behaviour {
public:
    static inline InstanceSlot<BikeControl> Instance;

    bool stopCheckCrash = false;
    bool wheelieenabled = false;
    Quat myRotationBike{1, 0, 0, 0};
    Vec3 myPositionBike{0, 0, 0};
    Vec3 afterCrashPos{0, 0, 0};
    float myPositionBikeX = 0;
    float steerAngle_LessAngle = 0;
    bool startCamRestart = false;
    std::string bikeName;
    bool isDemolishionGamplay = false;
    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    std::array<Ref<GameObject>, 4> Particle;
    BikeSetting bikeSetting;
    Quat SteerRotation{1, 0, 0, 0};
    bool grounded = true;
    float MotorRotation = 0;
    bool crash = false;
    float steer = 0;
    bool brake = false;
    float slip = 1;  // full grip at rest
    bool Backward = false;
    float steer2 = 0;
    float accel = 0;
    bool shifmotor = false;
    float curTorque = 100;
    float powerShift = 100;
    bool shift = false;
    float flipRotate = 0;
    float speed = 0;
    std::array<float, 22> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                          1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                          0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    float shiftDelay = 0;
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    Ref<Rigidbody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0;
    Quat deltaRotation1{1, 0, 0, 0}, deltaRotation2{1, 0, 0, 0};
    float accelFwd = 0, accelBack = 0, steerAmount = 0;
    std::array<WheelComponent, 2> wheels;  // [0] front, [1] rear

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision&) override;

    void ShiftUp();
    void ShiftDown();
    void AccelZero();
    void StopPointEventsWhenCrash();
    void CheckIfCrashed_Yes();
    void CheckIfCrashed_No();
    WheelComponent SetWheelComponent(GameObject* wheel, GameObject* axle, bool drive,
                                     float maxSteer, float pos_y = 0);

private:
    void readInput(float dt);
    void automaticGearbox();
    void wheelieButton();
    void driveWheel(WheelComponent& w, bool rear, float dt, float& rpmSum, int& samples);
    void groundEffects(WheelComponent& w, int index, bool rear, const WheelHit& hit, float dt);
    void makeSmoke(WheelComponent& w, int index);
    void engineSound();
    void floatingOrigin();
};

}  // namespace ls
