// Draws the game's icon: the view from behind the rider on the desert highway, in the game's
// flat low-poly palette (asphalt, double yellow centre line, white paint, warm sand and haze,
// the rider in red and black). Usage: lanesplit_icon SIZE OUT.png
//
// Shapes are tested at 4 x 4 points per pixel inside a rounded square, so edges come out smooth
// at every size; the last shape that covers a point gives its colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Channels run from 0 to 1 and are turned into bytes only when main writes the pixel.
struct Rgb {
    double r, g, b;
};
// Linear blend, a at t = 0 and b at t = 1. t is not limited here, so the sky, whose ratio passes 1
// below the horizon, clamps it first.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The game's palette.
constexpr Rgb kSkyTop{0.66, 0.74, 0.80}, kHaze{0.95, 0.86, 0.72}, kSun{1.0, 0.92, 0.66};
constexpr Rgb kMesa{0.87, 0.64, 0.46}, kSand{0.96, 0.76, 0.50}, kSandNear{0.93, 0.68, 0.42};
constexpr Rgb kAsphalt{0.31, 0.27, 0.24}, kShadow{0.20, 0.17, 0.15};
constexpr Rgb kPaint{0.97, 0.95, 0.88}, kYellow{1.0, 0.83, 0.20};
constexpr Rgb kTyre{0.07, 0.07, 0.08}, kRed{0.82, 0.11, 0.10}, kDarkRed{0.55, 0.06, 0.06};
constexpr Rgb kJacket{0.15, 0.15, 0.17}, kLight{1.0, 0.55, 0.15};

// A point as a fraction of the icon's side, with y growing downwards, so the scene doesn't depend
// on the output size.
struct P {
    double x, y;
};

// main asks for colour only at points where inside is true.
struct Shape {
    std::function<bool(P)> inside;
    std::function<Rgb(P)> colour;
};

std::function<Rgb(P)> flat(Rgb c) {
    return [c](P) { return c; };
}

// Counts the edges crossed by a ray going right from p; an odd count means inside. For a unit
// square and (0.5, 0.5) only the right edge counts, so the answer is true. j starts at the last
// point, which closes the outline.
bool inPolygon(const std::vector<P>& poly, P p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P a = poly[i], b = poly[j];
        // The first test is true only when the edge's ends lie on different sides of p.y. That
        // rules out a division by zero on level edges and counts a shared corner once.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// The lambda keeps its own copy of the points, as the shape outlives the argument.
Shape polygon(std::vector<P> poly, Rgb c) {
    return {[poly](P p) { return inPolygon(poly, p); }, flat(c)};
}
// Scaling by the radii turns this into a unit circle test, so neither radius may be 0.
Shape ellipse(P centre, double rx, double ry, Rgb c) {
    return {[=](P p) {
                const double dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
                return dx * dx + dy * dy <= 1;
            },
            flat(c)};
}
Shape rect(double x0, double y0, double x1, double y1, Rgb c) {
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
}

// The road in perspective: across-road fraction u at the horizon and at the bottom edge.
constexpr double kHorizon = 0.47;
// Blends linearly from 0.47..0.53 at the horizon to -0.08..1.08 at the bottom, wider than the
// icon. For u = 0.25 and y = 0.735, t is 0.5 and x lies halfway between 0.485 and 0.21, at 0.3475.
// u = 0.5 stays at 0.5 all the way down.
double roadX(double u, double y) {
    const double t = (y - kHorizon) / (1 - kHorizon);
    const double top = 0.47 + 0.06 * u, bottom = -0.08 + 1.16 * u;
    return top + (bottom - top) * t;
}
// roadX is linear in y, so a line of constant u is straight and four corners describe the stripe
// exactly.
Shape stripe(double u0, double u1, double y0, double y1, Rgb c) {
    return polygon(
        {{roadX(u0, y0), y0}, {roadX(u1, y0), y0}, {roadX(u1, y1), y1}, {roadX(u0, y1), y1}}, c);
}

// The order is the depth: later shapes cover earlier ones, so the list runs from sky to rider. The
// first shape accepts every point, which gives each sample a colour.
std::vector<Shape> scene() {
    std::vector<Shape> s;
    s.push_back({[](P) { return true; },
                 [](P p) { return mix(kSkyTop, kHaze, std::clamp(p.y / kHorizon, 0.0, 1.0)); }});
    s.push_back(ellipse({0.75, 0.33}, 0.085, 0.085, kSun));
    s.push_back(polygon({{0.0, kHorizon}, {0.05, 0.40}, {0.20, 0.39}, {0.27, kHorizon}}, kMesa));
    s.push_back(polygon({{0.80, kHorizon}, {0.86, 0.42}, {0.95, 0.42}, {1.0, kHorizon}}, kMesa));
    s.push_back({[](P p) { return p.y >= kHorizon; },
                 [](P p) { return mix(kSand, kSandNear, (p.y - kHorizon) / (1 - kHorizon)); }});
    s.push_back(stripe(0, 1, kHorizon, 1.0, kAsphalt));
    s.push_back(stripe(0.035, 0.06, kHorizon, 1.0, kPaint));
    s.push_back(stripe(0.94, 0.965, kHorizon, 1.0, kPaint));
    s.push_back(stripe(0.468, 0.488, kHorizon, 1.0, kYellow));
    s.push_back(stripe(0.512, 0.532, kHorizon, 1.0, kYellow));
    // The dashes grow towards the viewer (0.03, 0.07, 0.14 high) to suggest distance. The two lane
    // lines mirror each other about u = 0.5.
    for (auto [y0, y1] : {std::pair{0.50, 0.53}, {0.58, 0.65}, {0.74, 0.88}}) {
        s.push_back(stripe(0.245, 0.262, y0, y1, kPaint));
        s.push_back(stripe(0.738, 0.755, y0, y1, kPaint));
    }
    // The rider from behind, leaning into the ride.
    s.push_back(ellipse({0.5, 0.925}, 0.15, 0.04, kShadow));
    s.push_back(rect(0.47, 0.71, 0.53, 0.93, kTyre));
    s.push_back(ellipse({0.5, 0.93}, 0.03, 0.012, kTyre));
    s.push_back(polygon({{0.42, 0.62}, {0.58, 0.62}, {0.56, 0.74}, {0.44, 0.74}}, kRed));
    s.push_back(rect(0.475, 0.665, 0.525, 0.695, kLight));
    // Reaches down to 0.63, past the top of the red tail at 0.62, so no road shows between them.
    s.push_back(polygon({{0.40, 0.43}, {0.60, 0.43}, {0.585, 0.63}, {0.415, 0.63}}, kJacket));
    s.push_back(polygon({{0.405, 0.50}, {0.595, 0.50}, {0.592, 0.535}, {0.408, 0.535}}, kRed));
    // The arms mirror each other about x = 0.5. The hands come after them and cover their ends.
    s.push_back(polygon({{0.40, 0.44}, {0.43, 0.47}, {0.35, 0.545}, {0.32, 0.515}}, kRed));
    s.push_back(polygon({{0.60, 0.44}, {0.57, 0.47}, {0.65, 0.545}, {0.68, 0.515}}, kRed));
    s.push_back(rect(0.30, 0.51, 0.35, 0.56, kTyre));
    s.push_back(rect(0.65, 0.51, 0.70, 0.56, kTyre));
    s.push_back(ellipse({0.5, 0.37}, 0.075, 0.08, kRed));
    // Repeats the helmet's ellipse and keeps only a band of y, so the visor's ends follow the
    // helmet's edge. Change both together.
    s.push_back({[](P p) {
                     const double dx = (p.x - 0.5) / 0.075, dy = (p.y - 0.37) / 0.08;
                     return dx * dx + dy * dy <= 1 && p.y > 0.355 && p.y < 0.385;
                 },
                 flat(kDarkRed)});
    return s;
}

// The icon's outline: a square with rounded corners.
bool inOutline(P p) {
    constexpr double r = 0.17, m = 0.02;
    // The nearest point of the inner square from 0.19 to 0.81; p is inside if it lies within r of
    // it. At (0.05, 0.05) the squared distance is 0.0392, over 0.0289, so the corner is cut off.
    // At (0.5, 0.03) the distance is 0.16, so the point is inside.
    const double x = std::clamp(p.x, m + r, 1 - m - r), y = std::clamp(p.y, m + r, 1 - m - r);
    return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) <= r * r && p.x >= m && p.x <= 1 - m &&
           p.y >= m && p.y <= 1 - m;
}

}  // namespace

// Returns 2 for bad arguments, 1 if the image can't be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lanesplit_icon SIZE OUT.png\n");
        return 2;
    }
    // atoi gives 0 for text that isn't a number, and the range check then rejects it.
    const int n = std::atoi(argv[1]);
    if (n < 16 || n > 1024) {
        std::fprintf(stderr, "lanesplit_icon: SIZE takes 16 to 1024\n");
        return 2;
    }
    const std::vector<Shape> shapes = scene();
    constexpr int kSamples = 4;
    // Four bytes per pixel, row by row from the top. The cast makes the product a size_t from the
    // first factor on.
    std::vector<unsigned char> rgba(std::size_t(n) * n * 4);
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            Rgb sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their cells, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const P p{(px + (sx + 0.5) / kSamples) / n, (py + (sy + 0.5) / kSamples) / n};
                    // Points outside the outline add neither colour nor count, so they affect only
                    // alpha.
                    if (!inOutline(p)) continue;
                    Rgb c{0, 0, 0};
                    for (const Shape& s : shapes)
                        if (s.inside(p)) c = s.colour(p);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++covered;
                }
            unsigned char* out = &rgba[(std::size_t(py) * n + px) * 4];
            // The average is over covered samples only, so edge pixels keep their full colour and
            // alpha alone carries the coverage: 8 of 16 gives 128. With none covered, k = 0 avoids
            // dividing by zero and the pixel is fully transparent.
            const double k = covered ? 1.0 / covered : 0;
            out[0] = static_cast<unsigned char>(std::lround(std::clamp(sum.r * k, 0.0, 1.0) * 255));
            out[1] = static_cast<unsigned char>(std::lround(std::clamp(sum.g * k, 0.0, 1.0) * 255));
            out[2] = static_cast<unsigned char>(std::lround(std::clamp(sum.b * k, 0.0, 1.0) * 255));
            out[3] =
                static_cast<unsigned char>(std::lround(255.0 * covered / (kSamples * kSamples)));
        }
    // The last argument is the length of a row in bytes. A result of 0 means failure.
    if (!stbi_write_png(argv[2], n, n, 4, rgba.data(), n * 4)) {
        std::fprintf(stderr, "lanesplit_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
