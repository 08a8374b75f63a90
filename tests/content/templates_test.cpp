/*
 * Checks the ready-made objects the world is filled with: buildings, roadside items, road pieces
 * and vehicles. Names are read from the templates themselves, while components are looked up on
 * instances made in a fresh World, so copying is tested along with the content. The last test goes
 * further and attaches physics, measuring the ramp with rays and dropping boxes on it. That one
 * also changes the layer collision rules and has to put them back at its end.
 */
#include "content/world/templates.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "traffic/MoveObject.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"

using namespace ls;

TEST(Templates, EverySlotHasItsNameAndCleansItselfUp) {
    log::setQuiet(true);
    World w;
    const auto& buildings = content::buildingTemplates();
    const auto& items = content::roadsideTemplates();
    ASSERT_EQ(buildings.size(), 22u);
    ASSERT_EQ(items.size(), 6u);
    // A set drops duplicates, so its size equals the number of templates only if no name repeats.
    // The list below holds 20 of the 22 names; the other two need only be distinct.
    std::set<std::string> names;
    for (const auto& t : buildings) names.insert(t->name);
    // Every name the spawner's placement and facing rules look for.
    for (const char* n : {"Building_Stadium",
                          "Building_Skyscraper_A",
                          "Building_Skyscraper_B",
                          "Park_Small_A_race",
                          "Building_Motel_A",
                          "Building_GasStation_A",
                          "Building_Cafe",
                          "Building_Bank",
                          "Building_OldSmall_A",
                          "Building_Shop_1_B",
                          "Building_Shop_1_D",
                          "Building_Shop_1_C",
                          "Building_NewHouse_B",
                          "Building_Shop_2_D",
                          "Building_NewHouse_A",
                          "Building_NewFlat_Large",
                          "Building_Shop_1_A",
                          "Building_NewLarge",
                          "Shop_A",
                          "Building_OldLarge_A"})
        EXPECT_TRUE(names.count(n)) << n;
    EXPECT_EQ(names.size(), 22u) << "no two slots alike";
    // Unlike the buildings, these are compared by position, so reordering the items breaks the
    // test. The size asserted above keeps the index within this array.
    const char* itemNames[] = {"Obstacle_RoadRepair", "Prop_ConcreteBarrier",
                               "Prop_Garbage",        "FiretruckObj",
                               "PoliceObj",           "coinPrefab"};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->name, itemNames[i]);

    for (const auto& t : buildings) {
        GameObject* o = w.instantiate(t, {0, 0, 19}, kIdentity);
        EXPECT_NE(o->getComponent<destroyBuildingsAlpha>(), nullptr) << t->name;
        EXPECT_NE(o->getComponent<BoxCollider>(), nullptr) << t->name;
        auto* r = o->getComponent<MeshRenderer>();
        // An assertion that ends the test, as the next line reads through the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->sharedMaterial()->shader->transparent) << "fades in: " << t->name;
    }
    for (const auto& t : items)
        EXPECT_NE(w.instantiate(t, {0, 1, 0}, kIdentity)->getComponent<destroyBuildings>(),
                  nullptr);
    const auto& p = content::roadPieceTemplates();
    EXPECT_EQ(p.tramWay->name, "TramObject");
    EXPECT_EQ(p.bridgeDoubleNew->name, "BridgeDoubleObj");
    for (const auto& t : {p.bridge, p.tramWay, p.roadAddon, p.bridgeDoubleNew})
        EXPECT_NE(w.instantiate(t, {0, 0, 0}, kIdentity)->getComponent<destroyBuildings>(),
                  nullptr);
}

TEST(Templates, VehiclesCarryWhatTheirBehaviourNeeds) {
    log::setQuiet(true);
    World w;
    const auto& cars = content::vehicleTemplates();
    ASSERT_GE(cars.size(), 8u);
    for (const auto& t : cars) {
        GameObject* o = w.instantiate(t, {0, 0, 0}, kIdentity);
        auto* m = o->getComponent<MoveObject>();
        ASSERT_NE(m, nullptr) << t->name;
        for (const char* n : {"light left", "light right", "light front"})
            EXPECT_NE(o->transform().find(n), nullptr) << t->name << " " << n;
        EXPECT_TRUE(m->rend && m->carBodyMatDestroyed && m->horn && m->explosion) << t->name;
        // The effect must be present but switched off, or a fresh vehicle would appear already
        // burning. The pointer is tested first, so a null one fails without being read.
        EXPECT_TRUE(m->fireExplosions && !m->fireExplosions->activeSelf()) << t->name;
        EXPECT_NE(o->getComponent<Rigidbody>(), nullptr);
        EXPECT_NE(o->getComponent<AudioSource>(), nullptr);
        // If both were the same material, swapping to the destroyed one would change nothing on
        // screen.
        EXPECT_NE(m->rend->sharedMaterial(), m->carBodyMatDestroyed);
    }
}

TEST(Templates, TheJumpRampRisesTowardTheRidersWayAndTrafficPassesThrough) {
    log::setQuiet(true);
    World w;
    physics::attach(w);
    w.instantiate(content::roadPieceTemplates().roadAddon, {0, -0.56f, 0}, kIdentity);
    // One step before the first ray, so that the physics has taken in the new ramp.
    w.step(0.02f);
    auto heightAt = [](float x) {
        RaycastHit hit;
        bool ok = physics::raycast({x, 5, 6}, {0, -1, 0}, 10, physics::kAllLayers, hit);
        // A miss gives -99, far from any height expected here, so a hole in the ramp fails the
        // checks and cannot pass as ground near 0.
        return ok ? hit.point.y : -99.0f;
    };
    // The rider comes from +x: low end first, high end at -x.
    EXPECT_NEAR(heightAt(5), 0.04f, 0.1f);
    EXPECT_NEAR(heightAt(-5), 0.86f, 0.1f);
    // The middle must lie between the two ends, which a flat piece with a sudden edge at one side
    // would not meet.
    EXPECT_GT(heightAt(-5), heightAt(0));
    EXPECT_GT(heightAt(0), heightAt(5));
    // With the layers set as the world's builder sets them, a vehicle drops through the ramp
    // onto the road while anything else lands on it.
    physics::ignoreLayerCollision(content::kTrafficLayer, content::kRampLayer);
    GameObject* road = w.create("road");
    // The box is 1 thick and its centre goes to -0.5, so the road's surface is at height 0.
    road->addComponent<BoxCollider>(BoxDef{.size = {100, 1, 40}});
    road->transform().setPosition({0, -0.5f, 0});
    auto drop = [&](int layer) {
        GameObject* o = w.create("box");
        o->layer = layer;
        // Near the high end, where ramp and road are far enough apart to tell which of them a box
        // rests on.
        o->transform().setPosition({-4, 3, 6});
        o->addComponent<Rigidbody>();
        o->addComponent<BoxCollider>(BoxDef{.size = {1, 1, 1}});
        return o;
    };
    GameObject* car = drop(content::kTrafficLayer);
    GameObject* other = drop(0);
    w.run(2, 0.02f);
    // A box 1 high lying on the road has its centre at 0.5. On a straight slope from 0.04 to 0.86
    // the ramp is about 0.78 high at x = -4, so a box held up by it stays well above 0.9.
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.1f);
    EXPECT_GT(other->transform().position().y, 0.9f);
    // The layer rules are not set on w and do not end with it; left in place, they would reach
    // into later tests.
    physics::resetLayerCollisions();
}
