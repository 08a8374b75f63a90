/*
 * Feeds the road with traffic from one endless sequence started in Start. Each round draws a
 * vehicle template and a spawn point relative to the rider, places the vehicle, then waits for a
 * gap that depends on the bike's speed and on how far the gentle start has eased off. Whether this
 * is the first ride is decided once at the start, and the ride is recorded as done either from the
 * loop after a game over or when the spawner is destroyed.
 */
#include "traffic/CarSpawner.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "traffic/MoveObject.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/playerPosition.h"

namespace ls {

namespace {
constexpr float kFirstRideAtLeast = 10;  // seconds
}  // namespace

void CarSpawner::Awake() {
    Instance.set(this);
}

void CarSpawner::OnDestroy() {
    Instance.clear(this);
    noteRideEnded();
}

// With the demolition key stored, gentleSpan_ stays 0, which makes gentleFactor return 1 and keeps
// noteRideEnded from storing anything.
void CarSpawner::Start() {
    if (SettingsStore::hasKey(keys::Demolishion_Gameplay)) {
        maxCarSpawnWait = 10;
        minCarSpawnWait = 5;
    } else {
        const bool first = !SettingsStore::hasKey(keys::firstRideDone);
        gentleSpan_ = first ? gentleFirstRideSeconds : gentleSeconds;
        gentleGap_ =
            first && gentleFirstRideGapFactor > 0 ? gentleFirstRideGapFactor : gentleGapFactor;
    }
    startSequence(CarSpawning());
}

void CarSpawner::noteRideEnded() {
    // A crash ends a ride; leaving it counts once it has been more than a glance.
    if (!Manager::gameOver && Time::timeSinceLevelLoad() < kFirstRideAtLeast) return;
    // A ride without a gentle start doesn't use up the first ride. The key check lets this be
    // called repeatedly.
    if (gentleSpan_ > 0 && !SettingsStore::hasKey(keys::firstRideDone))
        SettingsStore::setInt(keys::firstRideDone, 1);
}

// With a span of 60 s and a factor of 3, the gaps stay tripled up to 40 s, are doubled at 50 s and
// are normal from 60 s on. A factor of 1 or less is ignored, so the start can't become denser.
float CarSpawner::gentleFactor(float seconds) const {
    if (seconds >= gentleSpan_ || gentleGap_ <= 1) return 1;
    const float ease = gentleSpan_ * 2 / 3;
    if (seconds <= ease) return gentleGap_;
    return gentleGap_ + (1 - gentleGap_) * (seconds - ease) / (gentleSpan_ - ease);
}

// A draw of 6 at speed 100 gives 0.6 s; a draw of 5 at speed 5 would give 10 s and is cut to 8. A
// standing bike is handled first to avoid dividing by zero.
float CarSpawner::gapFor(float r, float bikeSpeed) {
    if (bikeSpeed <= 0) return 8.0f;
    return std::min(r * 10.0f / bikeSpeed, 8.0f);
}

Sequence CarSpawner::CarSpawning() {
    co_await wait::seconds(startSpawnWait);
    int placed = 0;
    for (;;) {
        // Both counts start at 0, so the first round draws a size at once, and a drawn 0 is drawn
        // again. The end of a wave adds no pause of its own.
        while (placed >= carsPerWave) {
            carsPerWave = Random::range(minCarsPerWave, maxCarsPerWave);
            placed = 0;
            if (carsPerWave == 0 && minCarsPerWave < 1 && maxCarsPerWave <= 1) {
                // No size above 0 can ever come up: one vehicle a wave rather than a hang.
                log::warn("CarSpawner: wave bounds allow no vehicle; using waves of 1");
                minCarsPerWave = maxCarsPerWave = carsPerWave = 1;
            }
        }
        SpawnNewCar();
        ++placed;
        carSpawnWait =
            gapFor(Random::range(minCarSpawnWait, maxCarSpawnWait), ScrollTexture::bikeSpeedScroll);
        // Sparser, but never longer than the slow start's own gaps.
        carSpawnWait = std::min(carSpawnWait * gentleFactor(Time::timeSinceLevelLoad()),
                                std::max(carSpawnWait, 8.0f));
        if (Manager::gameOver) noteRideEnded();
        co_await wait::seconds(carSpawnWait);
    }
}

void CarSpawner::RandomPosition() {
    const Vec3* points[] = {&carSpawnPos1, &carSpawnPos2, &carSpawnPos3, &carSpawnPos4};
    // The upper bound is exclusive, so this picks index 0 to 3.
    const Vec3& p = *points[Random::range(0, 4)];
    float riderX = playerPosition::Instance ? playerPosition::Instance->playerPosXstatic : 0;
    randomPos = {p.x + riderX, p.y, p.z};
}

void CarSpawner::SpawnNewCar() {
    if (cars.empty()) return;
    int index = 0;
    // Redraw while the point repeats the previous one; bounded in case the scene gave four
    // equal points.
    int tries = 0;
    // The comparison includes the rider's x, so once the rider has moved on, the same lane may
    // come up twice running.
    do {
        index = Random::range(0, int(cars.size()));
        RandomPosition();
    } while (approx(randomPos, lastSpawnPos) && ++tries < 100);
    if (approx(randomPos, lastSpawnPos) || !cars[size_t(index)]) return;

    GameObject* v = world().instantiate(cars[size_t(index)], randomPos, kIdentity);
    ++WorldFigures::vehicles_spawned;
    lastSpawnPos = randomPos;
    float z = v->transform().position().z;
    // This has to be settled before the vehicle's Start, which turns it according to
    // sameDirection. With the default directions, lanes at z 2 and 6 become oncoming.
    if (auto* m = v->getComponent<MoveObject>())
        if ((z < 0 && !leftSameDirection) || (z > 0 && !rightSameDirection))
            m->sameDirection = false;
}

}  // namespace ls
