/*
 * Runs one endless sequence that fills the start positions and then tries to place a piece at each
 * step. Positions follow the rider's x from playerPosition, and the pace follows the bike speed
 * that ScrollTexture publishes. Ahead means toward negative x. Spawn holds itself back by
 * comparing fresh points with those of the last placement, so many steps place nothing, while
 * SpawnRoadPiece bypasses that check.
 */
#include "world/EnvironmentSpawner.h"

#include <algorithm>

#include "platform/store.h"
#include "ride/Keys.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/playerPosition.h"

namespace ls {

namespace {

constexpr float kRoadside = 19.0f;

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Side 1 is the z = 19 roadside, side 2 the z = -19 one, 0 neither.
int sideOf(float z) {
    // The comparison is exact: a spawn point at z = 18.9 belongs to neither side, and its pieces
    // get no set-back or side offset.
    return z == kRoadside ? 1 : z == -kRoadside ? 2 : 0;
}

float riderX() {
    return playerPosition::Instance ? playerPosition::Instance->playerPosXstatic : 0;
}

// Tests that the key exists, not its value, so a stored 0 counts too.
bool demolitionRide() {
    return SettingsStore::hasKey(keys::Demolishion_Gameplay);
}

}  // namespace

// These lists hold slots of `objects`, not objects. Spawning draws an index from each, so neither
// may be empty.
EnvironmentSpawner::EnvironmentSpawner() {
    for (int i = 0; i < 22; ++i) objectsExcluder.push_back(i);
    for (int i = 22; i < 28; ++i) objectsObstacleIncluder.push_back(i);
}

void EnvironmentSpawner::Awake() {
    Instance.set(this);
}

void EnvironmentSpawner::OnDestroy() {
    Instance.clear(this);
}

void EnvironmentSpawner::Start() {
    startSequence(streaming());
}

// Matches the full name, including the "(Clone)" that instantiating appends. The bank turns -90 on
// side 1 and 90 on side 2; the cafe turns 180 on side 1 and not at all on side 2.
float EnvironmentSpawner::facingTurn(const std::string& n, int side) {
    static const std::initializer_list<const char*> turning = {
        "Building_Bank(Clone)",     "Building_OldSmall_A(Clone)", "Building_Shop_1_B(Clone)",
        "Building_Shop_1_D(Clone)", "Building_Shop_1_C(Clone)",   "Building_NewHouse_B(Clone)",
        "Building_Shop_2_D(Clone)", "Building_NewHouse_A(Clone)", "Building_NewFlat_Large(Clone)"};
    if (side == 1) {
        if (isOneOf(n, {"Building_Motel_A(Clone)", "Building_GasStation_A(Clone)",
                        "Building_Cafe(Clone)"}))
            return 180;
        if (isOneOf(n, turning)) return -90;
    } else if (side == 2) {
        if (isOneOf(n, turning)) return 90;
        if (isOneOf(n, {"Building_Shop_1_A(Clone)", "Building_NewLarge(Clone)", "Shop_A(Clone)",
                        "Building_OldLarge_A(Clone)"}))
            return 180;
    }
    return 0;
}

// The turn adds to the present rotation, so call this once per building.
void EnvironmentSpawner::face(GameObject& b, int side) {
    float turn = facingTurn(b.name, side);
    if (turn != 0) b.transform().rotate({0, turn, 0});
}

// Wait times speed stays at w * 0.1, so a faster ride gets quicker steps. With w = 30, speed 20
// waits 0.15 s; speed 0.25 would wait 12 s, which is above 8 and becomes 3.
float EnvironmentSpawner::stepWait(float w, float bikeSpeed) {
    if (bikeSpeed <= 0) return 3.0f;  // standing: w / 0 is "above 8"
    float wait = w * 0.1f / bikeSpeed;
    return wait > 8.0f ? 3.0f : wait;
}

Sequence EnvironmentSpawner::streaming() {
    SpawnStart();
    for (;;) {
        objectsPerWave = Random::range(minObjectsPerWave, maxObjectsPerWave);
        waveWait = Random::range(minWaveWait, maxWaveWait);
        co_await wait::seconds(waveWait);
        for (int i = 0; i < objectsPerWave; ++i) {
            if (Random::range(0, 300) == 0)
                SpawnRoadPiece();
            else
                Spawn();
            float w = Random::range(minSpawnWait, maxSpawnWait);
            // The speed is read afresh at every step, so the pace adapts within a wave.
            spawnWait = stepWait(w, ScrollTexture::bikeSpeedScroll);
            co_await wait::seconds(spawnWait);
        }
    }
}

// Returns null for a slot out of range or empty, so callers must check; only real placements are
// counted.
GameObject* EnvironmentSpawner::place(int slot, Vec3 at) {
    if (slot < 0 || slot >= int(objects.size()) || !objects[size_t(slot)]) return nullptr;
    ++WorldFigures::pieces_spawned;
    return world().instantiate(objects[size_t(slot)], at, kIdentity);
}

// The index i picks only the position; the building is drawn at random, so repeats are possible.
// The shorter of the two lists limits the row.
void EnvironmentSpawner::SpawnStart() {
    std::size_t n = std::min(objects.size(), spawnStartPos.size());
    for (std::size_t i = 0; i < n; ++i) {
        float r = Random::range(-randomSpawnRange, randomSpawnRange);
        int slot = objectsExcluder[size_t(Random::range(0, int(objectsExcluder.size())))];
        Vec3 at = spawnStartPos[i];
        GameObject* b = place(slot, at);
        if (!b) continue;
        int side = sideOf(at.z);
        float setBack = 0;
        bool named = true;
        if (b->name == "Building_Stadium(Clone)")
            setBack = 40;
        else if (isOneOf(b->name, {"Building_Skyscraper_A(Clone)", "Building_Skyscraper_B(Clone)"}))
            setBack = 10;
        else
            named = false;
        // Set-backs point away from the road: a stadium at z = 19 moves to 59, one at -19 to -59.
        if (!named)
            b->transform().setPosition(at + Vec3{0, r, 0});
        else if (side == 1)
            b->transform().setPosition(at + Vec3{0, r, setBack});
        else if (side == 2)
            b->transform().setPosition(at + Vec3{0, r, -setBack});
        face(*b, side);
    }
}

// Draws a side, renews that side's point and places something only if the throttle allows. The
// unused side keeps its older point, which is why both are compared below.
void EnvironmentSpawner::Spawn() {
    int side = Random::range(1, 3);
    const Vec3& point = side == 1 ? spawnPos1 : spawnPos2;
    Vec3 p{point.x + riderX(), point.y, point.z};
    (side == 1 ? spawnPos1New : spawnPos2New) = p;
    randomPos = p;
    float r = Random::range(-randomSpawnRange, randomSpawnRange);
    spawnPos = randomPos + Vec3{0, r, 0};
    int building = objectsExcluder[size_t(Random::range(0, int(objectsExcluder.size())))];
    int item =
        objectsObstacleIncluder[size_t(Random::range(0, int(objectsObstacleIncluder.size())))];

    // Both sides refreshed since the last placement, and the new point more than 10 units
    // further ahead than both recorded points.
    bool clear = !approx(spawnPos1New, lastSpawnPos1) && randomPos.x < lastSpawnPos1.x - 10 &&
                 !approx(spawnPos2New, lastSpawnPos2) && randomPos.x < lastSpawnPos2.x - 10;
    // Suppose the last placement recorded x = -250 on both sides. The rider must get beyond x =
    // -10, so that new points lie beyond -260, and both sides must be drawn again before anything
    // is placed.
    if (!clear) return;
    int pick = Random::range(0, 20);
    // Recorded before anything is placed, so a step that then places nothing still uses up this
    // stretch.
    lastSpawnPos1 = spawnPos1New;
    lastSpawnPos2 = spawnPos2New;

    int itemSide = sideOf(randomPos.z);
    // One of 20 values, so about one placement in 20 is a roadside item.
    if (pick == 18) {
        if (demolitionRide()) return;
        GameObject* o = place(item, randomPos);
        if (!o || itemSide == 0) return;
        Transform& t = o->transform();
        const std::string& n = o->name;
        bool right = itemSide == 1;
        // Subtracting 2 turns an x scale of 1 into -1, a mirror image; this relies on templates
        // with an x scale of 1.
        auto mirrored = [&](Vec3 offset) {
            t.setPosition(spawnPos + offset);
            Vec3 s = t.localScale();
            t.setLocalScale({s.x - 2, s.y, s.z});
            t.rotate({0, 180, 0});
        };
        // Offsets run from the roadside point back toward the road: the barrier ends at z = 19 -
        // 11.5 = 7.5 on side 1 and at -7.5 on side 2.
        if (n == "Obstacle_RoadRepair(Clone)")
            t.setPosition(spawnPos + Vec3{0, 1, right ? -19.0f : 15.0f});
        else if (n == "Prop_ConcreteBarrier(Clone)")
            t.setPosition(spawnPos + Vec3{0, 1, right ? -11.5f : 11.5f});
        else if (n == "Prop_Garbage(Clone)")
            t.setPosition(spawnPos + Vec3{0, 1, right ? -11.38f : 11.38f});
        else if (n == "FiretruckObj(Clone)") {
            if (right)
                t.setPosition(spawnPos + Vec3{0, 1, -18.28f});
            else
                mirrored({0, 1, 19});
        } else if (n == "PoliceObj(Clone)") {
            if (right)
                t.setPosition(spawnPos + Vec3{0, 1, -18.907f});
            else
                mirrored({0, 1, 19});
        } else if (n == "coinPrefab(Clone)") {
            // Picks one of two rows: about z = 2.08 or 5.84 on side 1, -6.1 or -1.87 on side 2.
            bool first = Random::range(0, 2) == 0;
            float z = right ? (first ? -16.92f : -13.16f) : (first ? 12.9f : 17.13f);
            t.setPosition(spawnPos + Vec3{0, 2.7f, z});
        }
        return;
    }

    GameObject* b = place(building, randomPos);
    if (!b) return;
    struct SetBack {
        const char* name;
        float lift, right, left;
    };
    // `right` serves side 1 and `left` side 2. The park is uneven: it goes to z = 29 on one side
    // but -79 on the other.
    static const SetBack setBacks[] = {
        {"Building_Skyscraper_A(Clone)", 0.03f, 10, -10},
        {"Building_Skyscraper_B(Clone)", 0.04f, 40, -40},
        {"Park_Small_A_race(Clone)", 0.05f, 10, -60},
        {"Building_Stadium(Clone)", 0.06f, 50, -50},
    };
    const SetBack* named = nullptr;
    for (const auto& s : setBacks)
        if (b->name == s.name) named = &s;
    if (!named)
        b->transform().setPosition(spawnPos);
    else if (itemSide == 1)
        b->transform().setPosition(spawnPos + Vec3{0, named->lift, named->right});
    else if (itemSide == 2)
        b->transform().setPosition(spawnPos + Vec3{0, named->lift, named->left});
    // Uses the drawn side, while the set-back used the side read from z; they agree as long as
    // spawnPos1 is at z = 19 and spawnPos2 at -19.
    face(*b, side);
}

// Four of the five picks name a piece and the fifth places nothing. No spawn point is recorded, so
// the throttle in Spawn is unaffected.
void EnvironmentSpawner::SpawnRoadPiece() {
    int pick = Random::range(0, 5);
    float r = Random::range(-randomSpawnRange, randomSpawnRange);
    float x = riderX();
    TemplateRef t;
    Vec3 at;
    switch (pick) {
        case 0:
            t = bridge;
            at = {x - 330, 0, 0};
            break;
        case 1:
            t = tramWay;
            at = {x - 300, 0, 0};
            break;
        case 2:
            t = roadAddon;
            at = {x - 300, -0.56f, 0};
            break;
        case 3:
            t = bridgeDoubleNew;
            at = {x - 350, r, r};
            break;
        default:
            return;
    }
    if (!t) return;
    ++WorldFigures::pieces_spawned;
    world().instantiate(t, at, kIdentity);
}

// Without this, a point recorded at x = -5000 before the shift would block each new one near -250
// until the rider had covered that distance again.
void EnvironmentSpawner::CleanSpawnerFor_FloatPrecision() {
    lastSpawnPos1 = spawnPos1New = lastSpawnPos2 = spawnPos2New = randomPos = spawnPos = kZero;
}

}  // namespace ls
