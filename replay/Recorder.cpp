/*
 * Turns the running game into a Recording, ride by ride. A scene load closes the ride in progress
 * and, for a ride scene, opens a new one from the state of that moment. From then on beginFrame
 * notes the time step and input, and lateFrame reads the game's counters and the bike to derive
 * events, samples and the summary. install has to come first, because starting a ride reads the
 * world it sets.
 */
#include "replay/Recorder.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "replay/Ghost.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "world/WorldFigures.h"

namespace ls::replay {
namespace {

constexpr const char* kRideScene = "Desert";
constexpr float kOriginShift = 3600;  // the bike's floating-origin step (bike/BikeControl.cpp)
constexpr double kSampleEvery = 0.1;

}  // namespace

bool isRideScene(const std::string& scene) {
    return scene == kRideScene || scene == BikeCamera::kCityScene;
}

std::string modeOfRide(const std::string& scene) {
    if (scene == BikeCamera::kCityScene) return "city";
    return SettingsStore::hasKey(keys::Demolishion_Gameplay) ? "demolition" : "race";
}

Recorder& Recorder::instance() {
    static Recorder r;
    return r;
}

// Assigning a fresh Recorder drops all state of an earlier world, the last ride and its id
// included; suppressed is static and keeps its value.
void Recorder::install(World& w) {
    *this = Recorder{};
    world_ = &w;
    w.addSystem(this);
}

Summary Recorder::summaryNow() const {
    Summary s;
    const bool demolition = rec_.mode == "demolition";
    // Demolition and City count no distance of their own: the ground the bike covered.
    if (rec_.mode != "race")
        s.distanceKm = odometer_ / 1000.0;
    else
        s.distanceKm = Manager::distance;
    s.score = demolition ? Manager::scoreDemolishionPoints : Manager::scorePoints;
    s.crashes = rideCrashes_;
    s.wrecks = int(WorldFigures::wrecks) - atStart_.wrecks;
    s.closePasses = Manager::run.closePasses - atStart_.closePasses;
    s.gameSeconds = world_ ? world_->time().time - startTime_ : 0;
    return s;
}

void Recorder::updateSummary() {
    // The game-over panel's restart and garage reset distance and score frames before the next
    // load: the ride keeps the furthest and highest it reached.
    const Summary last = rec_.summary;
    rec_.summary = summaryNow();
    rec_.summary.distanceKm = std::max(rec_.summary.distanceKm, last.distanceKm);
    rec_.summary.score = std::max(rec_.summary.score, last.score);
}

void Recorder::sceneLoading(const std::string& name) {
    if (active_) {
        updateSummary();
        // Set after updateSummary, which replaces the whole summary and would clear the flag
        // again.
        rec_.summary.endedByLoad = true;
        write();
        active_ = false;
    }
    if (isRideScene(name)) start(name);
}

void Recorder::sceneLoaded() {
    if (active_ && !suppressed && rec_.mode == "race") Ghost::spawn(*world_);
}

void Recorder::start(const std::string& scene) {
    rec_ = Recording{};
    // With id 0 the first write asks the store for a new entry; the old id would aim this ride at
    // the previous one's.
    id_ = 0;
    stateIndex_.clear();
    lastState_.clear();
    const app::Config& cfg = app::config();
    rec_.version = device::appVersion();
    rec_.dataId = kDataId;
    rec_.scene = scene;
    rec_.mode = modeOfRide(scene);
    rec_.skin = SettingsStore::getInt(keys::selectedSkin) + 1;
    rec_.seed = cfg.seed;
    rec_.bot = cfg.has("bot");
    rec_.sdk = cfg.option("sdk");
    rec_.lang = !cfg.option("lang").empty()                       ? cfg.option("lang")
                : device::systemLanguage().starts_with("Chinese") ? "zh"
                                                                  : "en";
    rec_.width = device::screenWidth();
    rec_.height = device::screenHeight();
    // Random state, input and clock are taken while the scene is only about to load, the same
    // point at which a replay puts them back.
    rec_.randomState = Random::state();
    rec_.inputState = input::saveState();
    rec_.clock = world_->time();
    rec_.scoreAtStart = Manager::scorePoints;
    rec_.demolitionScoreAtStart = Manager::scoreDemolishionPoints;
    rec_.keys = RideStore::keyRows();
    startTime_ = world_->time().time;
    lastSample_ = -1;
    const RideRunFigures& f = Manager::run;
    atStart_ = {f.crashes,
                f.continues,
                f.coins,
                f.jumps,
                int(f.milestones.size()),
                int(WorldFigures::wrecks),
                f.closePasses,
                int(WorldFigures::origin_shifts)};
    // Starting level with the counters keeps earlier rides' jumps or coins from turning into
    // events of this one.
    seen_ = atStart_;
    rideCrashes_ = 0;
    crashed_ = gameOver_ = false;
    odometer_ = 0;
    lastPos_.reset();
    active_ = true;
}

void Recorder::beginFrame(float realDt) {
    if (!active_) return;
    rec_.dt.push_back(realDt);
    std::string state = input::saveState();
    // The first frame is looked up whatever its state, since lastIndex_ may still hold an index of
    // the previous ride. States A, A, B, A leave A and B in inputStates and 0, 0, 1, 0 in input.
    if (state != lastState_ || rec_.input.empty()) {
        auto [it, added] = stateIndex_.try_emplace(state, std::uint32_t(rec_.inputStates.size()));
        if (added) rec_.inputStates.push_back(state);
        lastIndex_ = it->second;
        lastState_ = std::move(state);
    }
    rec_.input.push_back(lastIndex_);
}

void Recorder::event(EventKind kind) {
    rec_.events.push_back({kind, float(world_->time().time - startTime_),
                           float(std::max(summaryNow().distanceKm, rec_.summary.distanceKm))});
}

void Recorder::sampleAndEvents() {
    const RideRunFigures& f = Manager::run;
    // Adds one event for each step a counter has risen since the last look: from 3 to 5 gives two,
    // and an unchanged counter none.
    auto since = [&](int now, int& seen, EventKind kind) {
        for (; seen < now; ++seen) event(kind);
    };
    since(f.closePasses, seen_.closePasses, EventKind::ClosePass);
    since(f.jumps, seen_.jumps, EventKind::Jump);
    since(f.coins, seen_.coins, EventKind::Coin);
    since(int(f.milestones.size()), seen_.milestones, EventKind::Milestone);
    since(f.continues, seen_.continues, EventKind::Continue);
    since(int(WorldFigures::wrecks), seen_.wrecks, EventKind::Wreck);

    BikeControl* bike = BikeControl::Instance.get();
    if (bike && rec_.bike.empty()) rec_.bike = bike->bikeName;
    const bool crashed = bike && bike->crash;
    if (crashed && !crashed_) {
        ++rideCrashes_;
        event(EventKind::Crash);
    }
    crashed_ = crashed;

    Vec3 pos{0, 0, 0};
    if (bike) {
        pos = bike->transform().position();
        // Takes back the origin shifts made since the ride began, so x runs on smoothly: a raw x
        // of 20 after one shift becomes -3580. Without it a shift would add about 3600 m to the
        // odometer.
        pos.x -= kOriginShift * float(WorldFigures::origin_shifts - atStart_.originShifts);
        if (lastPos_) odometer_ += double(distance(pos, *lastPos_));
        lastPos_ = pos;
    }
    const double t = world_->time().time - startTime_;
    // The small allowance keeps rounding from pushing a due sample to the next frame. The next
    // interval counts from the sample itself, so steps of 0.03 s give one every 0.12 s.
    if (lastSample_ < 0 || t - lastSample_ >= kSampleEvery - 1e-6) {
        lastSample_ = t;
        updateSummary();  // past a restart's reset, the ride's own furthest and highest
        const Summary& s = rec_.summary;
        rec_.samples.push_back(
            {float(t), float(s.distanceKm), bike ? bike->speed : 0.0f, float(s.score), pos});
    }
}

void Recorder::lateFrame(float) {
    if (!active_) return;
    sampleAndEvents();
    updateSummary();
    // The ride is kept from its crash on, in case the run ends without another word.
    const bool over = Manager::gameOver || (rec_.mode == "city" && crashed_);
    // Writes only on the frame the ride becomes over; once play goes on, gameOver_ falls and the
    // next crash writes again under the same id.
    if (over && !gameOver_) write();
    gameOver_ = over;
}

void Recorder::finish() {
    if (!active_) return;
    updateSummary();
    write();
    active_ = false;
}

void Recorder::write() {
    // Copied before the store is considered, because a replay runs suppressed and still reads the
    // ride through lastEnded.
    last_ = rec_;
    hasLast_ = true;
    if (suppressed || !RideStore::available()) return;
    const std::string bytes = encode(rec_);
    RideStore::Info info;
    info.mode = rec_.mode;
    info.bike = rec_.bike;
    info.distanceKm = rec_.summary.distanceKm;
    info.score = std::int64_t(rec_.summary.score);  // whole points, cut, as the panels show
    info.rank = rankOf(rec_);
    const std::int64_t id = RideStore::put(id_, info, bytes);
    // A ride that had an id but got 0 back is offered once more as new. A first write that returns
    // 0 leaves id_ at 0, so the next write tries afresh.
    if (id == 0 && id_ != 0)
        id_ = RideStore::put(0, info, bytes);  // dropped meanwhile
    else
        id_ = id;
    RideStore::keep(kKeepRides, kKeepBytes);
}

}  // namespace ls::replay
