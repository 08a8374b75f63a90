// The world half of "Desert". Scene values the rules leave open are the named constants below,
// tuned so a Race is busy but fair at 100 to 200 km/h and a Demolition has traffic to smash.
#include "content/desert_world.h"

#include "content/world/WorldFiguresProbe.h"
#include "content/world/ground.h"
#include "content/world/templates.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "traffic/CarSpawner.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/instantFinder.h"
#include "world/playerPosition.h"

using namespace ls;

namespace content {
namespace {

// --- scenery streaming
constexpr int kMinObjectsPerWave = 30, kMaxObjectsPerWave = 70;
constexpr float kMinSpawnWait = 20, kMaxSpawnWait = 40;    // x 0.1 / speed: a step a frame at speed
constexpr float kMinWaveWait = 0.1f, kMaxWaveWait = 0.8f;  // gaps in the town now and then
constexpr float kSceneryAhead = -300;       // where new pieces appear, inside the 360 kept alive
constexpr float kRandomSpawnRange = 0.03f;  // against flicker where two buildings overlap
// The start row: one building per template slot, alternating sides from behind the rider to
// the edge of the haze.
constexpr float kStartRowFrom = 12, kStartRowStep = 22;

// --- traffic
constexpr float kStartSpawnWait = 1.5f;
constexpr int kMinCarsPerWave = 2, kMaxCarsPerWave = 7;
constexpr float kMinCarSpawnWait = 5, kMaxCarSpawnWait = 10;  // x 10 / speed: 0.5-1 s at 100
constexpr float kTrafficAhead = -260;                         // inside the 320 kept alive
constexpr float kTrafficHeight = 0.02f;
// A gentle start: gaps 1.8 times as long for the first 20 s of a Race. The first ride on a
// computer is a newcomer's: three times as long for 75 s, the first two kilometres or so.
constexpr float kGentleSeconds = 20, kGentleGapFactor = 1.8f;
constexpr float kGentleFirstRideSeconds = 75, kGentleFirstRideGapFactor = 3;
// Right-hand traffic: the rider's half of the road (z > 0) runs with the rider, the other half
// comes toward it.
constexpr bool kLeftSameDirection = false, kRightSameDirection = true;

EnvironmentSpawner* addScenery(World& w) {
    auto* s = w.create("EnvironmentSpawner")->addComponent<EnvironmentSpawner>();
    s->minObjectsPerWave = kMinObjectsPerWave;
    s->maxObjectsPerWave = kMaxObjectsPerWave;
    s->minSpawnWait = kMinSpawnWait;
    s->maxSpawnWait = kMaxSpawnWait;
    s->minWaveWait = kMinWaveWait;
    s->maxWaveWait = kMaxWaveWait;
    s->spawnPos1 = {kSceneryAhead, 0, 19};
    s->spawnPos2 = {kSceneryAhead, 0, -19};
    s->randomSpawnRange = kRandomSpawnRange;
    s->objects = buildingTemplates();
    for (const auto& t : roadsideTemplates()) s->objects.push_back(t);
    for (std::size_t i = 0; i < s->objects.size(); ++i)
        s->spawnStartPos.push_back(
            {kStartRowFrom - kStartRowStep * float(i / 2), 0, i % 2 ? -19.0f : 19.0f});
    const RoadPieces& pieces = roadPieceTemplates();
    s->bridge = pieces.bridge;
    s->tramWay = pieces.tramWay;
    s->roadAddon = pieces.roadAddon;
    s->bridgeDoubleNew = pieces.bridgeDoubleNew;
    return s;
}

CarSpawner* addTraffic(World& w) {
    auto* s = w.create("CarSpawner")->addComponent<CarSpawner>();
    s->leftSameDirection = kLeftSameDirection;
    s->rightSameDirection = kRightSameDirection;
    s->startSpawnWait = kStartSpawnWait;
    s->minCarsPerWave = kMinCarsPerWave;
    s->maxCarsPerWave = kMaxCarsPerWave;
    s->minCarSpawnWait = kMinCarSpawnWait;
    s->maxCarSpawnWait = kMaxCarSpawnWait;
    s->carSpawnPos1 = {kTrafficAhead, kTrafficHeight, -6};
    s->carSpawnPos2 = {kTrafficAhead, kTrafficHeight, -2};
    s->carSpawnPos3 = {kTrafficAhead, kTrafficHeight, 2};
    s->carSpawnPos4 = {kTrafficAhead, kTrafficHeight, 6};
    s->cars = vehicleTemplates();
    s->gentleSeconds = kGentleSeconds;
    s->gentleFirstRideSeconds = kGentleFirstRideSeconds;
    s->gentleGapFactor = kGentleGapFactor;
    s->gentleFirstRideGapFactor = kGentleFirstRideGapFactor;
    return s;
}

GameObject* riddenBike(const DesertWorldRefs& refs) {
    if (refs.rider) return refs.rider;
    switch (SettingsStore::getInt(keys::selectedCar)) {
        case 0:
            return refs.moto2 ? refs.moto2 : refs.moto1;
        case 2:
            return refs.moto3 ? refs.moto3 : refs.moto1;
        default:
            return refs.moto1;
    }
}

}  // namespace

void buildDesertWorld(World& w, const DesertWorldRefs& refs) {
    // Traffic drives through the jump ramps rather than over them.
    physics::ignoreLayerCollision(kTrafficLayer, kRampLayer);

    desertLook(w);
    Ground ground = buildGround(w);

    auto* scroll = w.create("ScrollTexture")->addComponent<ScrollTexture>();
    scroll->materials = ground.scrolled;
    scroll->moto1 = refs.moto1;
    scroll->moto2 = refs.moto2;
    scroll->moto3 = refs.moto3;
    scroll->targetObject = refs.moto1;

    if (GameObject* bike = riddenBike(refs))
        if (!bike->getComponent<playerPosition>()) bike->addComponent<playerPosition>();

    w.create("instantFinder")->addComponent<instantFinder>();
    addScenery(w);
    addTraffic(w);
    w.create("WorldFiguresProbe")->addComponent<WorldFiguresProbe>();
}

}  // namespace content
