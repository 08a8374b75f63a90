// The icons of the game's controls, drawn from distance functions into the sprite atlas before
// main runs: "arrow_left", "arrow_right", "arrow_up", "arrow_down", "triangle", "pause" and
// "pedal".
#include <algorithm>
#include <cmath>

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

const bool registered = [] {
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
