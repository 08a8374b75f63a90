// Recorded rides, kept in the store's database in tables of their own beside the key table:
// one row per ride with what a list shows, and the recording itself as an opaque blob.
//
// Rules of use:
// - Available once SettingsStore::open() (or openInMemory()) made a database the rides can go
//   in; a store that can only be read, or that failed, has none: writes then return 0 and
//   reads find nothing, and the game plays on.
// - The tables carry a schema version of their own; a database from an older game is migrated
//   on open, one from a newer game is left as it is and not used. The key table never changes.
// - A write is one transaction committed before it returns, so a written ride survives the
//   process being killed, as a key does.
// - `rank` orders the rides of one mode: the highest is that mode's best, marked `best`, and
//   kept beyond the count and size limits of keep().
// - Main thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ls::RideStore {

struct Info {
    std::int64_t id = 0;
    std::int64_t date = 0;  // seconds since 1970 (UTC) of the write
    std::string mode, bike;
    double distanceKm = 0;
    std::int64_t score = 0;
    double rank = 0;
    bool best = false;
    std::int64_t bytes = 0;  // size of the recording
};

bool available();
// Writes a new ride (id 0) or replaces ride `id`, marks the mode's best and returns the id; 0
// (with a logged line) when it could not be written. date is set here.
std::int64_t put(std::int64_t id, Info info, const std::string& recording);
// Newest first.
std::vector<Info> list();
std::optional<Info> info(std::int64_t id);
std::optional<std::string> recording(std::int64_t id);
// The best ride of a mode, if any.
std::optional<Info> best(const std::string& mode);
// Drops the oldest rides beyond the newest `count` and, oldest first, while all recordings
// take more than maxBytes; the bests stay.
void keep(int count, std::int64_t maxBytes);

}  // namespace ls::RideStore

namespace ls::RideStore {

// One row of the key table as it stands, for a recording's start (the writes a lock still
// holds back are not in it).
struct KeyRow {
    std::string key;
    int kind = 0;  // 1 int, 2 float, 3 string
    std::int64_t i = 0;
    double f = 0;
    std::string s;
};
std::vector<KeyRow> keyRows();

}  // namespace ls::RideStore
