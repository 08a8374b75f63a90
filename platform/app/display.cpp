// The display the window should have and what it has become; plain state, the window applies it.
#include <algorithm>

#include "platform/app.h"
#include "platform/engine.h"

namespace ls::app {
namespace {

// A run's display.
struct DisplayState : Engine::Context {
    Display wanted;
    int requests = 0;
    std::function<void(const Display&)> listener;
    std::vector<std::pair<int, int>> modes;
};

DisplayState& ds() {
    return Engine::current().context<DisplayState>();
}

// Set before main, with the game's actions: the program's.
std::string& fullscreenActionId() {
    static std::string id;
    return id;
}

}  // namespace

void setDisplay(const Display& d) {
    Display c = d;
    c.width = std::max(c.width, 64);
    c.height = std::max(c.height, 64);
    c.fpsCap = std::max(c.fpsCap, 0);
    ds().wanted = c;
    ++ds().requests;
}

Display display() {
    return ds().wanted;
}

int displayRequests() {
    return ds().requests;
}

void displayChanged(const Display& d) {
    if (d == ds().wanted) return;
    ds().wanted = d;
    if (ds().listener) ds().listener(d);
}

void setDisplayListener(std::function<void(const Display&)> fn) {
    ds().listener = std::move(fn);
}

std::vector<std::pair<int, int>> displayModes() {
    return ds().modes;
}

void setDisplayModes(std::vector<std::pair<int, int>> modes) {
    ds().modes = std::move(modes);
}

void setFullscreenAction(const std::string& id) {
    fullscreenActionId() = id;
}

const std::string& fullscreenAction() {
    return fullscreenActionId();
}

}  // namespace ls::app
