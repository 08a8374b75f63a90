// lanesplit: the game's executable. The game's options register themselves where they are
// read (--mode in ride/RideRun.cpp); the game's name and the data folder's file name are set
// here, and the ride history's commands (--list-rides, --export-ride ID FILE, --replay) are
// dispatched.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "replay/ReplayRun.h"

int main(int argc, char** argv) {
    // The run's engine state (store, input, physics, sound...): the app's, gone at its end.
    ls::Engine engine;
    ls::Engine::Scope use(engine);
    ls::device::setApplication(
        {.name = "Lanesplit",
         .id = "lanesplit",
         .description = "Ride a motorbike through traffic on an endless desert highway."});
    ls::app::Config cfg;
    cfg.storeFile = "lanesplit.db";
    // The ride commands take no value or two, unlike the options parseArgs knows.
    bool listRides = false;
    std::string exportId, exportFile;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list-rides") {
            listRides = true;
        } else if (a == "--export-ride") {
            if (i + 2 >= argc || std::string(argv[i + 2]).empty()) {
                std::fprintf(stderr,
                             "lanesplit: --export-ride takes a ride id and a file\n"
                             "Try 'lanesplit --help'.\n");
                return 2;
            }
            exportId = argv[++i];
            exportFile = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    std::string message;
    int code = 0;
    if (!ls::app::parseArgs(int(rest.size()), rest.data(), cfg, message, code)) {
        if (code == 0 && message.starts_with("Usage:"))
            message +=
                "  --list-rides        print the recorded rides, newest first (JSON lines)\n"
                "  --export-ride ID FILE  write a recorded ride to FILE";
        std::fprintf(code == 0 ? stdout : stderr, "%s\n", message.c_str());
        return code;
    }
    if (listRides) return ls::replay::listRides(cfg);
    if (!exportId.empty()) return ls::replay::exportRide(cfg, exportId, exportFile);
    if (!cfg.option("replay").empty()) return ls::replay::replayRide(cfg);
    return ls::app::run(cfg);
}
