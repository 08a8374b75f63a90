#include "content/scenes/bikelab.h"

#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/DesktopControls.h"
#include "content/bikes/bikes.h"
#include "content/ride_camera.h"
#include "content/rider/mount.h"
#include "content/scenes/renderlab.h"
#include "content/textures/procedural.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Keys.h"

namespace content {

using namespace ls;

namespace {

BikeLabFigures gFigures;

constexpr float kRoadLength = 12000;  // from x = +1000 back to -11000: a 30 s ride fits
constexpr float kRoadWidth = 16;

// Rides the bike by script when headless or a bot; otherwise the ride camera's controls do.
class BikeLabDriver : public Behaviour {
public:
    Ref<BikeControl> bike;
    bool scripted = false;

    void Start() override {
        gFigures = {};
        gFigures.scripted = scripted;
    }

    void FixedUpdate() override {
        BikeControl* b = bike.get();
        if (!b) return;
        float t = static_cast<float>(steps_) * Time::fixedDeltaTime();
        ++steps_;
        if (scripted) {
            b->accelFwd = t < kBikeLabThrottleSeconds ? 1.0f : 0.0f;
            b->accelBack = 0;
            if (t >= kBikeLabThrottleSeconds && t <= kBikeLabThrottleSeconds + kBikeLabCoastSeconds)
                gFigures.coastSpeed = b->speed;
        }
        gFigures.topSpeed = std::max(gFigures.topSpeed, b->speed);
        if (gFigures.timeTo100 < 0 && b->speed >= 100) gFigures.timeTo100 = t;
        if (b->currentGear != lastGear_) {
            if (lastGear_ >= 0) ++gFigures.gearChanges;
            lastGear_ = b->currentGear;
        }
    }

private:
    std::uint64_t steps_ = 0;
    int lastGear_ = -1;
};

// The road and the sand are one collider each, drawn in pieces so each can be culled.
void buildRoad(World& world) {
    constexpr float kPiece = 200;
    constexpr float kSandWidth = 400;
    GameObject* road = world.create("road");
    road->tag = "street";
    road->transform().setPosition({1000 - kRoadLength / 2, -0.5f, 0});
    road->addComponent<BoxCollider>()->size = {kRoadLength, 1, kRoadWidth};
    GameObject* sand = world.create("sand");
    sand->tag = "sand";
    sand->transform().setPosition({1000 - kRoadLength / 2, -0.52f, 0});
    sand->addComponent<BoxCollider>()->size = {kRoadLength, 1, kSandWidth};

    static MeshRef roadMesh = MeshBuilder()
                                  .plane({kRoadWidth, kPiece}, {1, 1, 1, 1}, {}, {1, kPiece / 16})
                                  .build("lab road");
    // Sand either side of the road, reaching half a unit under its edges, and none beneath it:
    // on a software rasteriser a pixel hidden by the depth test costs nearly what a drawn one
    // does, and the road covers a third of the chase camera's view.
    static MeshRef sandMesh = [] {
        const float inner = kRoadWidth / 2 - 0.5f, width = kSandWidth / 2 - inner;
        MeshBuilder mb;
        for (float side : {-1.0f, 1.0f})
            mb.plane({kPiece, width}, {1, 1, 1, 1}, {{0, 0, side * (inner + width / 2)}},
                     {kPiece / 8, 50 * width / kSandWidth});
        return mb.build("lab sand");
    }();
    // Across the road (u from 0 to 1): centre and lane dashes, solid edges.
    static const std::vector<textures::LaneLine> lines = {{0.5f, 0.01f, true},
                                                          {0.25f, 0.008f, true},
                                                          {0.75f, 0.008f, true},
                                                          {0.02f, 0.01f, false},
                                                          {0.98f, 0.01f, false}};
    static MaterialRef asphalt = [] {
        auto m = Material::make({1, 1, 1, 1});
        m->mainTexture = textures::road(lines);
        return m;
    }();
    static MaterialRef sandMat = [] {
        auto m = Material::make({1, 1, 1, 1});
        m->mainTexture = textures::noise({0.82f, 0.7f, 0.5f, 1}, 0.12f);
        return m;
    }();
    // Below top quality the road is flat colour with its lines as geometry, and the sand flat
    // colour: texture reads are what a software rasteriser pays most for.
    bool textured = QualitySettings::level() >= 2;
    static MeshRef flatRoadMesh = [] {
        MeshBuilder mb;
        mb.plane({kRoadWidth, kPiece}, {0.3f, 0.3f, 0.31f, 1});
        for (const auto& l : lines) {
            float x0 = (l.u - 0.5f - l.width / 2) * kRoadWidth,
                  x1 = (l.u - 0.5f + l.width / 2) * kRoadWidth;
            for (float z = -kPiece / 2; z < kPiece / 2; z += l.dashed ? 16 : kPiece)
                mb.quad({x0, 0.01f, z}, {x0, 0.01f, z + (l.dashed ? 8 : kPiece)},
                        {x1, 0.01f, z + (l.dashed ? 8 : kPiece)}, {x1, 0.01f, z},
                        {0.93f, 0.92f, 0.88f, 1});
        }
        return mb.build("lab road, flat");
    }();
    static MaterialRef flatRoad = Material::make({1, 1, 1, 1});
    static MaterialRef flatSand = Material::make({0.82f, 0.7f, 0.5f, 1});
    static MeshRef post =
        MeshBuilder().box({0.3f, 1.6f, 0.3f}, {0.9f, 0.9f, 0.9f, 1}).build("lab post");
    static MaterialRef postMat = Material::make({1, 1, 1, 1});
    // The road texture's u runs across the road: turn its pieces so their x lies along z.
    Quat across = euler(0, 90, 0);
    for (float x = 1000 - kPiece / 2; x > 1000 - kRoadLength; x -= kPiece) {
        GameObject* r = world.create("road piece", &road->transform());
        r->transform().setPositionAndRotation({x, 0.0f, 0}, across);
        addMeshRenderer(*r, textured ? roadMesh : flatRoadMesh, textured ? asphalt : flatRoad);
        GameObject* g = world.create("sand piece", &sand->transform());
        g->transform().setPositionAndRotation({x, -0.02f, 0}, kIdentity);
        addMeshRenderer(*g, sandMesh, textured ? sandMat : flatSand);
    }
    // Posts every 50 m on both sides.
    for (float x = 1000; x > 1000 - kRoadLength; x -= 50)
        for (float z : {-kRoadWidth / 2 - 1, kRoadWidth / 2 + 1}) {
            GameObject* p = world.create("post");
            p->transform().setPosition({x, 0.8f, z});
            addMeshRenderer(*p, post, postMat);
        }
}

void buildBikeLab(World& world) {
    world.create("SkidMarks")->addComponent<SkidMarks>();  // draws the wheels' marks
    buildRoad(world);
    int roster = SettingsStore::getInt(keys::selectedCar);
    GameObject* bikeObj = spawnBike(world, roster, {0, kRideHeight, 2}, euler(0, 270, 0));
    rider::seatRider(*bikeObj);
    auto* bike = bikeObj->getComponent<BikeControl>();
    bike->activeControl = true;

    GameObject* driver = world.create("BikeLabDriver");
    auto* d = driver->addComponent<BikeLabDriver>();
    d->bike = bike;
    const app::Config& cfg = app::config();
    d->scripted = cfg.headless || cfg.has("bot");

    // The lab tries every control, whatever the rides have unlocked.
    if (auto* keys = addRideCamera(world, *bikeObj).camera->getComponent<DesktopControls>())
        keys->obeyUnlocks = false;
    if (app::config().bench) addBenchLoad(world, true);  // the frame-time benchmark's load

    GameObject* sun = world.create("Sun");
    sun->transform().setEulerAngles({50, 200, 0});
    sun->addComponent<Light>();
}

const app::SceneRegistration gScene("BikeLab", kBikeLabBuildIndex, buildBikeLab);

// Throttle that holds a speed: full below it, a trickle at it, none above.
float holdThrottle(const BikeControl& b, float speed) {
    return clamp((speed - b.speed) * 0.25f + 0.3f, 0.0f, 1.0f);
}

const app::SummaryHook gSummary([](nlohmann::json& s) {
    if (s.value("scene", "") != "BikeLab" || !gFigures.scripted) return;
    s["time_to_100_s"] =
        gFigures.timeTo100 >= 0 ? nlohmann::json(gFigures.timeTo100) : nlohmann::json();
    s["top_speed"] = gFigures.topSpeed;
    s["gear_changes"] = gFigures.gearChanges;
    s["coast_speed_after_5s"] =
        gFigures.coastSpeed >= 0 ? nlohmann::json(gFigures.coastSpeed) : nlohmann::json();
    // The lane change of the ridden bike at a town and at a highway speed.
    int roster = SettingsStore::getInt(keys::selectedCar);
    nlohmann::json lane = nlohmann::json::object(), heading = nlohmann::json::object();
    for (float speed : {100.0f, 200.0f}) {
        LaneChange c = measureLaneChange(roster, speed);
        std::string at = std::to_string(int(speed));
        lane[at] = c.sideways;
        heading[at] = c.headingDeg;
    }
    s["lane_change_m"] = lane;
    s["heading_after_press_deg"] = heading;
    // Taps of the right arrow at each speed (above the ridden bike's governor, lifted for
    // the run).
    nlohmann::json taps = nlohmann::json::array();
    for (float kmh : kLaneTapSpeeds)
        for (float tap : kLaneTapLengths) {
            LaneTap m = measureLaneTap(roster, kmh, tap);
            auto opt = [](float v) { return v >= 0 ? nlohmann::json(v) : nlohmann::json(); };
            taps.push_back({{"tap_s", tap},
                            {"kmh", kmh},
                            {"start_kmh", m.startKmh},
                            {"moved", m.moved},
                            {"settle_s", opt(m.settleSeconds)},
                            {"overshoot", m.overshoot},
                            {"lag_s", opt(m.lagSeconds)},
                            {"off_road", m.offRoad}});
        }
    s["lane_taps"] = taps;
    // The tilt's stand-in on a computer: a 0.3 s tap of the left arrow at 70.
    TiltTap tilt = measureTiltTap(roster, 70, 0.3f);
    s["tilt_tap"] = {{"tap_s", 0.3f},
                     {"kmh", 70},
                     {"moved", tilt.moved},
                     {"max_heading_deg", tilt.maxHeadingDeg},
                     {"heading_deg", tilt.headingDeg},
                     {"off_road", tilt.offRoad},
                     {"crashed", tilt.crashed}};
});

}  // namespace

const BikeLabFigures& bikeLabFigures() {
    return gFigures;
}

namespace {

// One bike on a lab road of its own, ridden by the desktop controls from the keys; for the
// measured lane changes. Not copyable: its world holds the bike.
struct LaneRig {
    static constexpr float kStep = 0.02f;
    World w;
    GameObject* obj = nullptr;
    BikeControl* bike = nullptr;
    Rigidbody* rb = nullptr;
    bool offRoad = false;
    float maxHeadingDeg = 0;

    LaneRig(int roster, float lane) {
        input::install(w);
        input::simulateKey(input::Key::RightArrow, false);
        input::simulateKey(input::Key::LeftArrow, false);
        GameObject* road = w.create("road");
        road->tag = "street";
        road->transform().setPosition({-3000, -0.5f, 0});
        road->addComponent<BoxCollider>()->size = {8000, 1, kRoadWidth};
        GameObject* sand = w.create("sand");
        sand->tag = "sand";
        sand->transform().setPosition({-3000, -0.52f, 0});
        sand->addComponent<BoxCollider>()->size = {8000, 1, 400};
        obj = spawnBike(w, roster, {0, kRideHeight, lane}, euler(0, 270, 0));
        bike = obj->getComponent<BikeControl>();
        bike->activeControl = true;
        GameObject* camObj = w.create("Main Camera");
        auto* cam = camObj->addComponent<BikeCamera>();
        cam->moto1 = cam->moto2 = cam->moto3 = obj;
        cam->targetObj = obj;
        camObj->addComponent<DesktopControls>()->lanes.assign(kRoadLanes.begin(), kRoadLanes.end());
        rb = obj->getComponent<Rigidbody>();
    }
    ~LaneRig() { input::uninstall(w); }
    LaneRig(const LaneRig&) = delete;
    LaneRig& operator=(const LaneRig&) = delete;

    float z() const { return obj->transform().position().z; }
    float headingDeg() const {
        return std::fabs(deltaAngle(270, obj->transform().eulerAngles().y));
    }

    template <class Each>
    void steps(float seconds, Each each) {
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) {
            each();
            w.step(kStep);
            WheelHit hit;
            for (auto& wc : bike->wheels)
                if (wc.collider && wc.collider->getGroundHit(hit) && hit.collider &&
                    hit.collider->gameObject().tag != "street")
                    offRoad = true;
            maxHeadingDeg = std::max(maxHeadingDeg, headingDeg());
        }
    }

    // Up to speed on the throttle, held on a rail along the lane, then a second and a half free
    // on a throttle that holds it.
    void upToSpeed(float speed, float lane) {
        steps(0.5f, [] {});  // on its wheels
        auto rail = [&] {
            Vec3 p = obj->transform().position();
            obj->transform().setPosition({p.x, p.y, lane});
            obj->transform().setRotation(euler(0, 270, 0));
            Vec3 v = rb->velocity();
            rb->setVelocity({v.x, v.y, 0});
            rb->setAngularVelocity({0, 0, 0});
            bike->accelFwd = 1;
        };
        for (int i = 0; i < 3000 && bike->speed < speed - 1; ++i) steps(kStep, rail);
        steps(1.5f, [&] { bike->accelFwd = holdThrottle(*bike, speed); });
        maxHeadingDeg = 0;
        offRoad = false;
    }
};

}  // namespace

LaneChange measureLaneChange(int roster, float speed) {
    constexpr float kLane = 2;
    LaneRig r(roster, kLane);
    LaneChange out;
    r.upToSpeed(speed, kLane);
    out.startSpeed = r.bike->speed;
    const float z0 = r.z();
    auto hold = [&] { r.bike->accelFwd = holdThrottle(*r.bike, speed); };
    input::simulateKey(input::Key::RightArrow, true);
    r.steps(kLaneChangePressSeconds, hold);
    input::simulateKey(input::Key::RightArrow, false);
    r.steps(kLaneChangeAfterSeconds, hold);
    out.sideways = r.z() - z0;
    out.headingDeg = r.headingDeg();
    out.maxHeadingDeg = r.maxHeadingDeg;
    out.offRoad = r.offRoad;
    return out;
}

TiltTap measureTiltTap(int roster, float kmh, float tapSeconds, input::Key key) {
    constexpr float kLane = 2;
    LaneRig r(roster, kLane);
    r.bike->controlMode = ControlMode::tilt;
    TiltTap out;
    r.upToSpeed(kmh, kLane);
    const float z0 = r.z();
    auto hold = [&] { r.bike->accelFwd = holdThrottle(*r.bike, kmh); };
    input::simulateKey(key, true);
    r.steps(tapSeconds, hold);
    input::simulateKey(key, false);
    r.steps(kLaneTapWatchSeconds - tapSeconds, hold);
    out.moved = z0 - r.z();
    out.headingDeg = r.headingDeg();
    out.maxHeadingDeg = r.maxHeadingDeg;
    out.offRoad = r.offRoad;
    out.crashed = r.bike->crash;
    return out;
}

LaneTap measureLaneTap(int roster, float kmh, float tapSeconds, float secondTapAt) {
    constexpr float kLane = -2, kLaneWidth = 4;
    LaneRig r(roster, kLane);
    LaneTap out;
    out.tapSeconds = tapSeconds;
    out.kmh = kmh;
    BikeSetting& set = r.bike->bikeSetting;
    if (set.LimitForwardSpeed < kmh + 10) {
        // Past this bike's governor: lift it and give the engine what it takes to get there.
        set.LimitForwardSpeed = kmh + 10;
        set.bikePower *= 3;
    }
    r.upToSpeed(kmh, kLane);
    out.startKmh = r.bike->speed;
    const float z0 = r.z();
    float t = 0, furthest = 0, settledSince = -1;
    auto watch = [&] {
        r.bike->accelFwd = holdThrottle(*r.bike, kmh);
        const float moved = r.z() - z0;
        furthest = std::max(furthest, moved);
        if (out.lagSeconds < 0 && std::fabs(moved) >= 0.1f) out.lagSeconds = t;
        const float lane = kLane + kLaneWidth * std::round((r.z() - kLane) / kLaneWidth);
        const bool settled =
            std::fabs(r.z() - lane) <= kLaneTapSettleUnits && r.headingDeg() <= kLaneTapSettleDeg;
        if (!settled)
            settledSince = -1;
        else if (settledSince < 0)
            settledSince = t;
        t += LaneRig::kStep;
    };
    input::simulateKey(input::Key::RightArrow, true);
    r.steps(tapSeconds, watch);
    input::simulateKey(input::Key::RightArrow, false);
    if (secondTapAt > tapSeconds) {
        r.steps(secondTapAt - tapSeconds, watch);
        input::simulateKey(input::Key::RightArrow, true);
        r.steps(kSecondTapSeconds, watch);
        input::simulateKey(input::Key::RightArrow, false);
        r.steps(kLaneTapWatchSeconds - secondTapAt - kSecondTapSeconds, watch);
    } else {
        r.steps(kLaneTapWatchSeconds - tapSeconds, watch);
    }
    out.moved = r.z() - z0;
    // Settled from the first moment of the last settled stretch, when that stretch is more than
    // the instant the bike crossed a lane centre on its way.
    out.settleSeconds = settledSince >= 0 && t - settledSince >= 0.5f ? settledSince : -1;
    const float endLane = kLaneWidth * std::round(out.moved / kLaneWidth);
    out.overshoot = std::max(0.0f, furthest - endLane);
    out.offRoad = r.offRoad;
    return out;
}

}  // namespace content
