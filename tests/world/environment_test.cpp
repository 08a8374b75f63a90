/*
 * Moves a rider by hand toward -x, calls the roadside spawner directly and checks when it places
 * something, where the object stands and how it is turned. Most checks go through one cycle:
 * record the rider's position, call Spawn, then find the result by counting or looking up objects
 * whose names end in "(Clone)". The spawner's public points (spawnPos1New, spawnPos2New,
 * randomPos, spawnPos) tell which roadside the last step used, so they are read before the next
 * call overwrites them. Draws are random but seeded by the fixture, so loops run long enough to
 * meet both sides.
 */
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"
#include "ride/Keys.h"
#include "world/EnvironmentSpawner.h"

using namespace ls;

namespace {

// makeSpawner appends these in this order behind the 22 buildings, so they take slots 22 to 27.
const char* kItems[] = {"Obstacle_RoadRepair", "Prop_ConcreteBarrier",
                        "Prop_Garbage",        "FiretruckObj",
                        "PoliceObj",           "coinPrefab"};

// A spawner whose 22 building slots all hold `building` and whose item slots hold the six
// roadside items (or `item` in every item slot when given).
EnvironmentSpawner* makeSpawner(RideFixture& f, const std::string& building,
                                const std::string& item = "") {
    auto* s = f.w.create("EnvironmentSpawner")->addComponent<EnvironmentSpawner>();
    // Without random spread a clone stands at a fixed offset from its spawn point, which lets the
    // tests compare exact coordinates.
    s->randomSpawnRange = 0;
    // One template fills the 22 slots, so whichever building slot is drawn, the clone carries the
    // same name.
    TemplateRef b = makeTemplate(building, [](GameObject&) {});
    for (int i = 0; i < 22; ++i) s->objects.push_back(b);
    for (int i = 0; i < 6; ++i)
        s->objects.push_back(makeTemplate(item.empty() ? kItems[i] : item, [](GameObject&) {}));
    return s;
}

// Runs steps with the rider moving `advance` units ahead before each; returns, per step,
// whether anything was placed.
std::vector<bool> steps(RideFixture& f, EnvironmentSpawner& s, int n, float advance,
                        std::vector<int>* sides = nullptr) {
    std::vector<bool> placed;
    for (int i = 0; i < n; ++i) {
        // Riding goes toward -x, so a positive advance is subtracted.
        f.riderAt(f.pp->playerPosXstatic - advance);
        std::size_t before = f.clones();
        Vec3 p1 = s.spawnPos1New;
        s.Spawn();
        // Spawn's result is read from the world: the number of parentless clones grows if
        // something was placed.
        placed.push_back(f.clones() > before);
        // A step refreshes one of the two side points. If spawnPos1New did not change, the step
        // belonged to side 2. This needs a rider who has moved, because a point refreshed to the
        // same place would look untouched.
        if (sides) sides->push_back(approx(p1, s.spawnPos1New) ? 2 : 1);
    }
    return placed;
}

float yaw(GameObject& o) {
    return o.transform().eulerAngles().y;
}

}  // namespace

TEST(EnvironmentSpawner, ThrottleNeedsBothSidesRefreshedAndTenUnitsOfProgress) {
    RideFixture f;
    auto* s = makeSpawner(f, "Building_Generic");
    std::vector<int> sides;
    // Steps of 20 units are twice the required ten, so distance alone never holds a placement back
    // here and what remains to be seen is the rule about the two sides.
    auto placed = steps(f, *s, 400, 20, &sides);
    EXPECT_FALSE(placed[0]) << "the first step has only one side refreshed";
    // The first step on the other side can place.
    std::size_t other = 1;
    while (sides[other] == sides[0]) ++other;
    // The loop above stops at the first step whose side differs from step 0. By then both sides
    // have been refreshed, for example at index 3 for sides 1, 1, 1, 2.
    EXPECT_TRUE(placed[other]);
    for (std::size_t i = 1; i < placed.size(); ++i)
        EXPECT_FALSE(placed[i] && placed[i - 1])
            << "step " << i << " placed right after a placement";
    int total = 0;
    for (bool p : placed) total += p;
    // As no two neighbouring steps both place, 400 steps allow 200 placements at best. The floor
    // of 100 shows that the throttle still lets buildings through.
    EXPECT_GT(total, 100);

    // After a floating-origin reset the throttle starts afresh: the next step never places.
    s->CleanSpawnerFor_FloatPrecision();
    // steps appends to this list but returns a new result vector, so old entries would put the two
    // out of line.
    sides.clear();
    placed = steps(f, *s, 10, 20, &sides);
    EXPECT_FALSE(placed[0]);
    other = 1;
    while (sides[other] == sides[0]) ++other;
    EXPECT_TRUE(placed[other]);
}

TEST(EnvironmentSpawner, StepsWithoutTenUnitsOfProgressPlaceNothingButRefreshTheirSide) {
    RideFixture f;
    auto* s = makeSpawner(f, "Building_Generic");
    steps(f, *s, 20, 20);  // get past the start
    std::size_t before = f.clones();
    for (int i = 0; i < 40; ++i) {
        f.riderAt(f.pp->playerPosXstatic - 1);  // 1 unit a step: 10 units take ten steps
        Vec3 p1 = s->spawnPos1New, p2 = s->spawnPos2New;
        // Copied before Spawn, so the check below measures from the previous placement and not
        // from the one being made.
        Vec3 last1 = s->lastSpawnPos1;
        std::size_t n = f.clones();
        s->Spawn();
        // One side is refreshed per step, so a change in either point is enough.
        bool refreshed = !approx(p1, s->spawnPos1New) || !approx(p2, s->spawnPos2New);
        EXPECT_TRUE(refreshed);
        if (f.clones() > n) {
            // Progress lowers x: after a placement at -500, the next has to lie below -510.
            EXPECT_LT(s->randomPos.x, last1.x - 10);
        }
    }
    // 40 units of progress in 1-unit steps allow at most 4 placements.
    EXPECT_LE(f.clones() - before, 4u);
}

// The cases fit a wait of w / (10 * speed): 30 at speed 100 gives 0.03 s, and 80 at speed 1 gives
// 8 s. A result above 8, such as 30 at speed 0.1 with its 30 s, is replaced by 3 s, and so is the
// undefined 0 / 0.
TEST(EnvironmentSpawner, WaitBetweenSteps) {
    struct Case {
        float w, speed, wait;
    } cases[] = {
        {30, 0, 3},        // standing: "above 8" becomes 3 s
        {0, 0, 3},         // no speed and no base wait: still 3 s, never a NaN
        {30, 0.1f, 3},     // 30 s would be far above 8
        {80, 1, 8},        // exactly 8 is kept
        {30, 100, 0.03f},  // riding
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EnvironmentSpawner::stepWait(c.w, c.speed), c.wait)
            << c.w << " " << c.speed;
}

TEST(EnvironmentSpawner, DemolitionPlacesTheSameBuildingsAndNoRoadsideItems) {
    // Same seed, same ride: a Demolition ride draws exactly what a Race draws and only leaves
    // the roadside items out. Coins draw once more for their lane, so they stay out of this one.
    auto run = [](bool demolition) {
        // The fixture empties the settings and seeds the generator with 42. The Demolition key
        // must therefore be set after it, and both runs start from the same random state.
        RideFixture f(42);
        if (demolition) SettingsStore::setString(keys::Demolishion_Gameplay, "dm");
        auto* s = makeSpawner(f, "Building_Generic", "Prop_Garbage");
        steps(f, *s, 3000, 12);
        std::vector<std::pair<std::string, float>> seen;
        f.w.forEachObject([&](GameObject& o) {
            if (o.name.ends_with("(Clone)")) seen.emplace_back(o.name, o.transform().position().x);
        });
        // The pairs keep the world's object order, so the comparison of the two rides also covers
        // the order of the buildings.
        return seen;
    };
    auto race = run(false), demolition = run(true);
    std::vector<std::pair<std::string, float>> raceBuildings;
    int items = 0;
    for (auto& s : race) {
        if (s.first == "Prop_Garbage(Clone)")
            ++items;
        else
            raceBuildings.push_back(s);
    }
    // Without at least one item in the race, equal lists would not show that Demolition leaves
    // items out.
    EXPECT_GT(items, 0);
    EXPECT_GT(raceBuildings.size(), 100u);
    // The x values are compared exactly. One random draw more or less in either mode would shift
    // the buildings after it and break the match.
    EXPECT_EQ(demolition, raceBuildings);
}

TEST(EnvironmentSpawner, BuildingsArePlacedAndTurnedByName) {
    struct Case {
        const char* name;
        Vec3 right;  // offset from the spawn point at z = 19
        float rightYaw;
        Vec3 left;  // at z = -19
        float leftYaw;
    } cases[] = {
        {"Building_Skyscraper_A", {0, 0.03f, 10}, 0, {0, 0.03f, -10}, 0},
        {"Building_Skyscraper_B", {0, 0.04f, 40}, 0, {0, 0.04f, -40}, 0},
        {"Park_Small_A_race", {0, 0.05f, 10}, 0, {0, 0.05f, -60}, 0},
        {"Building_Stadium", {0, 0.06f, 50}, 0, {0, 0.06f, -50}, 0},
        {"Building_Motel_A", {}, 180, {}, 0},
        {"Building_Cafe", {}, 180, {}, 0},
        {"Building_Bank", {}, 270, {}, 90},
        {"Building_NewFlat_Large", {}, 270, {}, 90},
        {"Shop_A", {}, 0, {}, 180},
        {"Building_OldLarge_A", {}, 0, {}, 180},
        {"Building_Other", {}, 0, {}, 0},
    };
    for (const auto& c : cases) {
        RideFixture f;
        auto* s = makeSpawner(f, c.name);
        s->objects.resize(22);  // no roadside items: every placement is a building
        bool seen[2] = {false, false};
        // Stops as soon as both roadsides have been checked; 200 steps bound the search, and the
        // check after the loop fails if a side never came up.
        for (int i = 0; i < 200 && !(seen[0] && seen[1]); ++i) {
            f.riderAt(f.pp->playerPosXstatic - 20);
            std::size_t before = f.clones();
            s->Spawn();
            // The throttle refuses some steps, and those leave nothing to check.
            if (f.clones() == before) continue;
            GameObject* b = nullptr;
            f.w.forEachObject([&](GameObject& o) {
                if (o.name == std::string(c.name) + "(Clone)") b = &o;
            });
            ASSERT_NE(b, nullptr);
            bool right = s->randomPos.z == 19;
            // The expected place is relative to the spawn point of this step: a Building_Stadium
            // on the left stands 0.06 higher and 50 further toward -z than spawnPos, with a yaw of
            // 0.
            Vec3 want = s->spawnPos + (right ? c.right : c.left);
            EXPECT_TRUE(approx(b->transform().position(), want))
                << c.name << (right ? " right" : " left");
            EXPECT_NEAR(yaw(*b), right ? c.rightYaw : c.leftYaw, 0.01f) << c.name;
            seen[right ? 0 : 1] = true;
            // The clone is removed and a step of zero time follows, so the next lookup by name
            // meets just the new building and no time passes for the rest.
            f.w.destroy(b);
            f.w.step(0.0f);
        }
        EXPECT_TRUE(seen[0] && seen[1]) << c.name;
    }
}

TEST(EnvironmentSpawner, RoadsideItemsLandOnTheirLanesAndEdges) {
    struct Case {
        const char* name;
        std::vector<float> rightZ, leftZ;  // possible world z at each roadside
        bool mirroredOnLeft;
    } cases[] = {
        {"Obstacle_RoadRepair", {0}, {-4}, false},
        {"Prop_ConcreteBarrier", {7.5f}, {-7.5f}, false},
        {"Prop_Garbage", {7.62f}, {-7.62f}, false},
        {"FiretruckObj", {0.72f}, {0}, true},
        {"PoliceObj", {0.093f}, {0}, true},
        {"coinPrefab", {2.08f, 5.84f}, {-6.1f, -1.87f}, false},
    };
    for (const auto& c : cases) {
        RideFixture f;
        auto* s = makeSpawner(f, "Building_Generic", c.name);
        std::map<float, int> hits;
        bool sides[2] = {false, false};
        // Items hold 6 of the 28 slots and the throttle refuses some steps as well, so it takes
        // many steps to meet both sides and, for coins, four lanes.
        for (int i = 0; i < 4000; ++i) {
            f.riderAt(f.pp->playerPosXstatic - 20);
            s->Spawn();
            for (GameObject* o : f.named(std::string(c.name) + "(Clone)")) {
                Vec3 p = o->transform().position();
                // randomPos still describes this item, because the lookup follows directly after
                // Spawn.
                bool right = s->randomPos.z == 19;
                sides[right ? 0 : 1] = true;
                const auto& zs = right ? c.rightZ : c.leftZ;
                bool onOne = false;
                // An item may have several permitted lanes, so matching one of them is enough: a
                // coin on the right may be at 2.08 or 5.84.
                for (float z : zs) onOne |= std::abs(p.z - z) < 1e-3f;
                EXPECT_TRUE(onOne) << c.name << " at z " << p.z;
                EXPECT_NEAR(p.y, c.name == std::string("coinPrefab") ? 2.7f : 1.0f, 1e-4f);
                // The two vehicles are flipped on the left by a scale of -1 in x together with a
                // half turn; the other items keep scale 1 and yaw 0 on both sides.
                bool mirrored = !right && c.mirroredOnLeft;
                EXPECT_FLOAT_EQ(o->transform().localScale().x, mirrored ? -1.0f : 1.0f);
                EXPECT_NEAR(yaw(*o), mirrored ? 180.0f : 0.0f, 0.01f);
                hits[p.z]++;
                // An item left standing would be found again later and judged by another step's
                // side.
                f.w.destroy(o);
            }
            f.w.step(0.0f);
        }
        EXPECT_TRUE(sides[0] && sides[1]) << c.name;
        if (c.name == std::string("coinPrefab")) {
            // Lanes are keyed by their exact z, so four keys mean two lanes on each side were used
            // and each gave one repeatable value.
            EXPECT_EQ(hits.size(), 4u) << "all four coin lanes";
        }
    }
}

TEST(EnvironmentSpawner, StartRowFillsTheStartPositions) {
    RideFixture f;
    auto* s = makeSpawner(f, "Building_Stadium");
    s->spawnStartPos = {{-10, 0, 19}, {-30, 0, -19}, {-50, 0, 5}, {-70, 0, 19}};
    s->randomSpawnRange = 0;
    s->SpawnStart();
    auto built = f.named("Building_Stadium(Clone)");
    // One building per start position (the scene gives one per template slot; a shorter list
    // stops the row early instead of reading past it).
    ASSERT_EQ(built.size(), 4u);
    // In the start row a stadium moves 40 units outward, from 19 to 59 and from -19 to -59, not
    // the 50 used while streaming. The third position, z = 5, is on neither building line and
    // stays unchanged.
    EXPECT_TRUE(approx(built[0]->transform().position(), {-10, 0, 59}));
    EXPECT_TRUE(approx(built[1]->transform().position(), {-30, 0, -59}));
    EXPECT_TRUE(approx(built[2]->transform().position(), {-50, 0, 5}));
    EXPECT_TRUE(approx(built[3]->transform().position(), {-70, 0, 59}));
}

TEST(EnvironmentSpawner, LargeRoadPiecesComeAtTheirDistancesAhead) {
    RideFixture f;
    auto* s = makeSpawner(f, "Building_Generic");
    // A nonzero spread is needed to see the random offset of the double bridge; the other three
    // pieces must still land on exact positions.
    s->randomSpawnRange = 0.5f;
    s->bridge = makeTemplate("BridgeObj", [](GameObject&) {});
    s->tramWay = makeTemplate("TramObject", [](GameObject&) {});
    s->roadAddon = makeTemplate("RoadAddonObj", [](GameObject&) {});
    s->bridgeDoubleNew = makeTemplate("BridgeDoubleObj", [](GameObject&) {});
    // The expected positions follow from this x: the bridge comes 330 units ahead at -1330, the
    // tram and the road addon 300 ahead, and the double bridge 350 ahead.
    f.riderAt(-1000);
    int none = 0;
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; ++i) {
        std::size_t before = f.clones();
        s->SpawnRoadPiece();
        if (f.clones() == before) {
            ++none;
            continue;
        }
        GameObject* piece = nullptr;
        f.w.forEachObject([&](GameObject& o) {
            if (o.name.ends_with("(Clone)") && o.name.find("Building") == std::string::npos)
                piece = &o;
        });
        ASSERT_NE(piece, nullptr);
        Vec3 p = piece->transform().position();
        seen[piece->name]++;
        if (piece->name == "BridgeObj(Clone)") {
            EXPECT_TRUE(approx(p, {-1330, 0, 0}));
        }
        if (piece->name == "TramObject(Clone)") {
            EXPECT_TRUE(approx(p, {-1300, 0, 0}));
        }
        if (piece->name == "RoadAddonObj(Clone)") {
            EXPECT_TRUE(approx(p, {-1300, -0.56f, 0}));
        }
        if (piece->name == "BridgeDoubleObj(Clone)") {
            EXPECT_FLOAT_EQ(p.x, -1350);
            // One random value serves height and sideways position, so y and z must be equal as
            // well as within the spread.
            EXPECT_FLOAT_EQ(p.y, p.z) << "one offset for both";
            EXPECT_LE(std::abs(p.y), 0.5f);
        }
        // Removed before the next draw so that the search above finds the new piece and not an old
        // one.
        f.w.destroy(piece);
        f.w.step(0.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    // One in five of 200 draws is about 40 empty results, so a floor of 10 leaves wide room for
    // chance.
    EXPECT_GT(none, 10) << "one draw in five places nothing";
}
