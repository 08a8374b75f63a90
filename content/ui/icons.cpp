// The icons of the game's controls, drawn from distance functions into the sprite atlas before
// main runs: "arrow_left", "arrow_right", "arrow_up", "arrow_down", "triangle", "pause",
// "pedal", "camera" and "siren", so every screen finds them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui.h"

namespace ls::content {
namespace {

using ui::shapes::box;
using ui::shapes::polygon;

void arrow(const std::string& name, float angleDeg) {
    const float c = std::cos(angleDeg * kDeg2Rad), s = std::sin(angleDeg * kDeg2Rad);
    // Drawn pointing right, turned about the centre.
    ui::registerShape(name, 64, 64, [=](float x, float y) {
        float dx = x - 32, dy = y - 32;
        float rx = dx * c + dy * s, ry = -dx * s + dy * c;
        float head = polygon(rx, ry, {{4, -24}, {26, 0}, {4, 24}});
        float shaft = box(rx, ry, -11, 0, 15, 8, 2);
        return std::min(head, shaft);
    });
}

// The ride's button icons are drawn with rows running downward.
void registerIcon(const char* name, const std::function<float(float, float)>& inside) {
    ui::registerShape(name, 64, 64, [inside](float x, float y) { return inside(x, 64 - y); });
}

float disc(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

void registerRideIcons() {
    // A camera: body and viewfinder bump, a lens inside a clear ring (rows run downward).
    registerIcon("camera", [](float x, float y) {
        float body = std::min(box(x, y, 32, 36, 24, 16, 5), box(x, y, 24, 18, 8, 4, 2));
        return std::min(std::max(body, -disc(x, y, 32, 36, 11.5f)), disc(x, y, 32, 36, 7.5f));
    });
    // A police lamp: a dome on its base with three rays above.
    registerIcon("siren", [](float x, float y) {
        float dome = std::max(disc(x, y, 32, 42, 16), y - 42);
        float base = box(x, y, 32, 47, 21, 4, 1.5f);
        float rays = std::min({box(x, y, 32, 11, 2.5f, 6, 2.5f), box(x, y, 12, 18, 2.5f, 5, 2.5f),
                               box(x, y, 52, 18, 2.5f, 5, 2.5f)});
        return std::min({dome, base, rays});
    });
}

const bool registered = [] {
    registerRideIcons();
    arrow("arrow_right", 0);
    arrow("arrow_up", 90);
    arrow("arrow_left", 180);
    arrow("arrow_down", 270);
    ui::registerShape("triangle", 64, 64, [](float x, float y) {
        return polygon(x, y, {{4, 6}, {60, 6}, {32, 58}});
    });
    ui::registerShape("pause", 64, 64, [](float x, float y) {
        return std::min(box(x, y, 21, 32, 8, 24, 2), box(x, y, 43, 32, 8, 24, 2));
    });
    // A foot pedal: a rounded plate with grooves cut across it.
    ui::registerShape("pedal", 64, 96, [](float x, float y) {
        float plate = box(x, y, 32, 48, 30, 46, 10);
        float groove = 1e9f;
        for (int i = 0; i < 5; ++i)
            groove = std::min(groove, box(x, y, 32, 20.f + 14 * i, 20, 2.5f, 2));
        return std::max(plate, -groove);
    });
    return true;
}();

}  // namespace
}  // namespace ls::content
