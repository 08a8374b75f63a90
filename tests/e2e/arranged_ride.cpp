#include "tests/e2e/arranged_ride.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bike/BikeControl.h"
#include "platform/app.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "ride/Manager.h"
#include "ride/RideBot.h"
#include "tests/common/arranged_ride.h"
#include "traffic/CarSpawner.h"

namespace e2e {
namespace {

float gCrashAt = 0;

// At the arranged time the rider comes off the way a hit does: the bike's own crash report.
// (The report, not a wall, keeps the crash at the arranged time whatever the bike's speed and
// line at that moment.)
struct ArrangedCrash : ls::Behaviour {
    bool done = false;
    void FixedUpdate() override {
        ls::BikeControl* bike = ls::BikeControl::Instance.get();
        const float now = ls::Time::timeSinceLevelLoad();
        if (done || !bike || now < gCrashAt || ls::Manager::gameOver) return;
        done = true;
        bike->CheckIfCrashed_Yes();
        ls::app::summary()["arranged_crash_at"] = now;
        ls::app::summary()["arranged_game_over"] = ls::Manager::gameOver;
    }
};

}  // namespace

bool playArrangedRide(int argc, char** argv, int& code) {
    if (argc < 3 || std::strcmp(argv[1], "--arranged-ride") != 0) return false;
    gCrashAt = std::strtof(argv[2], nullptr);
    std::vector<char*> args{argv[0]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    ls::app::Config cfg;
    cfg.storeFile = "lanesplit.db";  // as the game's own main
    std::string message;
    if (!ls::app::parseArgs(int(args.size()), args.data(), cfg, message, code)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return true;
    }
    arranged::onTheDesert<ArrangedCrash>();
    code = ls::app::run(cfg);
    return true;
}

}  // namespace e2e
