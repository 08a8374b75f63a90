// The colour-blind-safe HUD palette: its speed, distance, score, notice and flash colours stay
// apart for normal vision, deuteranopia and protanopia (Machado, Oliveira and Fernandes 2009,
// full severity, on linear RGB), every HUD text on it reads at 4.5:1 or more over its plate
// even on a white sky, and switching it on and off in a ride repaints and restores the HUD.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "frontend/DisplaySettings.h"
#include "frontend/HudPalette.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/ClientIdeMessage.h"

using namespace ls;

namespace {

using Mat = std::array<std::array<double, 3>, 3>;
const Mat kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Mat kProtanopia{{{0.152286, 1.052583, -0.204868},
                       {0.114503, 0.786281, 0.099216},
                       {-0.003882, -0.048116, 1.051998}}};
const Mat kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                         {0.280085, 0.672501, 0.047413},
                         {-0.011820, 0.042940, 0.968881}}};

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
std::array<double, 3> linearOf(Color c) {
    return {linear(c.r), linear(c.g), linear(c.b)};
}
double luminance(const std::array<double, 3>& l) {
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}
// CIELAB of a linear colour seen through m.
std::array<double, 3> labSeen(const Mat& m, Color c) {
    auto l = linearOf(c);
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
    const double x = 0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2];
    const double y = luminance(s);
    const double z = 0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2];
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}
double deltaE(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
// The plate blended over white, as the screen blends it, against the text.
double contrastOnPlate(Color text, Color plate) {
    Color over{plate.r * plate.a + (1 - plate.a), plate.g * plate.a + (1 - plate.a),
               plate.b * plate.a + (1 - plate.a), 1};
    double a = luminance(linearOf(text)), b = luminance(linearOf(over));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Named {
    const char* name;
    Color c;
};
std::vector<Named> roles(const hud::Palette& p) {
    return {{"speed", p.speed},
            {"distance", p.distance},
            {"score", p.score},
            {"notice", p.notice},
            {"flash", p.flash}};
}

// The smallest colour difference between two roles under a vision, and which pair it is.
std::pair<double, std::string> closest(const hud::Palette& p, const Mat& m) {
    auto r = roles(p);
    std::pair<double, std::string> out{1e9, ""};
    for (std::size_t i = 0; i < r.size(); ++i)
        for (std::size_t j = i + 1; j < r.size(); ++j) {
            double d = deltaE(labSeen(m, r[i].c), labSeen(m, r[j].c));
            if (d < out.first) out = {d, std::string(r[i].name) + "/" + r[j].name};
        }
    return out;
}

TEST(HudPalette, SafeColoursStayApartUnderColourBlindnessAndReadOnTheirPlates) {
    constexpr double kApart = 20;  // CIE76 difference a glance tells apart
    for (const Mat* m : {&kNormal, &kDeuteranopia, &kProtanopia}) {
        auto [d, pair] = closest(hud::safePalette(), *m);
        EXPECT_GE(d, kApart) << pair;
    }
    // The usual palette does not (its speed and distance are both white): the check can fail.
    EXPECT_LT(closest(hud::standardPalette(), kDeuteranopia).first, kApart);

    const hud::Palette& p = hud::safePalette();
    for (const Named& n : roles(p)) EXPECT_GE(contrastOnPlate(n.c, p.plate), 4.5) << n.name;
    EXPECT_GE(contrastOnPlate(p.caption, p.plate), 4.5) << "caption";
}

TEST(HudPalette, SwitchingItRepaintsTheRideHudAndSwitchingBackRestoresIt) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    SettingsStore::deleteAll();
    host::reset();
    device::setScreen(1280, 720, 96);
    World w;
    w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
    app::registerAllScenes(w);
    w.loadSceneNow("Desert");
    w.step(1.0f / 60);
    auto color = [&](const char* name) {
        GameObject* o = w.findIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<ui::Text>()->color : Color{};
    };
    const Color speed = color("BikeSpeedometer"), score = color("Score text");
    display::setSafePalette(true);
    hud::applyHudPalette(w);
    EXPECT_EQ(color("BikeSpeedometer"), hud::safePalette().speed);
    EXPECT_EQ(color("Score text"), hud::safePalette().score);
    EXPECT_EQ(hud::flash(), hud::safePalette().flash);
    display::setSafePalette(false);
    hud::applyHudPalette(w);
    EXPECT_EQ(color("BikeSpeedometer"), speed);
    EXPECT_EQ(color("Score text"), score);
    EXPECT_EQ(hud::flash(), (Color{1, 0, 0, 1})) << "the usual flash is red";
}

}  // namespace
