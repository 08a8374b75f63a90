// A recorded ride: what makes it reproducible (the state its scene loaded from, and every
// frame's time step and input) and what a player looks at afterwards (10 Hz samples, events,
// the summary).
//
// The file (also the store's blob and what --export-ride writes), little-endian:
//   "LSRIDE" (6 bytes), u8 format (kFormat), u8 0, u32 payload size, u32 CRC-32 of the payload,
//   the payload. In the payload, whole numbers are LEB128 varints (signed ones zig-zag coded),
//   f32/f64 are IEEE floats, a string is a varint length and its bytes. In order:
//   - game version, data id (strings); scene, mode, bike (strings), skin (varint), seed
//     (varint), bot (u8), advert answers, language (strings), screen width, height (varints)
//   - the random generator's state, the input state (strings), the clock (f64 time,
//     fixedTime, realtime, levelLoadTime; f32 deltaTime, unscaledDeltaTime, frameDeltaTime,
//     timeScale, fixedDeltaTime, maximumDeltaTime; f64 fixedAccumulator; varint frameCount,
//     fixedStepCount; u8 inFixedStep), f32 score and Demolition score at the start
//   - the keys: count, then per key: name, kind (u8 1 int, 2 float, 3 string), value
//     (zig-zag varint, f64, string)
//   - frames: count; time steps as runs (count, then count x (varint run length, zig-zag
//     difference of the step's f32 bits from the previous run's, the first from 0));
//     input states as a dictionary (count x string) and runs (count x (run length, index))
//   - samples: count x (varint ms since the previous, zig-zag dm of distance since the
//     previous, varint speed x 10, zig-zag score since the previous, zig-zag cm of x, y, z
//     since the previous); the first is against zero
//   - events: count x (u8 kind, varint ms since the ride began, f32 distance km)
//   - summary: f64 distance km, f64 score, varints crashes, wrecks, close passes, f64 game
//     seconds, u8 ended by a scene load
// A file that is short, long, of another format or whose checksum fails is refused as damaged.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/mathx.h"
#include "platform/rides.h"
#include "platform/time.h"

namespace ls::replay {

inline constexpr std::uint8_t kFormat = 2;
// Bumped when the simulation's data changes in a way the game version alone does not show.
inline constexpr const char* kDataId = "sim-1";

enum class EventKind : std::uint8_t {
    ClosePass = 1,
    Jump,
    Coin,
    Milestone,
    Crash,
    Continue,
    Wreck
};

struct Sample {
    float t = 0;           // game seconds since the ride began
    float distanceKm = 0;  // the ride's distance
    float speed = 0;       // km/h
    float score = 0;
    Vec3 position{0, 0, 0};  // the bike, before any origin shift of the ride
};

struct Event {
    EventKind kind = EventKind::ClosePass;
    float t = 0;
    float distanceKm = 0;
};

struct Summary {
    double distanceKm = 0;
    double score = 0;
    int crashes = 0, wrecks = 0, closePasses = 0;
    double gameSeconds = 0;
    bool endedByLoad = false;  // the ride ended with the next scene's load (its last frame)
    bool operator==(const Summary&) const = default;
};

struct Recording {
    std::string version, dataId;
    std::string scene, mode, bike;
    int skin = 0;
    std::uint64_t seed = 0;
    bool bot = false;
    std::string sdk, lang;
    int width = 0, height = 0;

    std::string randomState, inputState;
    TimeState clock;
    float scoreAtStart = 0, demolitionScoreAtStart = 0;
    std::vector<RideStore::KeyRow> keys;

    std::vector<float> dt;             // per frame
    std::vector<std::uint32_t> input;  // per frame, index into inputStates
    std::vector<std::string> inputStates;

    std::vector<Sample> samples;
    std::vector<Event> events;
    Summary summary;
};

std::string encode(const Recording& r);
// Nullopt with the reason in `why` for bytes that are not an intact recording.
std::optional<Recording> decode(const std::string& bytes, std::string& why);

// The game's rank of a ride among its mode's: Demolition by score, the others by distance.
double rankOf(const Recording& r);

}  // namespace ls::replay
