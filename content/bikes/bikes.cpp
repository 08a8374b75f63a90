// Bike models and their tuning. Lengths in metres; the bike's origin is on its centre plane
// at axle height, forward +z.
#include "content/bikes/bikes.h"

#include <tuple>

#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/render.h"

namespace content {

using namespace ls;

namespace {

// Per-bike look and feel. The handling numbers are BikeSetting values; the rest is geometry.
struct Spec {
    const char* name;
    Color paint, trim, seat;
    float frontZ, rearZ;  // wheel positions along the bike
    float mass;
    float bikePower, shiftPower, stiffness, limitForward, wheelWeight;
    std::vector<float> gears;  // reverse, then five forward ratios
    float yawInertia;          // kg m^2
    bool police;
};

const Spec kSpecs[3] = {
    // The starter: a naked roadster, soft and forgiving.
    {"Motorbike2",
     {0.86f, 0.32f, 0.12f, 1},
     {0.15f, 0.15f, 0.16f, 1},
     {0.1f, 0.09f, 0.08f, 1},
     0.82f,
     -0.5f,
     800,
     110,
     140,
     1.5f,
     200,
     60,
     {-10, 8, 5.5f, 4, 2.9f, 2.1f},
     850,
     false},
    // The superbike: more power, more grip, higher top speed.
    {"SC_superbike_dontchangename",
     {0.1f, 0.35f, 0.85f, 1},
     {0.92f, 0.92f, 0.95f, 1},
     {0.08f, 0.08f, 0.1f, 1},
     0.86f,
     -0.48f,
     800,
     140,
     175,
     1.6f,
     240,
     50,
     {-10, 8.5f, 6, 4.3f, 3, 1.7f},
     750,
     false},
    // The police bike: heavy tourer, white and blue, with its light bar.
    {"Motorbike3",
     {0.94f, 0.94f, 0.96f, 1},
     {0.08f, 0.16f, 0.5f, 1},
     {0.1f, 0.1f, 0.12f, 1},
     0.9f,
     -0.55f,
     800,
     130,
     160,
     1.5f,
     220,
     60,
     {-10, 8, 5.5f, 4, 2.8f, 1.9f},
     950,
     true},
};

constexpr float kWheelRadius = 0.3f;
constexpr float kPoliceFlashSteps = 12;  // a whole pattern in one second
constexpr float kTravel = 0.2f;
const Color kTyre{0.06f, 0.06f, 0.07f, 1};
const Color kRim{0.62f, 0.63f, 0.66f, 1};
const Color kChrome{0.78f, 0.79f, 0.82f, 1};
const Color kEngine{0.25f, 0.25f, 0.27f, 1};

struct Meshes {
    MeshRef body, handlebar, wheel, brakeLight, redLight;
    MaterialRef paint, lamp;
};

MeshRef wheelMesh() {
    MeshBuilder b;
    Place side{{0, 0, 0}, {0, 0, 90}};
    b.cylinder(kWheelRadius, 0.13f, kTyre, side, 16);
    b.cylinder(0.2f, 0.14f, kRim, side, 12);
    b.cylinder(0.05f, 0.18f, kChrome, side, 8);
    return b.build("bike wheel");
}

// The body in the Body object's frame: origin under the rear axle on the road.
MeshRef bodyMesh(const Spec& s) {
    float wb = s.frontZ - s.rearZ;
    float y0 = kRideHeight;  // axle height above the Body origin
    MeshBuilder b;
    // Frame rails from the swing-arm pivot to the head tube.
    b.box({0.08f, 0.08f, wb * 0.62f}, s.trim, {{0, y0 + 0.28f, wb * 0.45f}, {-12, 0, 0}});
    b.box({0.34f, 0.05f, wb * 0.45f}, s.trim, {{0, y0 + 0.02f, wb * 0.2f}, {-8, 0, 0}});
    // Swing arm and front fork.
    b.box({0.22f, 0.06f, 0.5f}, kEngine, {{0, y0 + 0.03f, 0.22f}, {6, 0, 0}});
    b.box({0.06f, 0.62f, 0.06f}, kChrome, {{0.09f, y0 + 0.3f, wb - 0.1f}, {-22, 0, 0}});
    b.box({0.06f, 0.62f, 0.06f}, kChrome, {{-0.09f, y0 + 0.3f, wb - 0.1f}, {-22, 0, 0}});
    // Engine block and exhaust.
    b.box({0.3f, 0.3f, 0.42f}, kEngine, {{0, y0 + 0.12f, wb * 0.52f}});
    b.cylinder(0.05f, 0.7f, kChrome, {{0.19f, y0 + 0.05f, wb * 0.25f}, {82, 0, 0}});
    // Tank, seat and tail.
    b.box({0.34f, 0.22f, 0.46f}, s.paint, {{0, y0 + 0.5f, wb * 0.62f}, {-6, 0, 0}});
    b.box({0.28f, 0.08f, 0.56f}, s.seat, {{0, y0 + 0.46f, wb * 0.3f}});
    b.wedge({0.26f, 0.16f, 0.42f}, s.paint, {{0, y0 + 0.5f, 0.02f}});
    if (s.police) {
        // Touring fairing, panniers and the light bar's mast.
        b.box({0.56f, 0.42f, 0.22f}, s.paint, {{0, y0 + 0.52f, wb * 0.86f}, {-18, 0, 0}});
        b.box({0.18f, 0.3f, 0.42f}, s.trim, {{0.27f, y0 + 0.22f, 0.12f}});
        b.box({0.18f, 0.3f, 0.42f}, s.trim, {{-0.27f, y0 + 0.22f, 0.12f}});
        // Short posts on the panniers carry the rear lamps clear of the rider's back.
        for (float x : {-0.3f, 0.3f})
            b.box({0.03f, 0.22f, 0.03f}, kChrome, {{x, y0 + 0.47f, 0.1f}});
    } else {
        // A sport fairing with a little screen.
        b.box({0.4f, 0.36f, 0.2f}, s.paint, {{0, y0 + 0.46f, wb * 0.9f}, {-28, 0, 0}});
        b.box({0.3f, 0.14f, 0.03f}, {0.55f, 0.7f, 0.8f, 1},
              {{0, y0 + 0.68f, wb * 0.86f}, {-40, 0, 0}});
    }
    // Mudguards over both wheels.
    b.box({0.16f, 0.03f, 0.42f}, s.paint, {{0, y0 + 0.34f, wb}});
    b.box({0.16f, 0.03f, 0.36f}, s.trim, {{0, y0 + 0.34f, -0.05f}, {12, 0, 0}});
    return b.build(std::string(s.name) + " body");
}

MeshRef handlebarMesh(const Spec& s) {
    MeshBuilder b;
    b.cylinder(0.022f, 0.66f, kChrome, {{0, 0, 0}, {0, 0, 90}}, 8);
    b.box({0.07f, 0.05f, 0.12f}, kTyre, {{0.31f, 0, 0}});
    b.box({0.07f, 0.05f, 0.12f}, kTyre, {{-0.31f, 0, 0}});
    b.box({0.16f, 0.1f, 0.08f}, s.trim, {{0, 0.03f, 0.04f}});
    return b.build(std::string(s.name) + " handlebar");
}

const Meshes& meshesFor(int roster) {
    static Meshes made[3];
    Meshes& m = made[roster];
    if (!m.body) {
        const Spec& s = kSpecs[roster];
        m.body = bodyMesh(s);
        m.handlebar = handlebarMesh(s);
        m.wheel = wheelMesh();
        m.brakeLight = MeshBuilder().box({0.14f, 0.06f, 0.04f}, {1, 1, 1, 1}).build("brake light");
        m.redLight = MeshBuilder().box({0.17f, 0.13f, 0.15f}, {1, 1, 1, 1}).build("police light");
        m.paint = Material::make({1, 1, 1, 1});
        m.lamp = Material::make({1, 1, 1, 1}, "Unlit/Color");
    }
    return m;
}

MaterialRef lampMaterial(Color c) {
    static std::map<std::tuple<float, float, float>, MaterialRef> made;
    auto& m = made[{c.r, c.g, c.b}];
    if (!m) m = Material::make(c, "Unlit/Color");
    return m;
}

GameObject* child(GameObject& parent, const char* name, Vec3 localPos,
                  Vec3 localEuler = {0, 0, 0}) {
    GameObject* o = parent.world().create(name, &parent.transform());
    o->transform().setLocalPosition(localPos);
    o->transform().setLocalEulerAngles(localEuler);
    return o;
}

AudioSource* sound(GameObject& on, const char* clip, bool loop, float volume) {
    auto* a = on.addComponent<AudioSource>();
    a->clip = audio::clip(clip);
    a->loop = loop;
    a->playOnAwake = loop;
    a->setVolume(volume);
    return a;
}

// Wheel smoke: a smoke emitter the bike switches on while a tyre slides.
const TemplateRef& wheelSmoke() {
    static TemplateRef t = makeTemplate("WheelSmoke", [](GameObject& root) {
        auto* ps = root.addComponent<ParticleSystem>();
        particles::configure(*ps, "smoke");
        ps->emissionRate = 28;
        ps->startSize = 0.35f;
        ps->startLifetime = 1.6f;
        ps->emissionEnabled = false;
    });
    return t;
}

void build(GameObject& root, int roster) {
    const Spec& s = kSpecs[roster];
    const Meshes& mesh = meshesFor(roster);
    float wb = s.frontZ - s.rearZ;
    root.tag = "bike";

    auto* rb = root.addComponent<Rigidbody>(BodyDef{.mass = s.mass, .angularDrag = 10});
    // Yaw inertia of a bike with its rider, scaled to the body's mass: enough that full lock
    // at speed carves a turn with a little drift instead of spinning the bike round.
    rb->setInertiaTensor({900, s.yawInertia, 300});

    GameObject* chassis = child(root, "Chassis", {0, 0, 0});
    chassis->tag = "bike";
    chassis->addComponent<BoxCollider>(BoxDef{.center = {0, 0.38f, (s.frontZ + s.rearZ) * 0.5f},
                                              .size = {0.44f, 0.62f, wb * 0.95f}});

    // The leaning model: its origin is where the rear tyre meets the road.
    GameObject* body = child(root, "Body", {0, -kRideHeight, s.rearZ});
    addMeshRenderer(*body, mesh.body, mesh.paint)->blobShadow = 0.9f;

    GameObject* handlebar =
        child(*body, "Handlebar", {0, kRideHeight + 0.72f, wb * 0.86f}, {-22, 0, 0});
    addMeshRenderer(*handlebar, mesh.handlebar, mesh.paint);
    child(*handlebar, "GripLeft", {-0.31f, 0, 0});
    child(*handlebar, "GripRight", {0.31f, 0, 0});
    child(*body, "PegLeft", {-0.2f, kRideHeight - 0.02f, wb * 0.36f});
    child(*body, "PegRight", {0.2f, kRideHeight - 0.02f, wb * 0.36f});
    child(*body, "Seat", {0, kRideHeight + 0.5f, wb * 0.3f});
    child(*body, "EventPoint", {0, kRideHeight + 0.35f, wb + kWheelRadius + 0.1f});

    GameObject* light = child(*body, "BrakeLight", {0, kRideHeight + 0.5f, -0.2f});
    addMeshRenderer(*light, mesh.brakeLight, lampMaterial({1, 0.08f, 0.05f, 1}));
    light->setActive(false);

    GameObject* axles[2];
    GameObject* wheels[2];
    const char* axleNames[2] = {"AxleFront", "AxleBack"};
    const char* wheelNames[2] = {"WheelFront", "WheelBack"};
    for (int i = 0; i < 2; ++i) {
        axles[i] = child(*body, axleNames[i], {0, kRideHeight, i == 0 ? wb : 0.0f});
        wheels[i] = child(*axles[i], wheelNames[i], {0, 0, 0});
        wheels[i]->tag = "bike";
        addMeshRenderer(*wheels[i], mesh.wheel, mesh.paint);
        // Solid only while the rider is off: the ray-cast wheels carry the bike otherwise.
        auto* sc = wheels[i]->addComponent<SphereCollider>();
        sc->setRadius(kWheelRadius);
        sc->setEnabled(false);
    }

    GameObject* exhausts[2] = {
        child(*body, "ExhaustLeft", {-0.19f, kRideHeight + 0.08f, -0.15f}, {-100, 0, 0}),
        child(*body, "ExhaustRight", {0.19f, kRideHeight + 0.08f, -0.15f}, {-100, 0, 0})};
    ParticleSystem* flames[2];
    for (int i = 0; i < 2; ++i) {
        flames[i] = exhausts[i]->addComponent<ParticleSystem>();
        particles::configure(*flames[i], "fire");
        flames[i]->emissionRate = 0;
        flames[i]->startSize = 0.25f;
        flames[i]->shapeRadius = 0.04f;
        flames[i]->startSpeed = 2.5f;
    }

    GameObject* red = nullptr;
    GameObject* blue = nullptr;
    if (s.police) {
        // Red on the left, blue on the right: a lamp on each pannier post, seen from behind,
        // and one each side of the fairing, seen from the saddle.
        red = child(*body, "PoliceRed", {0, 0, 0});
        blue = child(*body, "PoliceBlue", {0, 0, 0});
        for (auto [parent, x, c] : {std::tuple{red, -1.0f, Color{1, 0.05f, 0.05f, 1}},
                                    std::tuple{blue, 1.0f, Color{0.1f, 0.25f, 1, 1}}}) {
            for (Vec3 at : {Vec3{0.3f * x, kRideHeight + 0.64f, 0.1f},
                            Vec3{0.2f * x, kRideHeight + 0.8f, wb * 0.84f}}) {
                GameObject* lamp = child(*parent, "lamp", at);
                addMeshRenderer(*lamp, mesh.redLight, lampMaterial(c));
            }
        }
    }

    // The cockpit: just in front of the rider's helmet, looking over the bars and the rider's
    // hands on the grips to the road.
    GameObject* view1 = child(root, "CameraView1", {0, 1.0f, s.frontZ - 0.72f}, {10, 0, 0});
    GameObject* view2 = child(root, "CameraView2", {1.6f, 0.7f, s.frontZ + 1.4f}, {8, 230, 0});

    GameObject* sounds = child(root, "Sounds", {0, 0, 0});
    auto* bc = root.addComponent<BikeControl>();
    bc->bikeSounds.IdleEngine = sound(*sounds, "engine_low", true, 1);
    bc->bikeSounds.LowEngine = sound(*sounds, "engine_mid", true, 0.5f);
    bc->bikeSounds.HighEngine = sound(*sounds, "engine_high", true, 0);
    bc->bikeSounds.lowCrash = sound(*sounds, "crash_low", false, 1);
    bc->bikeSounds.nitro = sound(*sounds, "nitro", false, 0);
    bc->bikeSounds.switchGear = sound(*sounds, "gear", false, 0.7f);
    if (s.police) {
        // Dark and silent until the rider switches them on (the button or E).
        auto* lights = root.addComponent<PoliceLights>();
        lights->activeLight = false;
        lights->time = kPoliceFlashSteps;
        lights->Redlights = {red};
        lights->Bluelights = {blue};
        lights->policeAudioSource = sound(*sounds, "siren1", true, 0.6f);
        lights->policeAudioSource->playOnAwake = false;
        lights->policeAudioClips = {audio::clip("siren1"), audio::clip("siren2")};
        red->setActive(false);
        blue->setActive(false);
    }

    bc->bikeWheels.wheels = {wheels[0], wheels[1], axles[0], axles[1]};
    bc->bikeWheels.setting.Radius = kWheelRadius;
    bc->bikeWheels.setting.Weight = s.wheelWeight;
    bc->bikeWheels.setting.Distance = kTravel;
    bc->bikeLights.BrakeLights = {light};
    bc->bikeParticles.brakeParticlePrefab = wheelSmoke();
    bc->bikeParticles.shiftParticle1 = flames[0];
    bc->bikeParticles.shiftParticle2 = flames[1];

    BikeSetting& set = bc->bikeSetting;
    HitGround street;
    street.tag = "street";
    street.grounded = false;  // smoke on asphalt only when sliding
    street.brakeSound = audio::clip("skid");
    street.brakeColor = {0.85f, 0.85f, 0.85f, 0.6f};
    HitGround sand;
    sand.tag = "sand";
    sand.grounded = true;  // dust whenever the wheels roll on it
    sand.brakeSound = audio::clip("skid");
    sand.brakeColor = {0.8f, 0.68f, 0.5f, 0.6f};
    set.hitGround = {street, sand};
    set.cameraSwitchView = {view1, view2};
    set.MainBody = body;
    set.bikeSteer = handlebar;
    set.bikePower = s.bikePower;
    set.shiftPower = s.shiftPower;
    set.stiffness = s.stiffness;
    set.LimitForwardSpeed = s.limitForward;
    set.gears = s.gears;
}

}  // namespace

const char* bikeObjectName(int roster) {
    return kSpecs[roster >= 0 && roster < 3 ? roster : 0].name;
}

GameObject* spawnBike(World& world, int roster, Vec3 position, Quat rotation) {
    if (roster < 0 || roster > 2) roster = kStarterBike;
    world.beginBuild();
    GameObject* root = world.create(kSpecs[roster].name);
    root->transform().setPositionAndRotation(position, rotation);
    build(*root, roster);
    world.endBuild();
    return root;
}

}  // namespace content
