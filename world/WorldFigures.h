// Counters for the run summary, over every ride of the run (restarts and continues included).
// Class-wide; reset() starts them afresh (tests, benchmarks).
#pragma once
#include <cstdint>

namespace ls {

struct WorldFigures {
    static inline std::int64_t vehicles_spawned = 0;  // traffic placed by the spawner
    static inline std::int64_t pieces_spawned = 0;    // buildings, roadside items, road pieces
    static inline std::int64_t origin_shifts = 0;     // floating-origin resets run
    static inline std::int64_t wrecks = 0;            // traffic vehicles wrecked (any cause)
    static inline std::int64_t live_objects_max = 0;  // most scene objects alive at once

    static void reset() {
        vehicles_spawned = pieces_spawned = origin_shifts = wrecks = live_objects_max = 0;
    }
};

}  // namespace ls
