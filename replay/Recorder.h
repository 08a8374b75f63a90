// Records every Race, Demolition and City ride of a run: from its scene's load (the state the
// scene was built from) through each frame's time step and input, with 10 Hz samples and the
// ride's events, and writes it to the ride store when the ride ends: at its crash (again at
// each later crash), when the next scene loads (restart, garage) and when the run quits.
//
// Rules of use:
// - One Recorder, installed on the run's world by a start hook (replay/ReplayRun.cpp); tests
//   that build their own world call install(). It only reads the game, so a ride plays the
//   same with it or without it.
// - suppressed (set by a replay) keeps what it records from the store: the replay compares the
//   ride it records with the one it plays.
// - The rides kept: the newest kKeepRides and each mode's best, at most about kKeepBytes.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "replay/Recording.h"

namespace ls::replay {

inline constexpr int kKeepRides = 50;
inline constexpr std::int64_t kKeepBytes = 20ll << 20;

// The game's scene names a ride is ridden in, and the mode a ride there is.
bool isRideScene(const std::string& scene);
std::string modeOfRide(const std::string& scene);

class Recorder : public EngineSystem {
public:
    static Recorder& instance();
    static inline bool suppressed = false;

    void install(World& w);
    // Ends the ride in progress and writes it (the run is quitting).
    void finish();

    bool recording() const { return active_; }
    // The ride being recorded (its summary as it stands), or null.
    const Recording* current() const { return active_ ? &rec_ : nullptr; }
    // The store id of the ride in progress or the last one written; 0 before the first write.
    std::int64_t lastId() const { return id_; }
    // The summary as the game's figures stand now (current()->summary: as the ride kept it).
    Summary summaryNow() const;
    // The last ride that ended (written, or kept back when suppressed), if any.
    const Recording* lastEnded() const { return hasLast_ ? &last_ : nullptr; }

    void sceneLoading(const std::string& name) override;
    void sceneLoaded() override;
    void beginFrame(float realDt) override;
    void lateFrame(float dt) override;

private:
    void start(const std::string& scene);
    void write();
    void updateSummary();
    void sampleAndEvents();
    void event(EventKind kind);

    bool active_ = false;
    Recording rec_;
    std::int64_t id_ = 0;
    std::map<std::string, std::uint32_t> stateIndex_;
    std::string lastState_;
    std::uint32_t lastIndex_ = 0;
    double startTime_ = 0;
    double lastSample_ = -1;
    // The run's counters at the ride's start and at the last look.
    struct Counters {
        int crashes = 0, continues = 0, coins = 0, jumps = 0, milestones = 0, wrecks = 0,
            closePasses = 0, originShifts = 0;
    };
    Counters atStart_, seen_;
    int rideCrashes_ = 0;
    bool crashed_ = false, gameOver_ = false;
    double odometer_ = 0;
    std::optional<Vec3> lastPos_;
    World* world_ = nullptr;
    Recording last_;
    bool hasLast_ = false;
};

}  // namespace ls::replay
