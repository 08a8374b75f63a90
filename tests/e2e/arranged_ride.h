// A ride that ends when the test says. This test program plays it in-process, as the game's
// own main would, when started as
//   test_e2e --arranged-ride SECONDS <the game's arguments>
// No traffic comes; the bot rides and leaves the restart offer alone; SECONDS after the ride
// scene loads, the rider crashes, so the ride ends then and stores its best however well the
// bot rides. The summary adds arranged_crash_at (game seconds) and arranged_game_over (the
// crash ended the ride).
#pragma once
#include <string>
#include <vector>

#include "tests/e2e/process.h"

namespace e2e {

// Plays the arranged ride when argv asks for it: true with the run's exit code in `code`.
bool playArrangedRide(int argc, char** argv, int& code);

inline Child startArrangedRide(float crashAt, const std::string& args,
                               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{fs::read_symlink("/proc/self/exe"), "--arranged-ride",
                                  std::to_string(crashAt)};
    for (auto& a : split(args)) argv.push_back(a);
    for (auto& a : extra) argv.push_back(a);
    return Child::start(argv);
}

}  // namespace e2e
