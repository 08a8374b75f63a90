// lanesplit: the game's executable.
#include <cstdio>

#include "platform/app.h"

int main(int argc, char** argv) {
    ls::app::Config cfg;
    std::string message;
    int code = 0;
    if (!ls::app::parseArgs(argc, argv, cfg, message, code)) {
        std::fprintf(code == 0 ? stdout : stderr, "%s\n", message.c_str());
        return code;
    }
    return ls::app::run(cfg);
}
