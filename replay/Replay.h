// Plays a recorded ride back: the run starts from the state the ride's scene loaded from and
// steps the recorded frames with their time steps and input, so it rides exactly as the
// original did. Headless it runs every frame as fast as it can and compares the summary it
// ends with to the recorded one; in a window it plays at real speed (Space pauses, 1 to 4 pick
// 0.5x, 1x, 2x and 4x, C changes the camera view, Escape ends it), and nothing the player
// presses reaches the ride.
//
// Rules of use: load() then run() from the executable, instead of app::run. The ride's game
// version and data must be this game's; the run keeps everything in memory and writes nothing
// to the data folder.
#pragma once
#include <optional>
#include <string>

#include "platform/app.h"
#include "replay/Recording.h"

namespace ls::replay {

// Reads a ride: a file at `source`, else the id of a ride in the data folder's store. Nullopt
// with a message for the player in `why` (missing, damaged, of another version).
std::optional<Recording> loadRide(const std::string& source, std::string& why);

// Exit code: 0 when the replay's summary equals the recorded one (always 0 in a window, where
// the player may stop early), 1 when it differs, 2 when the ride cannot be played.
int runReplay(const app::Config& cfg, const Recording& ride);

}  // namespace ls::replay
