/*
 * Replays a recorded Race beside the live one and shows the distance between the two. Spawning
 * picks a recording, takes over its samples, notes the current time and origin shift count, and
 * builds a mesh body and a small canvas label. Each update then turns world time into ride time,
 * interpolates the samples there, and moves the object and rewrites the label from that one
 * result. Samples must be in place before the first update, which reads the last one unchecked.
 */
#include "replay/Ghost.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/rides.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "world/WorldFigures.h"

namespace ls::replay {
namespace {

constexpr float kOriginShift = 3600;  // the bike's floating-origin step (bike/BikeControl.cpp)
constexpr Color kGhostColor{0.5f, 0.95f, 1.0f, 0.55f};

// A friend's file takes precedence over both the ghostOff setting and the stored best ride. If it
// fails to decode, the reason is logged and no ghost is raced; there is no fall back to the best
// ride.
std::optional<Recording> rideToRace() {
    std::string why;
    if (!Ghost::friendFile.empty()) {
        std::ifstream in(Ghost::friendFile, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        auto r = decode(bytes, why);
        if (!r) log::warn("ghost: " + Ghost::friendFile + " is " + why);
        return r;
    }
    if (SettingsStore::getInt(keys::ghostOff) == 1) return std::nullopt;
    auto best = RideStore::best("race");
    if (!best) return std::nullopt;
    auto bytes = RideStore::recording(best->id);
    if (!bytes) return std::nullopt;
    auto r = decode(*bytes, why);
    if (!r) log::warn("ghost: the best ride is " + why);
    return r;
}

MeshRef ghostMesh() {
    // Built on the first call and kept, so later spawns reuse the same mesh.
    static MeshRef mesh = [] {
        MeshBuilder b;
        const Color c{1, 1, 1, 1};
        b.cylinder(0.33f, 0.14f, c, {{0, 0.33f, 0.72f}, {0, 0, 90}});
        b.cylinder(0.33f, 0.14f, c, {{0, 0.33f, -0.72f}, {0, 0, 90}});
        b.box({0.32f, 0.36f, 1.3f}, c, {{0, 0.62f, 0}});
        b.box({0.34f, 0.62f, 0.3f}, c, {{0, 1.16f, -0.12f}, {-18, 0, 0}});
        b.sphere(0.16f, c, {{0, 1.58f, 0.02f}});
        return b.build("GhostBike");
    }();
    return mesh;
}

}  // namespace

Ghost* Ghost::spawn(World& w) {
    auto ride = rideToRace();
    // The mode test also covers a friend's file. Two samples are the least that at() can
    // interpolate between.
    if (!ride || ride->mode != "race" || ride->samples.size() < 2) return nullptr;
    GameObject* root = w.create("RideGhost");
    auto* g = root->addComponent<Ghost>();
    g->samples = std::move(ride->samples);
    g->startTime = w.time().time;
    g->shiftsAtStart = int(WorldFigures::origin_shifts);
    GameObject* body = w.create("RideGhostBody", &root->transform());
    auto mat = Material::make(kGhostColor, "Transparent/Diffuse");
    addMeshRenderer(*body, ghostMesh(), mat);
    g->body = body;

    GameObject* canvas = ui::createCanvas(w, "RideGhostCanvas", {800, 600}, 0.5f, 40);
    GameObject* panel =
        ui::createElement(*canvas, "RideGhostPanel", {0.5f, 1}, {0.5f, 1}, {0, -60}, {190, 40});
    auto* back = panel->addComponent<ui::Image>();
    back->color = {0.05f, 0.08f, 0.12f, 0.55f};
    back->raycastTarget = false;
    GameObject* labelObj =
        ui::createElement(*panel, "RideGhostGap", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = labelObj->addComponent<ui::Text>();
    t->fontSize = 24;
    t->fontStyle = ui::FontStyle::Bold;
    t->alignment = ui::Align::MiddleCenter;
    t->raycastTarget = false;
    t->wrap = false;
    t->color = {0.55f, 0.9f, 1, 1};
    g->label = t;
    // Sets the first pose and label text at once, so it has to follow the samples, body and label
    // assignments.
    g->Update();
    return g;
}

void Ghost::Awake() {
    Instance.set(this);
}

void Ghost::OnDestroy() {
    Instance.clear(this);
}

std::string Ghost::gapText(double playerKm, double ghostKm) {
    // Rounding before the sign is chosen keeps "-0.00" off the screen: a gap of -0.004 rounds to
    // zero and prints "+0.00 KM".
    const double gap = std::round((playerKm - ghostKm) * 100.0) / 100.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.2f KM", gap < 0 ? "-" : "+", std::fabs(gap));
    return buf;
}

Sample Ghost::at(double t) const {
    if (samples.empty()) return {};
    if (t <= samples.front().t) return samples.front();
    if (t >= samples.back().t) return samples.back();
    // Resumes from the last index found, or from 0 when t lies before that sample. The clamps
    // above guarantee that the search stops with a sample left at i + 1.
    std::size_t i = cursor_ < samples.size() && samples[cursor_].t <= t ? cursor_ : 0;
    while (i + 1 < samples.size() && samples[i + 1].t <= t) ++i;
    const_cast<Ghost*>(this)->cursor_ = i;
    const Sample& a = samples[i];
    const Sample& b = samples[i + 1];
    const float span = b.t - a.t;
    // With samples at 10.0 s and 10.5 s, t = 10.2 gives k = 0.4.
    const float k = span > 0 ? float((t - a.t) / span) : 0;
    Sample s;
    s.t = float(t);
    s.distanceKm = a.distanceKm + (b.distanceKm - a.distanceKm) * k;
    s.speed = a.speed + (b.speed - a.speed) * k;
    // The score steps from sample to sample instead of being blended.
    s.score = a.score;
    s.position = a.position + (b.position - a.position) * k;
    return s;
}

void Ghost::Update() {
    const double t = world().time().time - startTime;
    const Sample s = at(t);
    // Past the last sample only the body is hidden; the label goes on comparing against the final
    // recorded distance.
    const bool riding = t <= samples.back().t && !Manager::gameOver;
    if (GameObject* b = body.get()) {
        b->setActive(riding);
        Vec3 p = s.position;
        // Each origin shift since spawn adds 3600 to x, so two shifts move the ghost by 7200.
        p.x += kOriginShift * float(WorldFigures::origin_shifts - shiftsAtStart);
        const Sample ahead = at(t + 0.3);
        const Vec3 d = ahead.position - s.position;
        // Heading comes from the movement over the next 0.3 s. Below about 0.01 units of
        // horizontal travel the direction is meaningless, so a fixed 270 degrees, facing -x, is
        // used.
        const float yaw = d.x * d.x + d.z * d.z > 1e-4f ? std::atan2(d.x, d.z) * kRad2Deg : 270;
        transform().setPositionAndRotation(p, euler(0, yaw, 0));
    }
    if (ui::Text* l = label.get()) {
        if (auto* p = l->transform().parent()) p->gameObject().setActive(!Manager::gameOver);
        l->setText(gapText(Manager::distance, s.distanceKm));
    }
}

}  // namespace ls::replay
