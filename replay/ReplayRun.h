// The ride history's part of the command line: --list-rides and --export-ride read the data
// folder's store and print or write; --replay and --ghost are options of a run.
#pragma once
#include <string>

#include "platform/app.h"

namespace ls::replay {

// One JSON object a line, newest first: id, date, mode, bike, distance_km, score, best.
// Returns the exit code.
int listRides(const app::Config& cfg);
// Writes ride `id` of the store to `file` (the recording's own file format).
int exportRide(const app::Config& cfg, const std::string& id, const std::string& file);
// --replay: loads the ride (from a file or the store) and replays it.
int replayRide(const app::Config& cfg);

}  // namespace ls::replay
