// Streams the roadside scenery: a row of buildings at the start, then waves of steps that each
// may place a building or a roadside item at one of two roadside points ahead of the rider, and
// rarely a large road piece. Pieces clean themselves up (destroyBuildings and its kin).
//
// Scene data: the ranges, spawn points, start positions and templates below. `objects` holds
// the buildings in slots 0..21 and the roadside items in slots 22..27; a missing or empty slot
// places nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class EnvironmentSpawner : public Behaviour {
public:
    static inline InstanceSlot<EnvironmentSpawner> Instance;

    int minObjectsPerWave = 10, maxObjectsPerWave = 20;  // upper bound exclusive
    float minSpawnWait = 20, maxSpawnWait = 40;
    float minWaveWait = 0.5f, maxWaveWait = 2;  // seconds
    Vec3 spawnPos1{-250, 0, 19};                // x: offset from the rider's x; y, z absolute
    Vec3 spawnPos2{-250, 0, -19};
    std::vector<Vec3> spawnStartPos;  // absolute; at least as many as `objects`
    float randomSpawnRange = 0.02f;
    std::vector<TemplateRef> objects;
    std::vector<int> objectsExcluder;          // 0..21
    std::vector<int> objectsObstacleIncluder;  // 22..27
    TemplateRef bridge, roadAddon, tramWay, bridgeDoubleNew;

    Vec3 randomPos{0, 0, 0};
    Vec3 spawnPos{0, 0, 0};
    Vec3 lastSpawnPos1{0, 0, 0}, lastSpawnPos2{0, 0, 0};
    Vec3 spawnPos1New{0, 0, 0}, spawnPos2New{0, 0, 0};
    int objectsPerWave = 0;
    float spawnWait = 0;
    float waveWait = 0;

    EnvironmentSpawner();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SpawnStart();
    void Spawn();
    // One large road piece (the 1-in-300 step).
    void SpawnRoadPiece();
    // Called by the floating-origin reset: the throttle starts afresh in shifted coordinates.
    void CleanSpawnerFor_FloatPrecision();

    // The turn (degrees about the vertical) that makes a building of that clone name face the
    // road from roadside 1 (z = 19) or 2 (z = -19); 0 for any other name or side.
    static float facingTurn(const std::string& cloneName, int side);
    // The wait after a step at this bike speed.
    static float stepWait(float w, float bikeSpeed);

private:
    Sequence streaming();
    GameObject* place(int slot, Vec3 at);
    static void face(GameObject& building, int side);
};

}  // namespace ls
