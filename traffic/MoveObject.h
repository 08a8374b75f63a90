// A traffic vehicle: drives its lane at a fixed speed, may change lane once with blinking turn
// lights, flashes and hoots once at something in its path when oncoming, is wrecked by the
// rider's touch or by being knocked off the road, queues at level crossings, and removes itself
// once more than 15 units behind the rider or 320 ahead.
//
// Templates are modelled facing +z; the start step lays them along the road. A template with
// `car` and `switchLine` needs children "light left" and "light right"; an oncoming `car` needs
// "light front". The spawner sets `sameDirection` before the first frame.
#pragma once
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ls {

class MoveObject : public Behaviour {
public:
    bool car = true;
    bool switchLine = true;
    float vehicleLength = 6;
    bool sameDirection = true;
    float nextPos = 0;
    bool isMovingLeft = false;
    bool isMovingRight = false;
    bool blinkFront = false;
    bool collisionStopEverything = false;
    bool stopMultipleCrash = false;
    bool stopMultipleCrashDemolishion = false;
    bool isObstacleRoad = false;
    bool stopMassColliding = false;
    bool isNotSpawnedFromHeaven = false;
    Ref<GameObject> lightLeft, lightRight, frontLights;
    Ref<MeshRenderer> rend;
    MaterialRef carBodyMatDestroyed;
    Ref<GameObject> fireExplosions;
    Ref<AudioSource> audioSource;
    AudioClipRef horn;
    AudioClipRef explosion;
    Vec3 startPos{0, 0, 0};
    float behindPlayer = 0;  // a vehicle made this frame has measured nothing yet: the
                             // floating-origin reset moves it back by 3600 as it stands

    // Speeds along the lane (units per second) and of a lane change across it.
    static constexpr float kSameDirectionSpeed = 10;
    static constexpr float kOncomingSpeed = 15;
    static constexpr float kLaneChangeSpeed = 3;
    // Kept alive from 15 units behind the rider to 320 ahead.
    static constexpr float kBehindLimit = 15;
    static constexpr float kAheadLimit = -320;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Component& other) override;

    void ResetPos_FloatingPrecision_Cars();
    void PerformCrash();
    void PerformCrashDemolishion();
    void PerformStopForTrain();
    void AddPointsDemolishion();

private:
    bool stepped_ = false;  // behindPlayer measured by an update at least once
    Sequence otherLine();
    Sequence leftTurnBlink();
    Sequence rightTurnBlink();
    Sequence blinkLights();
    Sequence checkSpawnTimeForTrain();
    Sequence WaitBeforeAddPoints();
    // Steps 1 to 4 of a wreck, shared by both kinds.
    void wreck();
    bool sideIsFree(Vec3 direction) const;
    bool rayHits(Vec3 origin, Vec3 direction, float length) const;

    Ref<Rigidbody> body_;
};

}  // namespace ls
