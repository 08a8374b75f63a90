// Counters of the city ride for the run summary, over every ride of the run. Class-wide;
// reset() starts them afresh (tests, benchmarks).
#pragma once
#include <cstdint>

namespace ls {

struct CityFigures {
    static inline std::int64_t chases_busted = 0;  // barrels that ended the police chase
    static inline std::int64_t trains_passed = 0;  // trains through the level crossing
    static inline std::int64_t train_views = 0;    // times the train camera took over
    static inline std::int64_t lifts = 0;          // objects freed by the pass-through lift
    // Game seconds since the map loaded when each first happened; -1: not yet.
    static inline float first_train_view_at = -1, first_busted_at = -1;
    static inline float map_view_at = -1, paused_at = -1;

    static void reset() {
        chases_busted = trains_passed = train_views = lifts = 0;
        first_train_view_at = first_busted_at = map_view_at = paused_at = -1;
    }
};

}  // namespace ls
