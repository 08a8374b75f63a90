// lanesplit: the game's executable. The game's options register themselves where they are
// read (--mode in ride/RideRun.cpp); the game's name and the data folder's file name are set
// here.
#include <cstdio>

#include "platform/app.h"
#include "platform/device.h"

int main(int argc, char** argv) {
    ls::device::setApplication(
        {.name = "Lanesplit",
         .id = "lanesplit",
         .description = "Ride a motorbike through traffic on an endless desert highway."});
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
