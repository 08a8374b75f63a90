// The roadside items: road works, concrete barriers, garbage, a parked fire truck with its
// flares, a parked police car with its light bar, and coins. The spawner places items one unit
// above the spot it means, so every model stands one unit below its origin. The two parked
// vehicles lie along the road.
#include "bike/PoliceLights.h"
#include "content/world/KeepUnmirrored.h"
#include "content/world/kit.h"
#include "content/world/templates.h"
#include "traffic/blinkFiretruck.h"
#include "traffic/blinkRoadLights.h"
#include "world/coinScript.h"
#include "world/destroyBuildings.h"

using namespace ls;
using namespace content::kit;

namespace content {
namespace {

// Parts are centred on their position, so one that rests on the road sits at kGround plus half its
// height: a box 1.0 high at kGround + 0.5 spans -1 to 0. The coin has a base height of its own.
constexpr float kGround = -1;  // model y of the road surface

// The mesh is built once, here; the lambda holds its handle by value because the template outlives
// this call.
TemplateRef roadRepair() {
    MeshBuilder mb;
    for (float x : {-4.0f, 4.0f}) {
        lit(mb).box({0.5f, 1.0f, 3.6f}, pal::white, {{x, kGround + 0.5f, 0}});
        // The red bands are 0.52 wide on a 0.5 barrier, so they stand 0.01 proud on each side.
        // Flush faces would flicker against each other.
        for (float z : {-1.2f, 0.0f, 1.2f})
            mb.box({0.52f, 0.25f, 0.5f}, pal::red, {{x, kGround + 0.6f, z}});
    }
    // Four cones along each long side at z = ±1.5, just outside the dug patch, which ends at z =
    // ±1.3.
    for (float x : {-2.5f, -1.0f, 0.5f, 2.0f})
        for (float z : {-1.5f, 1.5f}) {
            mb.cone(0.3f, 0.05f, 0.8f, pal::amber, {{x, kGround + 0.4f, z}}, 8);
            mb.box({0.5f, 0.06f, 0.5f}, pal::dark, {{x, kGround + 0.03f, z}});
        }
    mb.box({3, 0.05f, 2.6f}, pal::sandDark, {{0, kGround + 0.03f, 0}});
    mb.box({1.2f, 0.6f, 1}, pal::dark, {{0.5f, kGround + 0.3f, 0}});
    // The sign board with its two lamps on top.
    mb.box({0.2f, 2.4f, 0.2f}, pal::steel, {{4.4f, kGround + 1.2f, 0}});
    // The board's outer face is at x = 4.525 and the post's at 4.5, so the post doesn't show
    // through the front of the sign.
    mb.box({0.15f, 1.2f, 1.8f}, pal::amber, {{4.45f, kGround + 1.9f, 0}});
    MeshRef mesh = mb.build("road repair");
    return makeTemplate("Obstacle_RoadRepair", [mesh](GameObject& root) {
        addModel(root, mesh, false, 0);
        // The box spans x = ±4.3, just past the end barriers at ±4.25, and stops 1.2 above the
        // road. The sign board and its lamps are above it and take no part in collisions.
        box(root, {8.6f, 1.2f, 3.6f}, {0, kGround + 0.6f, 0});
        // Unlike in policeCar, nothing here hands the lamps to the blinking component, so check
        // how it finds them before changing these names.
        lamp(root, "flare_image_left_road", {4.5f, kGround + 2.7f, -0.6f}, {0.3f, 0.3f, 0.3f},
             pal::amber);
        lamp(root, "flare_image_right_road", {4.5f, kGround + 2.7f, 0.6f}, {0.3f, 0.3f, 0.3f},
             pal::amber);
        root.addComponent<blinkRoadLights>();
        root.addComponent<destroyBuildings>();
    });
}

// Three blocks 3 long, set 3.1 apart, leave gaps of 0.1 and reach from x = -4.6 to 4.6. That gives
// the 9.2 of the collision box, so a change to spacing or length must change both.
TemplateRef concreteBarrier() {
    MeshBuilder mb;
    for (float x : {-3.1f, 0.0f, 3.1f}) {
        lit(mb).box({3, 0.35f, 0.8f}, pal::concrete, {{x, kGround + 0.17f, 0}});
        // The upper wall begins where the foot ends: 0.17 + 0.175 and 0.62 - 0.275 both give 0.345
        // above the road.
        mb.box({3, 0.55f, 0.35f}, pal::concrete, {{x, kGround + 0.62f, 0}});
        mb.box({0.6f, 0.2f, 0.37f}, pal::red, {{x, kGround + 0.75f, 0}});
    }
    MeshRef mesh = mb.build("barrier");
    return makeTemplate("Prop_ConcreteBarrier", [mesh](GameObject& root) {
        addModel(root, mesh, false, 0);
        // One box closes the gaps between the blocks and keeps the foot's full 0.8 depth up to the
        // top.
        box(root, {9.2f, 0.9f, 0.8f}, {0, kGround + 0.45f, 0});
        root.addComponent<destroyBuildings>();
    });
}

TemplateRef garbage() {
    MeshBuilder mb;
    lit(mb).box({1.2f, 1.3f, 0.9f}, pal::turquoise, {{-1, kGround + 0.65f, 0}});
    // Wider than the bin and tilted by 8 degrees, so the lid looks badly shut.
    mb.box({1.3f, 0.12f, 1.0f}, pal::dark, {{-1, kGround + 1.33f, 0}, {0, 0, 8}});
    mb.cylinder(0.4f, 1, pal::steel, {{0.5f, kGround + 0.5f, 0.1f}}, 8);
    // The bag's radius of 0.45 is more than its centre height of 0.35, so it sinks 0.1 into the
    // road and looks slumped instead of balanced on a point.
    mb.sphere(0.45f, pal::dark, {{1.3f, kGround + 0.35f, -0.2f}}, 4, 6);
    mb.sphere(0.35f, pal::dark, {{1.0f, kGround + 0.3f, 0.4f}}, 4, 6);
    mb.box({0.6f, 0.4f, 0.5f}, pal::trunk, {{0.2f, kGround + 0.2f, -0.5f}, {0, 25, 0}});
    MeshRef mesh = mb.build("garbage");
    return makeTemplate("Prop_Garbage", [mesh](GameObject& root) {
        addModel(root, mesh, false, 0.8f);
        box(root, {3.2f, 1.3f, 1.2f}, {0, kGround + 0.65f, 0});
        root.addComponent<destroyBuildings>();
    });
}

// A parked vehicle along the road (front toward -x) on a child that cancels a mirrored root.
GameObject* parkedModel(GameObject& root, const MeshRef& mesh, Vec3 size) {
    GameObject* model = child(root, "model");
    addModel(*model, mesh, false, size.x * 0.45f);
    // The box sits on the root, not on the child. It is centred in x and z, so mirroring the root
    // leaves it where it is.
    box(root, size, {0, kGround + size.y / 2, 0});
    root.addComponent<KeepUnmirrored>()->model = model;
    root.addComponent<destroyBuildings>();
    // Callers hang their lamps on this child instead of the root, so that the lamps keep their
    // places on the mesh when the root is mirrored.
    return model;
}

void wheels(MeshBuilder& mb, float halfLength, float halfWidth, float radius) {
    for (float x : {-halfLength, halfLength})
        for (float z : {-halfWidth, halfWidth})
            lit(mb).cylinder(radius, 0.35f, pal::tyre, {{x, kGround + radius, z}, {90, 0, 0}}, 10);
}

// The cab (x -4.5 to -2.1) and the body (-2.3 to 4.1) overlap by 0.2, so no gap shows between
// them. The front is at -x, as parkedModel expects.
TemplateRef fireTruck() {
    MeshBuilder mb;
    float g = kGround;
    lit(mb).box({6.4f, 2.2f, 2.4f}, pal::red, {{0.9f, g + 1.6f, 0}});
    mb.box({2.4f, 2.5f, 2.4f}, pal::red, {{-3.3f, g + 1.75f, 0}});
    mb.box({0.1f, 0.9f, 2.0f}, pal::glass, {{-4.52f, g + 2.3f, 0}});
    mb.box({9, 0.25f, 2.5f}, pal::white, {{-0.2f, g + 0.9f, 0}});
    mb.box({6, 0.2f, 0.5f}, pal::steel, {{1, g + 2.9f, 0.6f}});  // ladder
    // The rungs are 0.7 deep on a ladder 0.5 deep, so they show 0.1 on either side of it.
    for (float x = -1.8f; x <= 3.8f; x += 0.7f)
        mb.box({0.08f, 0.2f, 0.7f}, pal::steel, {{x, g + 3.0f, 0.6f}});
    // Locker panels: x takes -1.5, 0.2 and 1.9, and 3.6 is past the limit, so there are three a
    // side with gaps of 0.3. Their outer faces lie 0.035 beyond the body.
    for (float z : {-1.21f, 1.21f})
        for (float x = -1.5f; x <= 3.5f; x += 1.7f)
            mb.box({1.4f, 1.4f, 0.05f}, pal::steel, {{x, g + 1.7f, z}});
    glowing(mb).box({0.1f, 0.3f, 0.5f}, pal::headlight, {{-4.55f, g + 1.1f, -0.8f}});
    glowing(mb).box({0.1f, 0.3f, 0.5f}, pal::headlight, {{-4.55f, g + 1.1f, 0.8f}});
    wheels(mb, 3.0f, 1.1f, 0.55f);
    MeshRef mesh = mb.build("fire truck");
    return makeTemplate("FiretruckObj", [mesh](GameObject& root) {
        GameObject* m = parkedModel(root, mesh, {9, 3.1f, 2.5f});
        // The lamps' centre is 0.15 above the cab roof, which is 3.0 above the road.
        lamp(*m, "flare_firetruck_red", {-3.6f, kGround + 3.15f, -0.7f}, {0.4f, 0.3f, 0.4f},
             pal::taillight);
        lamp(*m, "flare_firetruck_red_right", {-3.6f, kGround + 3.15f, 0.7f}, {0.4f, 0.3f, 0.4f},
             pal::taillight);
        root.addComponent<blinkFiretruck>();
    });
}

TemplateRef policeCar() {
    MeshBuilder mb;
    float g = kGround;
    lit(mb).box({4.6f, 0.8f, 1.9f}, pal::white, {{0, g + 0.75f, 0}});
    mb.box({2.4f, 0.7f, 1.7f}, pal::dark, {{0.2f, g + 1.5f, 0}});
    mb.box({4.62f, 0.25f, 1.92f}, pal::dark, {{0, g + 0.55f, 0}});
    // Base of the light bar. Its top is 1.995 above the road, and the lamps centred at 2.06 dip
    // slightly into it.
    mb.box({0.5f, 0.15f, 1.2f}, pal::steel, {{0.2f, g + 1.92f, 0}});
    glowing(mb).box({0.08f, 0.2f, 0.4f}, pal::headlight, {{-2.31f, g + 0.85f, -0.6f}});
    glowing(mb).box({0.08f, 0.2f, 0.4f}, pal::headlight, {{-2.31f, g + 0.85f, 0.6f}});
    glowing(mb).box({0.08f, 0.2f, 0.4f}, pal::taillight, {{2.31f, g + 0.85f, -0.6f}});
    glowing(mb).box({0.08f, 0.2f, 0.4f}, pal::taillight, {{2.31f, g + 0.85f, 0.6f}});
    wheels(mb, 1.5f, 0.85f, 0.36f);
    MeshRef mesh = mb.build("police car");
    return makeTemplate("PoliceObj", [mesh](GameObject& root) {
        GameObject* m = parkedModel(root, mesh, {4.6f, 2.1f, 1.9f});
        // PoliceLights gets its lamps through the two lists, so another lamp must be pushed into
        // one of them as well as created.
        auto* lights = root.addComponent<PoliceLights>();
        lights->Redlights.push_back(lamp(*m, "red light", {0.2f, kGround + 2.06f, -0.4f},
                                         {0.45f, 0.18f, 0.5f}, pal::taillight, false));
        lights->Bluelights.push_back(lamp(*m, "blue light", {0.2f, kGround + 2.06f, 0.4f},
                                          {0.45f, 0.18f, 0.5f}, {0.15f, 0.35f, 1, 1}, false));
    });
}

// The quarter turn about z points the coin's axis along x, so its faces look along x. The ochre
// disc is smaller but thicker (0.18 against 0.14) and stands out 0.02 on both faces.
TemplateRef coin() {
    // Coins are placed 2.7 above the road.
    constexpr float ground = -2.7f;
    MeshBuilder mb;
    float y = ground + 1.25f;
    glowing(mb).cylinder(0.55f, 0.14f, {1.0f, 0.8f, 0.2f, 1}, {{0, y, 0}, {0, 0, 90}}, 14);
    lit(mb).cylinder(0.4f, 0.18f, pal::ochre, {{0, y, 0}, {0, 0, 90}}, 14);
    MeshRef mesh = mb.build("coin");
    return makeTemplate("coinPrefab", [mesh](GameObject& root) {
        addModel(root, mesh, false, 0.35f);
        // Tall enough that the bike's body passes through it, coin at rider height.
        box(root, {1.6f, 3.0f, 1.8f}, {0, ground + 1.5f, 0}, true);
        // The box above goes from the road to 3.0 above it, while the coin itself fills only 0.7
        // to 1.8.
        root.addComponent<coinScript>();
        root.addComponent<destroyBuildings>();
    });
}

}  // namespace

// The order is part of the contract, since slots 22 to 27 follow it: fireTruck at index 3 is slot
// 25. The static is filled on the first call, and later calls return the same vector.
const std::vector<TemplateRef>& roadsideTemplates() {
    static const std::vector<TemplateRef> all = {roadRepair(), concreteBarrier(), garbage(),
                                                 fireTruck(),  policeCar(),       coin()};
    return all;
}

}  // namespace content
