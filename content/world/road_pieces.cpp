// The four large road pieces: an overpass, a tram line crossing the road, a road addition with
// a jump ramp and its bonus zones, and a double overpass. Pieces that cover the roadsides carry
// a footprint volume tagged "bridge" (on a kinematic body, so the buildings under it hear of
// it and clear away). The tram shuttles between its platforms across the road, and a car
// drives each deck of the double bridge, on paths that move with the piece.
#include <cmath>

#include "content/city/path_kit.h"
#include "content/world/kit.h"
#include "content/world/templates.h"
#include "world/destroyBuildings.h"
#include "world/showDialog_JumpBonus.h"
#include "world/showDialog_SlowDown.h"

using namespace ls;
using namespace content::kit;

namespace content {
namespace {

// A kinematic body on the piece with its footprint volume, so overlaps are reported.
void footprint(GameObject& root, Vec3 size, Vec3 center) {
    auto* rb = root.addComponent<Rigidbody>();
    rb->setKinematic(true);
    rb->setUseGravity(false);
    GameObject* f = child(root, "footprint");
    f->tag = "bridge";
    box(*f, size, center, true);
}

void overpass(MeshBuilder& mb, float x, float deckY, float span, Color deck) {
    lit(mb).box({9, 1.2f, span}, deck, {{x, deckY, 0}});
    mb.box({9.2f, 0.35f, span}, pal::sandDark, {{x, deckY + 0.75f, 0}});
    for (float side : {-4.4f, 4.4f})
        mb.box({0.3f, 1.1f, span}, pal::concrete, {{x + side, deckY + 1.1f, 0}});
    for (float z : {-30.0f, -11.0f, 11.0f, 30.0f}) {
        mb.box({2.2f, deckY, 1.6f}, pal::concrete, {{x, deckY / 2 - 0.3f, z}});
        mb.box({7, 0.7f, 2.2f}, pal::concrete, {{x, deckY - 0.9f, z}});
    }
    // Ramps down at both ends, and lamps along the deck.
    for (float z : {-1.0f, 1.0f})
        mb.box({9, 1.2f, 14}, deck, {{x, deckY / 2, z * (span / 2 + 6)}, {z * 28, 0, 0}});
    for (float z = -span / 2 + 5; z < span / 2; z += 12) {
        mb.cylinder(0.12f, 3, pal::steel, {{x + 4.4f, deckY + 2.6f, z}}, 6);
        glowing(mb).box({0.8f, 0.2f, 0.4f}, pal::litWindow, {{x + 4.0f, deckY + 4.1f, z}});
    }
    glowing(mb).box({0.15f, 0.5f, 14}, pal::neonBlue, {{x + 4.62f, deckY - 0.2f, 0}});
}

void pillarColliders(GameObject& root, float x, float deckY, float span) {
    GameObject* solid = child(root, "structure");
    for (float z : {-30.0f, -11.0f, 11.0f, 30.0f})
        box(*solid, {2.2f, deckY, 1.6f}, {x, deckY / 2, z});
    box(*solid, {9, 1.2f, span}, {x, deckY, 0});
}

TemplateRef bridge() {
    MeshBuilder mb;
    overpass(mb, 0, 8.5f, 90, pal::concrete);
    MeshRef mesh = mb.build("bridge");
    return makeTemplate("BridgeObj", [mesh](GameObject& root) {
        addModel(root, mesh, false, 0);
        footprint(root, {16, 14, 110}, {0, 7, 0});
        pillarColliders(root, 0, 8.5f, 90);
        root.addComponent<destroyBuildings>();
    });
}

TemplateRef tramWay() {
    MeshBuilder mb;
    // Rails across the road and a platform on each side.
    for (float x : {-0.75f, 0.75f}) lit(mb).box({0.15f, 0.06f, 120}, pal::steel, {{x, 0.03f, 0}});
    for (float z = -58; z <= 58; z += 2) mb.box({2.6f, 0.05f, 0.4f}, pal::trunk, {{0, 0.02f, z}});
    for (float side : {-1.0f, 1.0f}) {
        mb.box({4, 0.4f, 12}, pal::concrete, {{side * 4.5f, 0.2f, -30}});
        mb.box({3.6f, 0.15f, 4}, pal::turquoise, {{side * 4.5f, 3, -30}});
        for (float z : {-31.5f, -28.5f})
            mb.box({0.15f, 2.8f, 0.15f}, pal::steel, {{side * 4.5f, 1.6f, z}});
    }
    for (float z : {-50.0f, -20.0f, 20.0f, 50.0f}) {
        mb.box({0.25f, 6, 0.25f}, pal::steel, {{2.2f, 3, z}});
        mb.box({2.6f, 0.15f, 0.15f}, pal::steel, {{1.0f, 5.9f, z}});
    }
    mb.box({0.05f, 0.05f, 120}, pal::dark, {{0, 5.8f, 0}});
    // Crossing signs by the road with warning lamps.
    for (float z : {-10.0f, 10.0f}) {
        mb.box({0.2f, 3, 0.2f}, pal::white, {{3, 1.5f, z}});
        mb.box({0.1f, 0.6f, 1.6f}, pal::red, {{3, 2.8f, z}, {45, 0, 0}});
        glowing(mb).box({0.15f, 0.35f, 0.35f}, pal::taillight, {{3.1f, 2.2f, z}});
    }
    MeshRef mesh = mb.build("tram way");
    MeshBuilder tb;
    lit(tb).box({2.5f, 2.6f, 14}, pal::ochre, {{0, 1.6f, 0}});
    tb.box({2.52f, 0.9f, 12.8f}, pal::glass, {{0, 2.1f, 0}});
    tb.box({2.6f, 0.3f, 14.1f}, pal::red, {{0, 0.45f, 0}});
    tb.box({1.2f, 0.6f, 2}, pal::dark, {{0, 3.2f, 0}});
    tb.box({0.1f, 1.4f, 0.1f}, pal::steel, {{0, 4.2f, 0}, {0, 0, 30}});
    glowing(tb).box({1.6f, 0.3f, 0.06f}, pal::litWindow, {{0, 2.9f, 7.02f}});
    MeshRef tramMesh = tb.build("tram");
    return makeTemplate("TramObject", [mesh, tramMesh](GameObject& root) {
        addModel(root, mesh, false, 0);
        footprint(root, {12, 8, 120}, {0, 4, 0});
        // The tram waits at a platform, pulls away, crosses the road at speed and slows into
        // the other platform, and back.
        GameObject* tram = child(root, "tram", {0, 0, -30});
        tram->tag = "tram";
        addModel(*tram, tramMesh, false, 3);
        auto* body = tram->addComponent<Rigidbody>();
        body->setKinematic(true);
        body->setUseGravity(false);
        box(*tram, {2.5f, 3, 14}, {0, 1.6f, 0});
        GameObject* nodes = child(root, "tram path");
        constexpr float kTramSpeed = 14, kPlatformWait = 6;
        addPath(*tram, *nodes,
                {{{0, 0, -30}, kTramSpeed, true, true, kPlatformWait},
                 {{0, 0, -16}, kTramSpeed},
                 {{0, 0, 30}, kTramSpeed, true, true, kPlatformWait},
                 {{0, 0, 16}, kTramSpeed}});
        root.addComponent<destroyBuildings>();
    });
}

TemplateRef roadAddon() {
    // Placed 0.56 below the road: the model's road level is +0.56.
    constexpr float road = 0.56f;
    // The ramp in the outer right lane, rising toward -x: 11 long, kRampHeight high.
    constexpr float kRampHeight = 0.9f, kRampLength = 11, kLane = 6;
    MeshBuilder mb;
    lit(mb).wedge({3.4f, kRampHeight, kRampLength}, pal::ochre,
                  {{0, road + kRampHeight / 2, kLane}, {0, -90, 0}});
    for (float side : {-1.8f, 1.8f})
        mb.wedge({0.3f, kRampHeight + 0.02f, kRampLength + 0.02f}, pal::red,
                 {{0, road + kRampHeight / 2, kLane + side}, {0, -90, 0}});
    // Cones between the ramp lane and the rest of the road, a sign at the side.
    for (float x = -20; x <= 24; x += 4)
        mb.cone(0.3f, 0.05f, 0.8f, pal::amber, {{x, road + 0.4f, 3.9f}}, 8);
    for (float x : {30.0f, 60.0f}) {
        mb.box({0.2f, 2.4f, 0.2f}, pal::steel, {{x, road + 1.2f, 8.6f}});
        mb.box({0.15f, 1.2f, 1.4f}, pal::amber, {{x, road + 2.2f, 8.6f}});
        glowing(mb).box({0.2f, 0.3f, 0.3f}, pal::amber, {{x + 0.1f, road + 3, 8.6f}});
    }
    MeshRef mesh = mb.build("road addon");
    return makeTemplate("RoadAddonObj", [mesh](GameObject& root) {
        addModel(root, mesh, false, 0);
        GameObject* ramp = child(root, "ramp");
        ramp->layer = kRampLayer;
        ramp->tag = "street";
        // The slope as a tilted slab whose top runs from the road to the ramp's lip.
        constexpr float thick = 0.3f;
        float slope = std::atan(kRampHeight / kRampLength) * kRad2Deg;
        box(*ramp, {kRampLength + 0.1f, thick, 3.4f}, {0, 0, 0});
        ramp->transform().setLocalPosition({0, road + kRampHeight / 2 - thick / 2, kLane});
        ramp->transform().setLocalEulerAngles({0, 0, -slope});
        // The jump bonus on the approach to the ramp, the slow-down warning before the works.
        GameObject* jump = child(root, "jump bonus zone", {12, road + 1.5f, kLane});
        box(*jump, {6, 3, 3.6f}, {0, 0, 0}, true);
        jump->addComponent<showDialog_JumpBonus>();
        GameObject* slow = child(root, "slow down zone", {40, road + 1.5f, 0});
        box(*slow, {4, 3, 16}, {0, 0, 0}, true);
        slow->addComponent<showDialog_SlowDown>();
        root.addComponent<destroyBuildings>();
    });
}

TemplateRef bridgeDouble() {
    MeshBuilder mb;
    overpass(mb, -12, 7.5f, 90, pal::sand);
    overpass(mb, 12, 10.5f, 90, pal::concrete);
    MeshBuilder cb;
    lit(cb).box({1.9f, 0.7f, 4.4f}, pal::red, {{0, 0.65f, 0}});
    cb.box({1.7f, 0.6f, 2.2f}, pal::glass, {{0, 1.3f, -0.2f}});
    for (float z : {-1.4f, 1.4f})
        for (float x : {-0.85f, 0.85f})
            cb.cylinder(0.34f, 0.25f, pal::tyre, {{x, 0.34f, z}, {0, 0, 90}}, 8);
    MeshRef mesh = mb.build("double bridge"), carMesh = cb.build("bridge car");
    return makeTemplate("BridgeDoubleObj", [mesh, carMesh](GameObject& root) {
        addModel(root, mesh, false, 0);
        footprint(root, {40, 16, 110}, {0, 8, 0});
        pillarColliders(root, -12, 7.5f, 90);
        pillarColliders(root, 12, 10.5f, 90);
        // A car on each deck, up and down its length.
        constexpr float kDeckEnd = 38, kDeckSpeed = 14;
        for (auto [x, y, z] :
             {std::tuple{-12.0f, 8.5f, -kDeckEnd}, std::tuple{12.0f, 11.5f, kDeckEnd}}) {
            GameObject* car = child(root, "bridge car", {x, y, z});
            addModel(*car, carMesh, false, 1.2f);
            GameObject* nodes = child(root, "bridge car path");
            addPath(*car, *nodes, {{{x, y, z}, kDeckSpeed}, {{x, y, -z}, kDeckSpeed}});
        }
        root.addComponent<destroyBuildings>();
    });
}

}  // namespace

const RoadPieces& roadPieceTemplates() {
    static const RoadPieces all{bridge(), tramWay(), roadAddon(), bridgeDouble()};
    return all;
}

}  // namespace content
