// lanesplit: the game's executable. The engine's runner gets the game's own parts of the
// command line and of the data folder here.
#include <cstdio>

#include "platform/app.h"

int main(int argc, char** argv) {
    // Written to the store before the first scene, as the garage's level choice would
    // (ride/RideRun.cpp).
    ls::app::addOption(
        {"mode", {"race", "demolition", "city"}, "race, demolition or city for the next ride"});
    ls::app::Config cfg;
    cfg.storeFile = "lanesplit.db";
    std::string message;
    int code = 0;
    if (!ls::app::parseArgs(argc, argv, cfg, message, code)) {
        std::fprintf(code == 0 ? stdout : stderr, "%s\n", message.c_str());
        return code;
    }
    return ls::app::run(cfg);
}
