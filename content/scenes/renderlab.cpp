// "RenderLab": a small scene to look at the renderer in a window: a stretch of desert highway
// with sand, sky and haze, a few buildings and cars, smoke and fire over a wreck, sparks, and a
// floating sign drawn as a world quad. With --bench it carries the benchmark load instead:
// 300 static boxes and 40 vehicles driving the lanes.
#include "content/scenes/renderlab.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/textures/procedural.h"
#include "platform/app.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace content {
namespace {

using namespace ls;

constexpr int kBuildIndex = 100;  // outside the game's scene list
constexpr float kRoadWidth = 16;
// Lane centres on a road 16 wide and centred on z = 0, so each lane is 4 wide and the road's edges
// lie at z = -8 and 8. In the bench load the sign also sets the direction: negative lanes drive
// toward -x, the others toward +x.
constexpr float kLanes[4] = {-6, -2, 2, 6};
constexpr int kBenchBoxes = 300;
constexpr int kBenchVehicles = 40;

// Warm desert palette.
constexpr Color kSand{0.86f, 0.72f, 0.52f, 1};
constexpr Color kAdobe{0.83f, 0.62f, 0.45f, 1};
constexpr Color kTerracotta{0.7f, 0.38f, 0.26f, 1};
constexpr Color kDust{0.9f, 0.82f, 0.7f, 1};
constexpr Color kTyre{0.12f, 0.11f, 0.11f, 1};
constexpr Color kGlass{0.25f, 0.32f, 0.38f, 1};

// The car is built on the first call and shared by every later one. Its origin is on the ground
// between the wheels (radius 0.38, centre 0.38 up) and its nose points to +z, so yaw 270 faces it
// toward -x.
MeshRef carMesh() {
    static MeshRef m = [] {
        MeshBuilder b;
        Color white{1, 1, 1, 1};  // the body takes its colour from the material
        b.box({1.9f, 0.7f, 4.2f}, white, {{0, 0.65f, 0}});
        b.box({1.7f, 0.6f, 2.2f}, white, {{0, 1.3f, -0.2f}});
        b.box({1.72f, 0.45f, 0.05f}, kGlass, {{0, 1.3f, 0.92f}, {-20, 0, 0}});
        b.box({1.72f, 0.45f, 0.05f}, kGlass, {{0, 1.3f, -1.32f}, {20, 0, 0}});
        for (float x : {-0.95f, 0.95f})
            for (float z : {-1.35f, 1.35f})
                b.cylinder(0.38f, 0.3f, kTyre, {{x, 0.38f, z}, {0, 0, 90}}, 8);
        // The body ends at z = 2.1; centring the lamps at 2.11 makes them stand out 0.035 from it
        // instead of lying level with its face.
        b.box({0.3f, 0.12f, 0.05f}, {1, 0.95f, 0.7f, 1}, {{-0.6f, 0.75f, 2.11f}});
        b.box({0.3f, 0.12f, 0.05f}, {1, 0.95f, 0.7f, 1}, {{0.6f, 0.75f, 2.11f}});
        // The far mesh repeats the body and cabin boxes exactly, so change both meshes together or
        // the car's outline will jump at the switch. Its dark band is 2.0 wide against the body's
        // 1.9, which keeps it visible at the sides.
        MeshRef car = b.build("lab_car");
        // From a distance: body, cabin and a dark band for the wheels.
        car->far = MeshBuilder()
                       .box({1.9f, 0.7f, 4.2f}, white, {{0, 0.65f, 0}})
                       .box({1.7f, 0.6f, 2.2f}, white, {{0, 1.3f, -0.2f}})
                       .box({2.0f, 0.5f, 3.4f}, kTyre, {{0, 0.3f, 0}})
                       .build("lab_car far");
        car->farPixels = 24;
        return car;
    }();
    return m;
}

// The origin is at ground level. Parts overlap slightly to leave no gaps: the walls end at 8, the
// roof slab starts at 7.95 and ends at 8.45, and the rooftop box starts at 8.4.
MeshRef buildingMesh() {
    static MeshRef m = [] {
        MeshBuilder b;
        b.box({10, 8, 12}, kAdobe, {{0, 4, 0}});
        b.box({10.6f, 0.5f, 12.6f}, kTerracotta, {{0, 8.2f, 0}});
        b.box({3, 3, 3}, kAdobe, {{2, 9.9f, -2}});
        b.box({1.6f, 2.6f, 0.2f}, kTerracotta, {{0, 1.3f, 6.05f}});
        b.wedge({4, 1.2f, 3}, kSand, {{0, 0.6f, 8.5f}, {0, 180, 0}});
        return b.build("lab_building");
    }();
    return m;
}

// Edges of length 1 around the origin make an object's scale its size in units. White vertices
// leave the colour to the material.
MeshRef unitBox() {
    static MeshRef m = MeshBuilder().box({1, 1, 1}, {1, 1, 1, 1}).build("lab_box");
    return m;
}

// Drives a vehicle along its lane and wraps it back to the start (the bench's moving load).
class LabDriver : public Behaviour {
public:
    // Units a second toward -x; a negative speed drives toward +x.
    float speed = 12;
    float fromX = 20, toX = -400;
    void Update() override {
        Vec3 p = transform().position();
        p.x -= speed * Time::deltaTime();
        // A car leaving either end restarts at exactly the other: at speed 14, a step from -399.9
        // to -400.18 puts it at 20. The strict comparisons matter, since a car just placed on one
        // limit must not trip the second test and be sent back.
        if (p.x < toX) p.x = fromX;
        if (p.x > fromX) p.x = toX;
        transform().setPosition(p);
    }
};

// Re-lights a one-shot effect now and then, and floats a sign over the road.
class LabShow : public Behaviour {
public:
    Ref<GameObject> sparks;
    TextureRef sign;
    float timer = 0;
    void Update() override {
        timer += Time::deltaTime();
        // The timer restarts only when the sparks exist, so at most one burst starts per 1.5
        // seconds.
        if (timer > 1.5f && sparks) {
            timer = 0;
            if (auto* ps = sparks->getComponent<ParticleSystem>()) ps->play();
        }
    }
    void LateUpdate() override {
        if (!sign) return;
        // Applied right to left: scale to 8 by 2 (the 4:1 shape of the 64 by 16 texture), turn to
        // face along the road, then move into place. Another order would stretch or swing the
        // offset too.
        Mat4 m = glm::translate(Mat4(1.0f), Vec3{-30, 6.5f, 0}) * glm::mat4_cast(euler(0, 270, 0)) *
                 glm::scale(Mat4(1.0f), Vec3{8, 2, 1});
        render::drawWorldQuad(m, {0, 0, 1, 1}, sign->id(), {1, 1, 1, 0.95f});
    }
};

TextureRef signTexture() {
    // A green road sign with a white border and two white bars for "text".
    const int w = 64, h = 16;
    std::vector<std::uint8_t> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            bool bar =
                (y >= 5 && y < 7 && x >= 8 && x < 50) || (y >= 9 && y < 11 && x >= 8 && x < 36);
            Color c = border || bar ? Color{0.95f, 0.95f, 0.92f, 1} : Color{0.1f, 0.42f, 0.24f, 1};
            // Rows are stored one after another, four bytes a pixel: x = 3, y = 2 starts at byte
            // (2 * 64 + 3) * 4 = 524.
            auto* p = &px[(y * w + x) * 4];
            p[0] = std::uint8_t(c.r * 255), p[1] = std::uint8_t(c.g * 255),
            p[2] = std::uint8_t(c.b * 255), p[3] = 255;
        }
    return std::make_shared<Texture>("lab_sign", w, h, 4, px.data(),
                                     render::TextureParams{false, false, false});
}

GameObject* addCar(World& w, Vec3 pos, float yaw, const MaterialRef& body) {
    GameObject* car = w.create("LabCar");
    car->transform().setPosition(pos);
    car->transform().setEulerAngles({0, yaw, 0});
    auto* r = addMeshRenderer(*car, carMesh(), body);
    r->blobShadow = 2.2f;
    return car;
}

void buildGround(World& w) {
    GameObject* ground = w.create("Ground");
    auto sandTex = textures::noise(kSand, 0.06f, 64);
    auto sand = Material::make({1, 1, 1, 1});
    sand->mainTexture = sandTex;
    addMeshRenderer(
        *ground,
        MeshBuilder().plane({2400, 2400}, {1, 1, 1, 1}, {}, {300, 300}).build("lab_ground"), sand);
    // Lies 0.02 below the road so that the two flat surfaces don't flicker through each other.
    // Centred on x = -600, it runs from 600 to -1800, past the camera's far plane.
    ground->transform().setPosition({-600, -0.02f, 0});

    GameObject* road = w.create("Road");
    auto roadTex = textures::road({{0.02f, 0.02f, false},
                                   {0.25f, 0.012f, true},
                                   {0.5f, 0.015f, false},
                                   {0.75f, 0.012f, true},
                                   {0.98f, 0.02f, false}});
    auto asphalt = Material::make({1, 1, 1, 1});
    asphalt->name = "road";
    asphalt->mainTexture = roadTex;
    // The road runs along x: the plane's local x (across) is world z, its local z world x.
    addMeshRenderer(*road,
                    MeshBuilder()
                        .plane({kRoadWidth, 2400}, {1, 1, 1, 1}, {{0, 0, 0}, {0, 90, 0}}, {1, 300})
                        .build("lab_road"),
                    asphalt);
    road->transform().setPosition({-600, 0, 0});

    auto kerb = Material::make(kDust);
    MeshBuilder kb;
    // Each kerb is 0.8 wide and centred 0.4 outside the road, so it covers 8.0 to 8.8 on its side
    // and meets the asphalt without overlapping it.
    for (float z : {-kRoadWidth / 2 - 0.4f, kRoadWidth / 2 + 0.4f})
        kb.box({2400, 0.25f, 0.8f}, {1, 1, 1, 1}, {{0, 0.12f, z}});
    GameObject* kerbs = w.create("Kerbs");
    addMeshRenderer(*kerbs, kb.build("lab_kerbs"), kerb);
    kerbs->transform().setPosition({-600, 0, 0});
}

void buildLook(World& w) {
    // The settings are shared by all scenes, so this clears what an earlier one left; it has to
    // come before the fog distances below.
    RenderSettings::reset();
    RenderSettings::fogStartDistance = 40;
    RenderSettings::fogEndDistance = 380;
    GameObject* sun = w.create("Sun");
    auto* light = sun->addComponent<Light>();
    light->intensity = 0.85f;
    sun->transform().setEulerAngles({42, 235, 0});

    GameObject* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition({14, 3.2f, 3.5f});
    // Yaw 270 would look straight down the road toward -x. At 268 the view drifts toward the
    // centre line, about 3.5 units over 100.
    cam->transform().setEulerAngles({8, 268, 0});
    auto* c = cam->addComponent<Camera>();
    c->fieldOfView = 60;
    c->farClipPlane = 1000;
}

void buildShow(World& w) {
    std::vector<MaterialRef> bodies = {Material::make({0.75f, 0.16f, 0.12f, 1}),
                                       Material::make({0.2f, 0.38f, 0.62f, 1}),
                                       Material::make({0.92f, 0.86f, 0.7f, 1})};
    addCar(w, {-14, 0, kLanes[1]}, 270, bodies[0]);
    addCar(w, {-26, 0, kLanes[2]}, 90, bodies[1]);
    addCar(w, {-48, 0, kLanes[0]}, 270, bodies[2]);
    GameObject* wreck =
        addCar(w, {-38, 0, kLanes[3]}, 80, Material::make({0.15f, 0.13f, 0.12f, 1}));
    // addCar takes only a yaw, so the roll is added here. The call replaces all three angles,
    // which is why 80 is repeated.
    wreck->transform().setEulerAngles({0, 80, 12});

    for (int i = 0; i < 6; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject* b = w.create("LabBuilding");
            b->transform().setPosition({-30.0f - i * 45.0f, 0, side * 22.0f});
            b->transform().setEulerAngles({0, side > 0 ? 0.0f : 180.0f, 0});
            // White keeps the colours painted into the mesh's vertices as they are.
            addMeshRenderer(*b, buildingMesh(), Material::make({1, 1, 1, 1}));
        }
    }
    auto crate = Material::make({0.62f, 0.45f, 0.28f, 1});
    for (int i = 0; i < 5; ++i) {
        GameObject* box = w.create("LabBox");
        box->transform().setPosition({-6.0f - i * 3.0f, 0.6f + (i % 2) * 0.3f, -10.5f - (i % 3)});
        box->transform().setLocalScale(Vec3{1.2f + 0.3f * (i % 2)});
        box->transform().setEulerAngles({0, i * 17.0f, 0});
        addMeshRenderer(*box, unitBox(), crate)->blobShadow = 1.1f;
    }

    // Fire and smoke are placed by position, not attached to the wreck: if it moves, change their
    // x and lane as well.
    GameObject* fire = w.instantiate(particles::effect("fire"), {-38, 1.2f, kLanes[3]}, kIdentity);
    GameObject* smoke =
        w.instantiate(particles::effect("smoke"), {-38, 2.2f, kLanes[3]}, kIdentity);
    (void)fire;
    (void)smoke;
    GameObject* sparks =
        w.instantiate(particles::effect("sparks"), {-9, 0.3f, kLanes[1]}, kIdentity);
    GameObject* director = w.create("LabShow");
    auto* show = director->addComponent<LabShow>();
    show->sparks = sparks;
    show->sign = signTexture();

    w.create("SkidMarks")->addComponent<SkidMarks>();
}

// Positions, sizes and colours come from the index alone, without random numbers, so each run
// starts with the same load.
void buildBenchLoad(World& w, bool solidBoxes) {
    std::vector<MaterialRef> boxMats = {Material::make(kAdobe), Material::make(kTerracotta),
                                        Material::make(kDust),
                                        Material::make({0.55f, 0.5f, 0.45f, 1})};
    for (int i = 0; i < kBenchBoxes; ++i) {
        GameObject* b = w.create("BenchBox");
        float side = i % 2 ? 1.0f : -1.0f;
        // Integer division gives both boxes of a pair the same x, one on each side: 150 rows, from
        // 10 down to -377.4.
        float x = 10.0f - float(i / 2) * 2.6f;
        // Between 11 and 23 from the centre line. The widest box (3.1) reaches at most 2.2 from
        // its middle at any yaw, so none touches the kerb ending at 8.8.
        float z = side * (11.0f + float((i * 7) % 13));
        float s = 1.0f + float((i * 5) % 7) * 0.35f;
        b->transform().setPosition({x, s * 0.5f, z});
        b->transform().setLocalScale({s, s * (1.0f + float(i % 3)), s});
        b->transform().setEulerAngles({0, float((i * 37) % 90), 0});
        addMeshRenderer(*b, unitBox(), boxMats[std::size_t(i) % boxMats.size()]);
        if (solidBoxes) b->addComponent<BoxCollider>();  // static: the transform's scale sizes it
    }
    std::vector<MaterialRef> bodies = {
        Material::make({0.75f, 0.16f, 0.12f, 1}), Material::make({0.2f, 0.38f, 0.62f, 1}),
        Material::make({0.92f, 0.86f, 0.7f, 1}), Material::make({0.3f, 0.3f, 0.32f, 1})};
    for (int i = 0; i < kBenchVehicles; ++i) {
        float lane = kLanes[i % 4];
        bool ahead = lane < 0;  // the left half drives away from the camera
        // Rows of four are 38 apart, with 9 between neighbouring lanes: the last car starts at 5 -
        // 342 - 27 = -364, inside LabDriver's range of 20 to -400.
        float x = 5.0f - float(i / 4) * 38.0f - float(i % 4) * 9.0f;
        GameObject* car =
            addCar(w, {x, 0, lane}, ahead ? 270.0f : 90.0f, bodies[std::size_t(i) % bodies.size()]);
        auto* d = car->addComponent<LabDriver>();
        // The sign must agree with the yaw above, or cars would drive backwards. One speed per
        // direction keeps cars in a lane from catching each other.
        d->speed = ahead ? 14.0f : -16.0f;
    }
}

void buildRenderLab(World& w) {
    buildLook(w);
    buildGround(w);
    if (app::config().bench)
        buildBenchLoad(w, false);
    else
        buildShow(w);
}

app::SceneRegistration gRenderLab("RenderLab", kBuildIndex, buildRenderLab);

}  // namespace

// Brings only boxes and vehicles: the caller supplies ground, light and camera, with its road
// along x and about 16 wide around z = 0. solidBoxes gives colliders to the boxes, not to the
// vehicles.
void addBenchLoad(World& w, bool solidBoxes) {
    buildBenchLoad(w, solidBoxes);
}

}  // namespace content
