// Scene values of the city: where things stand and how fast they go. Chosen so that the first
// minute of a ride from the start meets traffic on the avenue, the train at the crossing and,
// round the corner, the chase.
#include "content/city/city_world.h"

#include <cmath>

#include "bike/PoliceLights.h"
#include "content/city/city_kit.h"
#include "content/city/layout.h"
#include "content/city/path_kit.h"
#include "content/world/kit.h"
#include "content/world/templates.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "traffic/CarPath.h"
#include "traffic/CarSpawner.h"
#include "traffic/CrossingWatch.h"
#include "traffic/barrelObj.h"
#include "traffic/blinkTrainCrossroads.h"
#include "traffic/grannyDestroy.h"
#include "traffic/policeChase.h"
#include "traffic/trainCAM.h"
#include "traffic/trainOverlap.h"

using namespace ls;
using namespace content::kit;

namespace content::city {

namespace {

// --- tuning
constexpr float kTrainSpeed = 16;  // between the train view's running and standing speeds
constexpr float kTramSpeed = 11, kTramWait = 5;
constexpr float kStreetCarSpeed = 11;
constexpr float kChaseSpeed = 14, kChaseGap = 26;
constexpr float kWalkSpeed = 1.3f, kKerbWait = 3;
// Traffic on the avenue, as on the Desert but a little calmer.
constexpr int kMinCarsPerWave = 2, kMaxCarsPerWave = 5;
constexpr float kMinCarSpawnWait = 7, kMaxCarSpawnWait = 12;
constexpr float kTrafficAhead = -200, kTrafficHeight = 0.02f;
constexpr int kObstacleLayer = 8;  // what the pass-through lift frees the bike from

// These are global render settings, not objects of the scene, so they stay in force until
// something else sets them. The linear fog is clear up to 70 and full at 300; halfway, at 185, a
// surface shows half its own colour and half the fog's. What stands beyond 300 merges into the
// haze colour.
void cityLook(World& w) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0.7f, 0.74f, 0.8f, 1};
    RenderSettings::fogStartDistance = 70;
    RenderSettings::fogEndDistance = 300;
    RenderSettings::ambientLight = {0.48f, 0.48f, 0.52f, 1};
    // The scene may have no skybox material; the tint is then skipped and the fog and ambient
    // colours still apply.
    if (RenderSettings::skybox) {
        RenderSettings::skybox->setColor("_SkyTint", {0.55f, 0.62f, 0.75f, 1});
        RenderSettings::skybox->setColor("_GroundColor", {0.6f, 0.62f, 0.66f, 1});
        RenderSettings::skybox->setFloat("_AtmosphereThickness", 1.1f);
    }
    // Pitch 45 tips the light down, and yaw 230 lies between -z (180) and -x (270), so the shadows
    // fall toward the south-west.
    GameObject* sun = w.create("Sun");
    sun->transform().setEulerAngles({45, 230, 0});
    auto* light = sun->addComponent<Light>();
    light->color = {1.0f, 0.95f, 0.88f, 1};
    light->intensity = 1.05f;
}

// The position and yaw are local when a parent is given and in world terms when not, so a caller
// that adds a parent must also change its numbers. Colliders are left to the callers, which add a
// box to fit where they need one.
GameObject* model(World& w, const char* name, const MeshRef& mesh, Vec3 at, float yaw = 0,
                  Transform* parent = nullptr, float shadow = 0) {
    GameObject* o = w.create(name, parent);
    if (parent)
        o->transform().setLocalPosition(at), o->transform().setLocalEulerAngles({0, yaw, 0});
    else
        o->transform().setPositionAndRotation(at, euler(0, yaw, 0));
    addModel(*o, mesh, false, shadow);
    return o;
}

// For things that a path or script moves: collisions and gravity don't push them, while the bodies
// they run into still react. The body is returned for callers that need it later, as the
// pedestrian does.
Rigidbody* kinematic(GameObject& o) {
    auto* rb = o.addComponent<Rigidbody>();
    rb->setKinematic(true);
    rb->setUseGravity(false);
    return rb;
}

// What is seen and what is ridden on are separate: the street pieces are meshes only, and one
// large box under them carries everything. A new street piece therefore needs no collider, but
// anything outside the box has no floor.
void buildGround(World& w) {
    GameObject* road = w.create("road");
    road->tag = "street";
    for (const MeshRef& piece : streetPieces())
        addModel(*child(*road, "street piece"), piece, false, 0);
    // The box is 1 thick and centred at -0.5, which puts its top exactly at y = 0. It spans x from
    // -2400 to 1200 and z from -900 to 900, well past the train's turning points at z = 560 and
    // -560.
    box(*road, {3600, 1, 1800}, {-600, -0.5f, 0});
    // The avenue's gates open onto the plain: the plain's rim is walled (unseen, far beyond the
    // haze), so nothing rides or is thrown off its edge into a fall that never ends.
    GameObject* rim = w.create("plain rim");
    // Each wall is 2 thick and centred 1 beyond the ground's edge: -600 + 1801 = 1201, so the
    // inner face is at 1200, flush with the floor. The extra 4 in length makes the walls overlap
    // at the corners and leaves no slit. If the ground box changes, these numbers must follow.
    for (float side : {-1.0f, 1.0f}) {
        box(*rim, {2, 12, 1804}, {-600 + side * 1801, 6, 0});
        box(*rim, {3604, 12, 2}, {-600, 6, side * 901});
    }
}

// --- blocks

bool crossesStreet(float x0, float x1, float z0, float z1) {
    // A footprint is refused if it comes within 1 of a street's edge on either axis. For the
    // avenue (centre 0, half 8) that bars z between -9 and 9. Streets count as endless in both
    // directions, so the outer wall also gets openings where the streets along z would meet it.
    for (const Street& s : kStreetsAlongZ)
        if (x1 > s.at - s.half - 1 && x0 < s.at + s.half + 1) return true;
    // The railway's strip is kept clear 6 to each side of its centre, x from -316 to -304. The
    // train is 3.1 wide and its camera rides 5.5 beside the centre line, so narrowing this would
    // let buildings into the view.
    if (x1 > kRailX - 6 && x0 < kRailX + 6) return true;
    for (const Street& s : kStreetsAlongX)
        if (z1 > s.at - s.half - 1 && z0 < s.at + s.half + 1) return true;
    return false;
}

// One row of buildings along x from x0 toward x1, fronts facing the street at z = face.
void row(World& w, Transform& parent, float x0, float x1, float face, float toward, unsigned seed) {
    // The models must not be empty, as the pick below takes a remainder by their number. The row
    // is filled from the larger x down to the smaller, whichever way round the two ends are
    // passed.
    const auto& kinds = buildingModels();
    float x = std::max(x0, x1) - 1;
    float end = std::min(x0, x1) + 1;
    unsigned n = seed;
    while (true) {
        // The multiplication wraps round as unsigned arithmetic does and scatters neighbouring
        // values of n, so the picks look mixed yet come out the same on each build. Nothing random
        // is drawn, and the city looks alike on each visit.
        const BuildingModel& b = kinds[(n * 2654435761u >> 7) % kinds.size()];
        ++n;
        float half = b.size.x / 2;
        // The first building too wide for what is left ends the row; no narrower one is tried, so
        // a row may stop short of its end.
        if (x - 2 * half < end) break;
        float cx = x - half;
        // The front stands 1.5 back from the street's edge, just outside the margin of 1 in
        // crossesStreet. For a building 10 deep north of the avenue (face 8, toward 1) the centre
        // is at 8 + 5 + 1.5 = 14.5 and the front at 9.5. A setback under 1 would make the row's
        // own street reject it.
        float cz = face + toward * (b.size.z / 2 + 1.5f);
        // Fronts face -z in the model: turn those on the south side of a street round.
        float yaw = toward > 0 ? 0.0f : 180.0f;
        // A refused building leaves a gap, but x still moves on below, so the loop cannot stall on
        // it.
        if (!crossesStreet(cx - half, cx + half, cz - b.size.z / 2, cz + b.size.z / 2)) {
            GameObject* o = model(w, "building", b.mesh, {cx, 0, cz}, yaw, &parent);
            // The models stand on their origin, so the box is raised by half the height to reach
            // from the ground to the roof.
            box(*o, b.size, {0, b.size.y / 2, 0});
        }
        x -= 2 * half + 1.0f;
    }
}

// Finds the strips between neighbouring lines along x, then lines both sides of each block with
// rows, and last closes the city with the outer wall. The running seed ties the parts together:
// adding or removing a row changes the choice of buildings in the rows after it.
void buildBlocks(World& w) {
    GameObject* town = w.create("town");
    // Edges of the blocks along x: between the streets along z, the railway splitting its block.
    std::vector<float> xs;
    // The loop below pairs neighbours, so the railway, added last, has to be sorted into its
    // place: -360, -310, -260.
    for (const Street& s : kStreetsAlongZ) xs.push_back(s.at);
    xs.push_back(kRailX);
    std::sort(xs.begin(), xs.end());
    // Comparing floats for equality works here because xs holds unchanged copies of the streets'
    // centres. A value that matches no street can only be the railway, whose half width is 2.4 + 5
    // = 7.4.
    auto halfAt = [](float x) {
        for (const Street& s : kStreetsAlongZ)
            if (s.at == x) return s.half;
        return kRailHalf + 5;
    };
    unsigned seed = 1;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        // Between the street at -360 and the railway at -310, west is -360 + 6 + 1.5 = -352.5 and
        // east is -310 - 7.4 - 1.5 = -318.9. The row then takes another 1 off each end.
        float west = xs[i] + halfAt(xs[i]) + 1.5f, east = xs[i + 1] - halfAt(xs[i + 1]) - 1.5f;
        for (std::size_t j = 0; j + 1 < kStreetsAlongX.size(); ++j) {
            const Street& south = kStreetsAlongX[j];
            const Street& north = kStreetsAlongX[j + 1];
            // Two rows share each block: one faces the street on its south side and grows
            // northward, the other faces the street on its north side and grows southward.
            row(w, town->transform(), east, west, south.at + south.half, 1, seed += 5);
            row(w, town->transform(), east, west, north.at - north.half, -1, seed += 3);
        }
    }
    // The outer wall: blocks beyond the ring streets on every side but the avenue's gates.
    for (float side : {-1.0f, 1.0f})
        row(w, town->transform(), kEast + 60, kWest - 60, side * (kNorth + 1), side, seed += 11);
    const auto& kinds = buildingModels();
    for (float x : {kEast + 12.0f, kWest - 12.0f})
        for (float z = kSouth + 2; z < kNorth; z += 20) {
            // Only the centre of each place is tested. The places start at z = -127 and go up by
            // 20, so -7 and 13 fall inside the 18 kept free and make the avenue's gate. The other
            // streets along x get no opening and end at this wall.
            if (std::abs(z) < kAvenue.half + 10) continue;
            const BuildingModel& b = kinds[std::size_t(std::abs(z)) % kinds.size()];
            GameObject* o =
                model(w, "building", b.mesh, {x, 0, z}, x > 0 ? 270.0f : 90.0f, &town->transform());
            box(*o, b.size, {0, b.size.y / 2, 0});
        }
}

// --- traffic

void addTraffic(World& w) {
    // The left and right flags must agree with the order of the lanes below: for a rider heading
    // toward -x the right-hand side is +z, so positions 3 and 4 (z = 2 and 6) run with the rider
    // and positions 1 and 2 run against.
    auto* s = w.create("CarSpawner")->addComponent<CarSpawner>();
    s->leftSameDirection = false;
    s->rightSameDirection = true;
    s->startSpawnWait = 1;
    s->minCarsPerWave = kMinCarsPerWave;
    s->maxCarsPerWave = kMaxCarsPerWave;
    s->minCarSpawnWait = kMinCarSpawnWait;
    s->maxCarSpawnWait = kMaxCarSpawnWait;
    s->carSpawnPos1 = {kTrafficAhead, kTrafficHeight, -6};
    s->carSpawnPos2 = {kTrafficAhead, kTrafficHeight, -2};
    s->carSpawnPos3 = {kTrafficAhead, kTrafficHeight, 2};
    s->carSpawnPos4 = {kTrafficAhead, kTrafficHeight, 6};
    s->cars = vehicleTemplates();
}

// A closed loop round a rectangle of streets, driving in its lane; corners are curves.
std::vector<PathNode> loop(std::initializer_list<Vec3> corners, float speed, std::size_t first) {
    // The ring of corners is kept in its order and only turned, so that the path begins at corner
    // "first". With first = 1 the corners 0, 1, 2, 3 come out as 1, 2, 3, 0. The caller must place
    // the mover on the leg that leads to that corner, or it sets off across the blocks.
    std::vector<Vec3> c(corners);
    std::vector<PathNode> out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        PathNode n;
        n.local = c[(first + i) % c.size()];
        n.speed = speed;
        n.curve = true;
        n.entry = n.exit = 7;
        out.push_back(n);
    }
    return out;
}

// Each car gets a path of its own, though the cars of a loop drive round the same rectangle. The
// nodes hang under a holder left at the origin, not under the car, so their positions read as
// world positions and don't travel with it.
void streetCars(World& w) {
    GameObject* paths = w.create("street car paths");
    struct Loop {
        float east, west, south, north;
        int cars;
    };
    // The lines lie inside the centres of the surrounding streets: 37 is the street at 40 less 3,
    // and 66.5 is the street at 64 plus 2.5. Neither loop crosses the railway at -310. The values
    // are written out by hand, so moving a street in layout.h means changing them too.
    const Loop loops[] = {{37, -257, 66.5f, 121.5f, 3}, {-363, -557, 66.5f, 121.5f, 2}};
    int paint = 0;
    for (const Loop& l : loops)
        for (int k = 0; k < l.cars; ++k) {
            // Cars of one loop start toward different corners and so on different legs. With more
            // than four cars in a loop, the fifth would start on top of the first.
            std::size_t first = std::size_t(k % 4);
            auto nodes = loop({{l.east, 0, l.south},
                               {l.west, 0, l.south},
                               {l.west, 0, l.north},
                               {l.east, 0, l.north}},
                              kStreetCarSpeed, first);
            // Start half-way along the leg before the first corner.
            Vec3 prev = nodes.back().local, next = nodes.front().local;
            // For the first car of the east loop the last node is (37, 121.5) and the first is
            // (37, 66.5), so it starts at z = 94 and is turned to face -z, toward its first
            // corner.
            GameObject* car = model(w, "street car", streetCarMesh(paint++), (prev + next) * 0.5f,
                                    0, nullptr, 1.2f);
            car->transform().setRotation(lookRotation(next - prev));
            car->layer = kObstacleLayer;
            kinematic(*car);
            box(*car, {1.9f, 1.5f, 4.4f}, {0, 0.75f, 0});
            GameObject* np = w.create("nodes", &paths->transform());
            addPath(*car, *np, nodes);
        }
}

// --- railway

struct Railway {
    // Plain pointers into the scene, which buildCityWorld copies into its result; nothing here
    // owns them.
    GameObject* train;
    CarPath* path;
    trainCAM* view;
    GameObject* camera;
};

// Only the group of lamps goes into the caller's list. The post and its collider stay outside it,
// so whatever is done to the warnings leaves the post standing.
GameObject* signal(World& w, Vec3 at, float yaw, std::vector<Ref<GameObject>>& lamps) {
    GameObject* post = model(w, "crossing signal", signalMesh(), at, yaw);
    box(*post, {0.3f, 3.6f, 0.3f}, {0, 1.8f, 0});
    GameObject* group = child(*post, "lamps");
    lamp(*group, "flare_image_red_blink", {0.2f, 2.4f, -0.45f}, {0.15f, 0.42f, 0.42f},
         pal::taillight);
    lamp(*group, "flare_image_red_blink_right", {0.2f, 2.4f, 0.45f}, {0.15f, 0.42f, 0.42f},
         pal::taillight, true);
    post->addComponent<blinkTrainCrossroads>();
    lamps.push_back(group);
    return post;
}

// The position is in world terms even under a parent, unlike in model. The box is a trigger: it
// reports what enters it and blocks nothing.
GameObject* volume(World& w, const char* name, Vec3 at, Vec3 size, Transform* parent = nullptr) {
    GameObject* v = w.create(name, parent);
    v->transform().setPosition(at);
    box(*v, size, {0, 0, 0}, true);
    return v;
}

Railway buildRailway(World& w) {
    Railway r{};
    // The train: a locomotive and three wagons as one mover, its pivot in the middle.
    GameObject* train = w.create("Train");
    train->tag = "train";
    train->transform().setPosition({kRailX, 0, kTrainFirst});
    // The train's front is toward +z. Counting one gap per wagon makes the last wagon end exactly
    // at -length / 2, which keeps the pivot in the middle and lets one centred box cover the whole
    // train.
    const float length = kLocoLength + 3 * (kWagonLength + kCarGap);
    float z = length / 2 - kLocoLength / 2;
    model(w, "locomotive", locomotiveMesh(), {0, 0, z}, 0, &train->transform(), 2.5f);
    // From the locomotive's centre to the first wagon's: half of one, the gap, half of the other.
    // After that, the step from wagon to wagon is a full wagon and a gap.
    z -= kLocoLength / 2 + kCarGap + kWagonLength / 2;
    for (int i = 0; i < 3; ++i, z -= kWagonLength + kCarGap)
        model(w, "wagon", wagonMesh(), {0, 0, z}, 0, &train->transform(), 2.5f);
    kinematic(*train);
    box(*train, {3.1f, 4.6f, length}, {0, 2.4f, 0});
    GameObject* overlap = child(*train, "train overlap");
    // The trigger is 0.25 wider than the solid box on each side and 2 longer at each end, so it
    // meets things before the train's body does.
    box(*overlap, {3.6f, 4, length + 4}, {0, 2, 0}, true);
    overlap->addComponent<trainOverlap>();
    auto* running = train->addComponent<AudioSource>();
    running->clip = audio::clip("train_running");
    running->loop = true;
    running->playOnAwake = true;
    running->setVolume(0.7f);
    // The horn has a source of its own, so that sounding it leaves the looping noise of the train
    // alone. Its clip is not set here but handed to the train view further down.
    GameObject* hornObj = child(*train, "horn");
    auto* horn = hornObj->addComponent<AudioSource>();
    horn->playOnAwake = false;

    GameObject* nodes = w.create("train path");
    r.path = addPath(*train, *nodes,
                     {{{kRailX, 0, kTrainFirst}, kTrainSpeed},
                      {{kRailX, 0, kTrainEnd}, kTrainSpeed},
                      {{kRailX, 0, -kTrainEnd}, kTrainSpeed}});
    // The nodes and the single speed carry the same constant and should change together. At 16 the
    // train's middle, starting at z = -216, reaches the avenue after 216 / 16 = 13.5 seconds.
    r.path->SingleSpeedForAllNodes = true;
    r.path->SingleSpeed = kTrainSpeed;

    // The train camera rides ahead of the locomotive and beside it, looking back along the
    // train: inside the clear strip by the rails and above the crossing signals, so no building
    // or post passes in front of it.
    const Vec3 camAt{-5.5f, 8, length / 2 + 18};
    GameObject* cam = child(*train, "CamTrain", camAt);
    // Both points are in the train's own space, hence the local rotation. The train's length
    // cancels out: the direction is (5.5, -5.5, -28) for a train of any length, aimed at a point
    // 10 behind the nose.
    cam->transform().setLocalRotation(lookRotation(Vec3{0, 2.5f, length / 2 - 10} - camAt));
    auto* lens = cam->addComponent<Camera>();
    lens->farClipPlane = 420;
    lens->fieldOfView = 55;
    // Starts off, so that it doesn't draw over the ride camera before the train view is wanted.
    cam->setActive(false);
    r.camera = cam;
    r.train = train;

    // The crossing with the avenue: signals, the warning group, the volumes, the train view.
    GameObject* crossing = w.create("level crossing");
    crossing->transform().setPosition({kRailX, 0, 0});
    // One watch serves the railway's crossings with the avenue and the streets at z = -64 and 64.
    // Its list ends up with seven entries: the lamps of six signals and the warning group. The
    // streets at -124 and 124 have no signals.
    auto* watch = crossing->addComponent<CrossingWatch>();
    watch->train = train;
    watch->warnDistance = 90;
    signal(w, {kRailX + 8, 0, 9.5f}, 0, watch->warnings);
    signal(w, {kRailX - 8, 0, -9.5f}, 180, watch->warnings);
    for (float streetZ : {-64.0f, 64.0f}) {
        signal(w, {kRailX + 7, 0, streetZ + 7.5f}, 0, watch->warnings);
        signal(w, {kRailX - 7, 0, streetZ - 7.5f}, 180, watch->warnings);
    }
    // The stoppers and the view trigger are children of this group, so the watch handles them as a
    // single entry. Each stopper covers just the half of the avenue that approaches from its side:
    // z from 0 to 8 east of the rails, z from -8 to 0 west of them.
    GameObject* warn = w.create("crossing warning");
    // Traffic coming up to the rails stops short of them while the train is near.
    volume(w, "CarStopperForTrain", {kRailX + 13, 1, 4}, {3, 2, 8}, &warn->transform());
    volume(w, "CarStopperForTrain", {kRailX - 13, 1, -4}, {3, 2, 8}, &warn->transform());
    GameObject* viewObj =
        volume(w, "train view trigger", {kRailX + 70, 1.5f, 0}, {4, 3, 16}, &warn->transform());
    // A second box on the same object lets one trainCAM answer to both approaches. The offset
    // counts from the object at x = -240, so this box stands at -380, 70 west of the rails as the
    // first is 70 east.
    box(*viewObj, {4, 3, 16}, {-140, 0, 0}, true);  // the west approach
    // The volume created next has no parent and is not in the list, so it stays in place whether
    // or not a warning is on.
    watch->warnings.push_back(warn);
    // Traffic placed onto the crossing itself goes.
    volume(w, "CarDestroyerForTrain", {kRailX, 1, 0}, {16, 2, 16});

    // Added last because it needs the camera, the path and both sound sources to exist already.
    auto* view = viewObj->addComponent<trainCAM>();
    view->CamTrain = cam;
    view->_carPathScript = r.path;
    view->trainHorn = horn;
    view->trainSoundGlobal = running;
    view->horn = audio::clip("train_horn");
    r.view = view;
    return r;
}

// --- tram

void buildTram(World& w) {
    // The tram is placed on its first node and turned to 270, toward -x, which is the way its path
    // sets off.
    GameObject* tram =
        model(w, "TramCity", tramMesh(), {kTramStops[0], 0, kTramZ}, 270, nullptr, 3);
    tram->tag = "tram";
    kinematic(*tram);
    box(*tram, {2.5f, 3, 18}, {0, 1.6f, 0});
    for (float x : kTramStops) {
        model(w, "tram shelter", shelterMesh(), {x, 0, kTramZ + 8.5f}, 180);
    }
    GameObject* nodes = w.create("tram path");
    auto stop = [](float x) { return PathNode{{x, 0, kTramZ}, kTramSpeed, true, true, kTramWait}; };
    // A node with no wait, put 14 past a stop in the direction of travel. One round visits x = 30,
    // 16, -120, -134, -250, -236, -120 and -106, so the middle stop is served once each way. The
    // tram turns back at -250 and never reaches the railway.
    auto pull = [](float x) { return PathNode{{x, 0, kTramZ}, kTramSpeed}; };
    // Westbound with its stops, then back east; every stop is left with a smooth start.
    addPath(*tram, *nodes,
            {stop(kTramStops[0]), pull(kTramStops[0] - 14), stop(kTramStops[1]),
             pull(kTramStops[1] - 14), stop(kTramStops[2]), pull(kTramStops[2] + 14),
             stop(kTramStops[1]), pull(kTramStops[1] + 14)});
}

// --- the police chase

GameObject* onlookers(World& w, const char* name, Vec3 at, int count) {
    GameObject* g = w.create(name);
    g->transform().setPosition(at);
    // These and the meshes below are static: they are made at the first call and shared by the
    // later groups, so a change to one of the meshes would show on each onlooker using it.
    static const Color coats[] = {
        {0.3f, 0.3f, 0.6f, 1}, {0.6f, 0.25f, 0.3f, 1}, {0.3f, 0.55f, 0.35f, 1}};
    // The figures stand 1.1 apart in two staggered lines. A group of four gets x offsets of -2,
    // -0.9, 0.2 and 1.3, and the step of 47 degrees turns neighbours different ways.
    for (int i = 0; i < count; ++i) {
        static MeshRef people[3] = {pedestrianMesh(coats[0]), pedestrianMesh(coats[1]),
                                    pedestrianMesh(coats[2])};
        model(w, "onlooker", people[i % 3],
              {float(i) * 1.1f - float(count) * 0.5f, 0, float(i % 2) * 0.8f}, float(i * 47 % 360),
              &g->transform());
    }
    return g;
}

void buildChase(World& w, GameObject* busted, CityWorld& out) {
    // The route runs inside the centres of the quarter's streets: x from -557 to -363 and z from
    // -121.5 to -66.5.
    const float e = kChaseEast - 3, wst = kChaseWest + 3, n = kChaseNorth - 2.5f,
                s = kChaseSouth + 2.5f;
    // Both cars ask for route(1), whose first node is the north-west corner. That fits their start
    // on the north side heading west; moving the start to another side needs another first corner.
    auto route = [&](std::size_t first) {
        return loop({{e, 0, n}, {wst, 0, n}, {wst, 0, s}, {e, 0, s}}, kChaseSpeed, first);
    };
    GameObject* set = w.create("policeChase");
    auto* chase = set->addComponent<policeChase>();

    // Both start on the north side heading west, the police a gap behind the bus.
    Vec3 busAt{e - 40 - kChaseGap, 0, n}, policeAt{e - 40, 0, n};
    // The bus starts at x = -429 and the police car at -403. Both drive at the same speed, so
    // neither gains on the other. The 26 is from centre to centre: less half a bus (5.5) and half
    // a car (2.3), it leaves 18.2 between them.
    GameObject* bus = model(w, "chase bus", busMesh(), busAt, 270, nullptr, 3);
    kinematic(*bus);
    box(*bus, {2.5f, 3.2f, 11}, {0, 1.6f, 0});
    addPath(*bus, *w.create("bus path"), route(1));
    GameObject* beacon = child(*bus, "chase beacon", {0, 9, 0});
    {
        // The half turn about x points the cones downward at the bus. The glowing cone sits 0.01
        // off the lit one, as faces in exactly the same place would flicker.
        MeshBuilder mb;
        lit(mb).cone(0.1f, 1.6f, 3, pal::amber, {{0, 0, 0}, {180, 0, 0}}, 6);
        glowing(mb).cone(0.1f, 1.6f, 3, pal::amber, {{0, 0.01f, 0}, {180, 0, 0}}, 6);
        addModel(*beacon, mb.build("chase beacon"), false, 0);
    }

    GameObject* police = w.create("chase police car");
    police->tag = "police";
    police->transform().setPositionAndRotation(policeAt, euler(0, 270, 0));
    MeshRenderer* body = addModel(*police, policeCarMesh(), false, 1.2f);
    kinematic(*police);
    box(*police, {1.9f, 1.6f, 4.6f}, {0, 0.8f, 0});
    addPath(*police, *w.create("police path"), route(1));
    auto* lights = police->addComponent<PoliceLights>();
    lights->Redlights.push_back(lamp(*police, "red light", {-0.4f, 1.72f, -0.1f},
                                     {0.5f, 0.18f, 0.45f}, pal::taillight, false));
    lights->Bluelights.push_back(lamp(*police, "blue light", {0.4f, 1.72f, -0.1f},
                                      {0.5f, 0.18f, 0.45f}, {0.15f, 0.35f, 1, 1}, false));
    // The siren's source gets no clip of its own; PoliceLights receives the source together with
    // the two clips.
    auto* siren = police->addComponent<AudioSource>();
    siren->loop = true;
    siren->setVolume(0.5f);
    lights->policeAudioSource = siren;
    lights->policeAudioClips = {audio::clip("siren1"), audio::clip("siren2")};
    GameObject* fx = child(*police, "fireExplosions", {0, 1.2f, 0});
    particles::configure(*fx->addComponent<ParticleSystem>(), "explosion");
    GameObject* fire = child(*fx, "fire", {0, 0.4f, 0});
    particles::configure(*fire->addComponent<ParticleSystem>(), "fire");
    // The fire is a child of the explosion, so switching on this one object brings both.
    fx->setActive(false);
    auto* bang = child(*police, "crash sound")->addComponent<AudioSource>();
    bang->playOnAwake = false;
    bang->clip = audio::clip("explosion");

    // The chase only holds references, so it is filled in after the cars, effects and sound exist.
    // The renderer goes with the burnt material so that the body's look can be changed without a
    // search for it.
    chase->rend = body;
    chase->carBodyMatDestroyed = burnt();
    chase->fireExplosions = fx;
    chase->audioSource = bang;
    chase->policeCar = police;
    chase->busCar = bus;
    chase->radarringOff = beacon;
    chase->people1 = onlookers(w, "people1", {kChaseEast + 8, 0, kChaseNorth - 10}, 4);
    chase->people2 = onlookers(w, "people2", {kChaseWest + 10, 0, kChaseNorth + 10}, 3);
    chase->people3 = onlookers(w, "people3", {kChaseEast + 9, 0, kChaseSouth + 12}, 3);
    GameObject* cheer = onlookers(w, "peopleChase", {-418, 0, kChaseNorth + 9}, 6);
    cheer->setActive(false);
    chase->peopleChase = cheer;

    // The barrels: a row in the north lane where the chase comes by, and two at each corner.
    std::vector<Vec3> spots{{-420, 0, -61}, {-421.2f, 0, -59.8f}, {-419, 0, -59.6f}};
    // Each pair stands outside the route's corner, 5 further along x and 4 along z: the north-east
    // pair is centred at (-358, -62.5). With the three in the lane this makes eleven barrels.
    for (Vec3 c : {Vec3{e + 5, 0, n + 4}, Vec3{wst - 5, 0, n + 4}, Vec3{wst - 5, 0, s - 4},
                   Vec3{e + 5, 0, s - 4}})
        for (float dx : {-0.6f, 0.6f}) spots.push_back(c + Vec3{dx, 0, 0});
    for (Vec3 p : spots) {
        // The small lift starts the barrel just clear of the ground; a body that begins inside
        // another collider gets pushed out with a jolt.
        GameObject* b = model(w, "barrel", barrelMesh(), p + Vec3{0, 0.02f, 0}, 0, nullptr, 0.6f);
        b->tag = "barrel";
        // Unlike the cars, the barrels are left to the physics, so they can be knocked about.
        auto* rb = b->addComponent<Rigidbody>();
        rb->setMass(40);
        box(*b, {0.9f, 1.1f, 0.9f}, {0, 0.55f, 0});
        auto* bo = b->addComponent<barrelObj>();
        bo->case_policeChase = true;
        bo->textBarrels = busted;
        out.barrels.push_back(b);
    }
    out.police = police;
    out.bus = bus;
}

// --- the pedestrian

GameObject* buildPedestrian(World& w) {
    // The walk runs from z = 57.5 to 70.5, half a unit beyond the kerbs of the street at 64 (58
    // and 70), so the waits are spent off the road. Those 13 units at 1.3 take about 10 seconds
    // each way.
    const float x = -110;
    GameObject* granny = model(w, "Granny", pedestrianMesh({0.55f, 0.35f, 0.6f, 1}), {x, 0, 57.5f},
                               0, nullptr, 0.5f);
    auto* rb = kinematic(*granny);
    rb->setMass(60);
    box(*granny, {0.7f, 1.8f, 0.7f}, {0, 0.9f, 0});
    auto* src = granny->addComponent<AudioSource>();
    src->playOnAwake = false;
    GameObject* fx = child(*granny, "fireExplosions", {0, 1, 0});
    particles::configure(*fx->addComponent<ParticleSystem>(), "explosion");
    fx->setActive(false);
    addPath(*granny, *w.create("granny path"),
            {{{x, 0, 57.5f}, kWalkSpeed, true, false, kKerbWait},
             {{x, 0, 70.5f}, kWalkSpeed, true, false, kKerbWait}});
    auto* g = granny->addComponent<grannyDestroy>();
    g->fireExplosions = fx;
    g->audioSource = src;
    g->clipExplo = audio::clip("crash");
    g->GrannyCarPath = granny;
    g->rigidGranny = rb;
    return granny;
}

// --- fire trucks and road works

void setLayer(GameObject& o, int layer) {
    // An object's layer is not passed on to its children, and a collider on a child would keep its
    // old one, so the whole tree is walked.
    o.layer = layer;
    for (Transform* c : o.transform().children()) setLayer(c->gameObject(), layer);
}

void buildWorks(World& w) {
    // The slots are positions in this list: 0 road repair, 1 barrier, 2 garbage, 3 fire truck.
    // Reordering the templates would silently swap what stands in the streets.
    const auto& props = roadsideTemplates();  // road repair, barrier, garbage, fire truck, ...
    struct Place {
        std::size_t slot;
        Vec3 at;
        float yaw;
    };
    const Place places[] = {
        {3, {-164, 0.02f, 30}, 90},  {3, {-464.5f, 0.02f, -30}, 270},
        {0, {-200, 0, 68}, 0},       {1, {-190, 0, 68.5f}, 0},
        {1, {-210, 0, 68.5f}, 0},    {0, {-560, 0, 40}, 90},
        {3, {-60, 0.02f, -100}, 90}, {2, {-64, 0, 20}, 0},
    };
    for (const Place& p : places) {
        // A slot the list doesn't have is left out, so a shorter list gives fewer props and no
        // read past its end.
        if (p.slot >= props.size()) continue;
        GameObject* o = w.instantiate(props[p.slot], p.at, euler(0, p.yaw, 0));
        // The layer is set on the new copy, so the shared template keeps its own.
        setLayer(*o, kObstacleLayer);
    }
}

GameObject* buildMapCamera(World& w) {
    GameObject* cam = w.create("Cam_Map");
    // The centre along x is (46 - 566) / 2 = -260. From 330 up, an angle of 60 degrees takes in
    // about 381 units of ground, enough for the city's 258 from south to north.
    cam->transform().setPositionAndRotation({(kEast + kWest) / 2, 330, 0}, euler(90, 0, 0));
    auto* lens = cam->addComponent<Camera>();
    lens->farClipPlane = 800;
    lens->fieldOfView = 60;
    // Looking straight down from up here, the ground fills the view: no sky to paint first.
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = pal::sandDark;
    cam->setActive(false);
    return cam;
}

}  // namespace

// Puts the whole scene together and gathers the pointers the rest of the scene needs. The railway
// hands back its own struct to be copied, while the chase writes straight into the result. The
// busted notice must exist before this is called, because the barrels are given it while being
// built.
CityWorld buildCityWorld(World& w, GameObject* busted) {
    // Traffic drives through the jump ramps' layer as on the Desert (there are none here).
    physics::ignoreLayerCollision(kTrafficLayer, kRampLayer);
    cityLook(w);
    buildGround(w);
    buildBlocks(w);
    addTraffic(w);
    streetCars(w);
    Railway rail = buildRailway(w);
    buildTram(w);
    CityWorld out;
    buildChase(w, busted, out);
    out.pedestrian = buildPedestrian(w);
    buildWorks(w);
    out.train = rail.train;
    out.trainPath = rail.path;
    out.trainView = rail.view;
    out.trainCamera = rail.camera;
    out.mapCamera = buildMapCamera(w);
    return out;
}

// The points are written out by hand and not derived from layout.h, so moving the avenue, the
// railway or the chase's quarter means revising them. Westward the bot keeps to z = 3 on the
// avenue and eastward to z = -3. From the last point (-257, 3) the round goes on to (-454, 3),
// over the rails again.
std::vector<Vec3> botRoute() {
    return {{40, 0, 3},  {-454, 0, 3}, {-457, 0, -61}, {-366, 0, -61}, {-363, 0, -3},
            {37, 0, -3}, {37, 0, 61},  {-257, 0, 61},  {-257, 0, 3}};
}

}  // namespace content::city
