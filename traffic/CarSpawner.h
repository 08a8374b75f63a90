// Keeps traffic coming: after a start delay, one vehicle at a time from `cars` at one of four
// spawn points that travel with the rider, with a gap that shrinks as the bike goes faster.
// Holds the road's traffic directions, which new vehicles and their lane changes obey.
//
// A gentle start: for the first gentleSeconds of a Race (gentleFirstRideSeconds on the first
// ride on this computer, until "firstRideDone" is stored) the gaps are gentleGapFactor times
// longer (gentleFirstRideGapFactor on that first ride, when set), easing back to the full density
// over the span's last third. Demolition has none.
//
// Scene data: the fields down to `gentleGapFactor`. Spawn points: x is an offset from the rider's x
// (keep it within 15 behind and 320 ahead), y the height, z the lane (-6, -2, 2 or 6).
#pragma once
#include <vector>

#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class CarSpawner : public Behaviour {
public:
    static inline InstanceSlot<CarSpawner> Instance;

    bool leftSameDirection = true;
    bool rightSameDirection = false;
    float startSpawnWait = 1;
    int maxCarsPerWave = 6;
    int minCarsPerWave = 2;
    float maxCarSpawnWait = 6;
    float minCarSpawnWait = 3;
    Vec3 carSpawnPos1{-250, 0, -6}, carSpawnPos2{-250, 0, -2}, carSpawnPos3{-250, 0, 2},
        carSpawnPos4{-250, 0, 6};
    std::vector<TemplateRef> cars;
    float gentleSeconds = 0;  // 0: no gentle start
    float gentleFirstRideSeconds = 0;
    float gentleGapFactor = 1;
    float gentleFirstRideGapFactor = 0;  // 0: gentleGapFactor
    int carsPerWave = 0;
    float carSpawnWait = 0;
    Vec3 randomPos{0, 0, 0};
    Vec3 lastSpawnPos{0, 0, 0};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SpawnNewCar();
    void RandomPosition();

    // The gap after a vehicle for a base draw r at this bike speed: r x 10 / speed, at most 8 s.
    static float gapFor(float r, float bikeSpeed);
    // How much longer the gaps are `seconds` into the ride (1 after the gentle start).
    float gentleFactor(float seconds) const;

private:
    Sequence CarSpawning();
    void noteRideEnded();
    float gentleSpan_ = 0;
    float gentleGap_ = 1;  // the factor of this ride's gentle start
};

}  // namespace ls
