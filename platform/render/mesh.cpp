// Meshes built from primitives. Every face gets its own vertices so the shading is flat (the
// face normal), which is the game's low-poly look and lets lighting run per vertex.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/internal.h"

namespace ls {

Mesh::~Mesh() {
    // The backend is told about meshes by address, and a later mesh may be allocated at the same
    // one, so it has to hear of the release before this memory goes. In headless runs there is no
    // backend to tell.
    if (auto* g = render::detail::gpu()) g->meshReleased(this);
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    for (auto& s : submeshes) n += s.size() / 3;
    return n;
}

void Mesh::changed() {
    // Must run after the vertex arrays are edited by hand: it recomputes the bounds, brings the
    // other arrays to the length of positions and raises the version, by which a change can be
    // noticed. An empty mesh gets default bounds, since there is no first point to start from.
    if (positions.empty()) {
        bounds_ = {};
    } else {
        bounds_.min = bounds_.max = positions[0];
        for (auto& p : positions) {
            bounds_.min = glm::min(bounds_.min, p);
            bounds_.max = glm::max(bounds_.max, p);
        }
    }
    // Values already present are kept and only missing ones are filled in: 4 positions with 1
    // normal keep that normal and gain three that point up. An array that is too long is cut.
    if (normals.size() != positions.size()) normals.resize(positions.size(), kUp);
    if (colors.size() != positions.size()) colors.resize(positions.size(), Color{});
    if (uvs.size() != positions.size()) uvs.resize(positions.size(), Vec2{0, 0});
    ++version_;
}

Mat4 Place::matrix() const {
    // Applied to a point from right to left: scale, then rotate, then move. With scale 2, no
    // rotation and position (5, 0, 0), the point (1, 0, 0) lands at 7 on x; moving first would
    // give 12.
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(euler(rotation));
    return glm::scale(m, scale);
}

namespace {

Vec3 xf(const Mat4& m, Vec3 p) {
    // The w of 1 makes the matrix's translation count, so this is for points. Callers that need a
    // direction subtract two transformed points, which cancels the translation.
    return Vec3(m * Vec4(p, 1.0f));
}

}  // namespace

void MeshBuilder::tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col) {
    // Takes points with the base already applied; quad, triangle and append see to that. The
    // normal follows the winding, so the order of a, b and c decides which way the face looks.
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The cross product's length is twice the triangle's area. Leaving here also avoids dividing
    // by zero below, which would put NaN into the normals.
    if (len < 1e-12f) return;  // degenerate: nothing to see
    n /= len;
    // Submeshes come into being when a face is added, not when submesh() is called. Going straight
    // to submesh 2 leaves 0 and 1 as empty lists, so the numbers keep their meaning.
    if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(submesh_ + 1);
    auto& idx = mesh_.submeshes[submesh_];
    // Read before the corners are pushed: it is the index of the first of them.
    std::uint32_t base = std::uint32_t(mesh_.positions.size());
    Vec3 ps[3] = {a, b, c};
    Vec2 us[3] = {ua, ub, uc};
    for (int i = 0; i < 3; ++i) {
        mesh_.positions.push_back(ps[i]);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(col);
        mesh_.uvs.push_back(us[i]);
        idx.push_back(base + i);
    }
}

// Faces of convex shapes are oriented by an outward hint, so the primitives never depend on
// getting each winding right by hand.
namespace {
// Corners go round the face in order, either way; orient picks the direction. With n at 3 the last
// corner and its uv are unused.
struct Face {
    Vec3 p[4];
    Vec2 uv[4];
    int n;  // 3 or 4
};
}  // namespace

static void orient(Face& f, Vec3 outward) {
    // Only the sign of the dot product matters, so outward may have any length and need not be the
    // exact normal, just point to the same side.
    Vec3 nrm = glm::cross(f.p[1] - f.p[0], f.p[2] - f.p[0]);
    // The first three corners can coincide or lie on a line while the face still has area in its
    // other half, so that half is asked instead.
    if (f.n == 4 && glm::length(nrm) < 1e-12f) nrm = glm::cross(f.p[2] - f.p[0], f.p[3] - f.p[0]);
    if (glm::dot(nrm, outward) < 0) {
        if (f.n == 4) {
            // Swapping corners 1 and 3 turns a, b, c, d into a, d, c, b: the same outline walked
            // the other way. Swapping any neighbouring pair would make the quad cross itself. The
            // uvs move with their corners.
            std::swap(f.p[1], f.p[3]);
            std::swap(f.uv[1], f.uv[3]);
        } else {
            std::swap(f.p[1], f.p[2]);
            std::swap(f.uv[1], f.uv[2]);
        }
    }
}

// A planar quad shares its four corners between its two triangles (a third fewer vertices to
// shade); a bent or degenerate one falls back to two separate triangles.
MeshBuilder& MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, std::array<Vec2, 4> uv) {
    Vec3 p[4] = {xf(base_, a), xf(base_, b), xf(base_, c), xf(base_, d)};
    Vec3 n1 = glm::cross(p[1] - p[0], p[2] - p[0]), n2 = glm::cross(p[2] - p[0], p[3] - p[0]);
    float l1 = glm::length(n1), l2 = glm::length(n2);
    // Checks that both halves have area and that their normals agree to within about 0.8 degrees
    // (the cosine is 0.9999), since the shared corners can carry only one normal. In the fallback
    // each half gets its own, and tri drops a half that has no area.
    if (l1 < 1e-12f || l2 < 1e-12f || glm::dot(n1 / l1, n2 / l2) < 0.9999f) {
        tri(p[0], p[1], p[2], uv[0], uv[1], uv[2], col);
        tri(p[0], p[2], p[3], uv[0], uv[2], uv[3], col);
        return *this;
    }
    Vec3 n = n1 / l1;
    if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(submesh_ + 1);
    auto& idx = mesh_.submeshes[submesh_];
    std::uint32_t base = std::uint32_t(mesh_.positions.size());
    for (int i = 0; i < 4; ++i) {
        mesh_.positions.push_back(p[i]);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(col);
        mesh_.uvs.push_back(uv[i]);
    }
    // The same split along the diagonal from 0 to 2 as in the fallback, so 4 vertices serve 6
    // indices.
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
    return *this;
}

MeshBuilder& MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Color col) {
    tri(xf(base_, a), xf(base_, b), xf(base_, c), {0, 0}, {1, 0}, {0, 1}, col);
    return *this;
}

namespace {
// Emits oriented faces through the builder's quad / triangle (which apply the base).
template <class B>
void emit(B& b, Face f, Vec3 outward, Color c) {
    // The face is turned in the part's own space and the base is applied afterwards by quad or
    // triangle, which keeps the winding as long as the base does not mirror.
    orient(f, outward);
    if (f.n == 4)
        b.quad(f.p[0], f.p[1], f.p[2], f.p[3], c, {f.uv[0], f.uv[1], f.uv[2], f.uv[3]});
    else
        b.triangle(f.p[0], f.p[1], f.p[2], c);
}
}  // namespace

MeshBuilder& MeshBuilder::box(Vec3 size, Color c, const Place& at) {
    Mat4 m = at.matrix();
    Vec3 h = size * 0.5f;
    // Each face: its normal axis and two in-plane axes.
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int ax = 0; ax < 3; ++ax)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            Vec3 n = axes[ax] * float(sgn);
            Vec3 u = axes[(ax + 1) % 3], v = axes[(ax + 2) % 3];
            // The products with h are taken per component. For size (2, 4, 6), h is (1, 2, 3) and
            // the top face has its centre at (0, 2, 0), with du reaching 3 along z and dv 1 along
            // x.
            Vec3 centre = n * h;
            Vec3 du = u * h, dv = v * h;
            Face f{{centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv},
                   {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
                   4};
            for (auto& p : f.p) p = xf(m, p);
            // The difference of two transformed points gives the way out without the Place's
            // translation, which would otherwise tilt the hint for a box far from the origin.
            emit(*this, f, xf(m, centre) - xf(m, kZero), c);
        }
    return *this;
}

// A flat convex polygon as one face: its corners are shared by the fan of triangles.
void MeshBuilder::polygon(const std::vector<Vec3>& pts, Vec3 outward, Color col) {
    // The points already carry their Place, so only the base is applied here. They must be flat,
    // convex and in order round the outline, without the first one repeated at the end.
    if (pts.size() < 3) return;
    std::vector<Vec3> p(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) p[i] = xf(base_, pts[i]);
    Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    if (glm::length(n) < 1e-12f) return;
    // With w at 0 the base turns and scales the direction but does not move it.
    Vec3 out = Vec3(base_ * Vec4(outward, 0.0f));
    if (glm::dot(n, out) < 0) std::reverse(p.begin(), p.end());
    // Worked out again because a reversal puts other corners first and flips the normal's sign.
    n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    if (int(mesh_.submeshes.size()) <= submesh_) mesh_.submeshes.resize(submesh_ + 1);
    auto& idx = mesh_.submeshes[submesh_];
    std::uint32_t base = std::uint32_t(mesh_.positions.size());
    for (auto& q : p) {
        mesh_.positions.push_back(q);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(col);
        mesh_.uvs.push_back({0, 0});
    }
    // Balanced rather than a fan from one corner: a triangle across the middle, then each
    // side's remainder cut the same way. A fan's slivers are all edge, and a software
    // rasteriser shades every block an edge crosses once for each triangle beside it: the
    // garage's turntable costs half again as much that way. Every corner keeps its order
    // round the polygon in each triangle, so all face the same way.
    const auto count = std::uint32_t(p.size());
    // The modulo closes the outline: the last side runs up to index count, which is corner 0
    // again.
    auto at = [&](std::uint32_t k) { return base + k % count; };
    auto cut = [&](auto&& self, std::uint32_t i, std::uint32_t j) -> void {
        // Neighbouring corners share an edge of the polygon itself, so nothing is left to fill
        // between them.
        if (j - i < 2) return;
        std::uint32_t m = (i + j) / 2;
        idx.insert(idx.end(), {at(i), at(m), at(j)});
        self(self, i, m);
        self(self, m, j);
    };
    // For 8 corners these are 2 and 5. The middle triangle is (0, 2, 5), and the sides add (0, 1,
    // 2), then (2, 3, 5) and (3, 4, 5), then (5, 6, 0) and (6, 7, 0): 6 triangles, as 8 corners
    // need. For 3 corners the middle triangle is all there is.
    const std::uint32_t third = count / 3, twoThirds = (2 * count) / 3;
    idx.insert(idx.end(), {base, base + third, base + twoThirds});
    cut(cut, 0, third);
    cut(cut, third, twoThirds);
    cut(cut, twoThirds, count);
}

MeshBuilder& MeshBuilder::cone(float r0, float r1, float height, Color c, const Place& at,
                               int segments) {
    Mat4 m = at.matrix();
    segments = std::max(segments, 3);
    // r0 is the radius at the bottom and r1 at the top; the shape is centred on its origin, so the
    // Place positions its middle and not its base.
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    Vec3 centre = xf(m, kZero);
    std::vector<Vec3> bottom, top;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        float u0 = float(i) / segments, u1 = float(i + 1) / segments;
        Face side{{xf(m, d0 * r0 + Vec3{0, y0, 0}), xf(m, d1 * r0 + Vec3{0, y0, 0}),
                   xf(m, d1 * r1 + Vec3{0, y1, 0}), xf(m, d0 * r1 + Vec3{0, y1, 0})},
                  {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}},
                  4};
        // A zero radius brings two corners of the side together at the tip, so the side becomes a
        // triangle: without the second top corner here, without the first bottom one on the next
        // line.
        if (r1 <= 0) side = {{side.p[0], side.p[1], side.p[2]}, {{u0, 1}, {u1, 1}, {u0, 0}}, 3};
        if (r0 <= 0) side = {{side.p[1], side.p[2], side.p[3]}, {{u1, 1}, {u1, 0}, {u0, 0}}, 3};
        // A point at half height and mean radius; seen from the centre it gives a purely sideways
        // hint, which is enough to tell outside from inside on a sloping wall.
        Vec3 mid = xf(m, (d0 + d1) * 0.5f * (0.5f * (r0 + r1)));
        emit(*this, side, mid - centre, c);
        // Each segment adds only its starting corner, so the rims go once round without a repeated
        // point, as polygon needs.
        bottom.push_back(xf(m, d0 * r0 + Vec3{0, y0, 0}));
        top.push_back(xf(m, d0 * r1 + Vec3{0, y1, 0}));
    }
    // An end that has shrunk to a tip gets no cap.
    if (r0 > 0) polygon(bottom, xf(m, {0, y0, 0}) - centre, c);
    if (r1 > 0) polygon(top, xf(m, {0, y1, 0}) - centre, c);
    return *this;
}

MeshBuilder& MeshBuilder::cylinder(float radius, float height, Color c, const Place& at,
                                   int segments) {
    return cone(radius, radius, height, c, at, segments);
}

MeshBuilder& MeshBuilder::ring(float outerRadius, float innerRadius, float height, Color c,
                               const Place& at, int segments) {
    Mat4 m = at.matrix();
    segments = std::max(segments, 3);
    float y0 = -height * 0.5f, y1 = height * 0.5f, ro = outerRadius, ri = innerRadius;
    // The inner radius shapes only the flat band on top; the bottom is a full disc.
    Vec3 centre = xf(m, kZero), up = xf(m, {0, y1, 0}) - centre;
    std::vector<Vec3> bottom;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        float u0 = float(i) / segments, u1 = float(i + 1) / segments;
        Vec3 h0{0, y0, 0}, h1{0, y1, 0};
        Face side{
            {xf(m, d0 * ro + h0), xf(m, d1 * ro + h0), xf(m, d1 * ro + h1), xf(m, d0 * ro + h1)},
            {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}},
            4};
        emit(*this, side, xf(m, (d0 + d1) * 0.5f * ro) - centre, c);
        Face band{
            {xf(m, d0 * ro + h1), xf(m, d1 * ro + h1), xf(m, d1 * ri + h1), xf(m, d0 * ri + h1)},
            {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}},
            4};
        // The band is level, so one upward hint serves all its segments; the wall's hint has to
        // turn with the angle.
        emit(*this, band, up, c);
        bottom.push_back(xf(m, d0 * ro + h0));
    }
    polygon(bottom, xf(m, {0, y0, 0}) - centre, c);
    return *this;
}

// A lathe around local y through the given profile (radius, y) from bottom to top.
static void lathe(MeshBuilder& b, const std::vector<Vec2>& profile, const Mat4& m, int segments,
                  Color c) {
    // The outward hints start from this point, so the profile has to bulge away from the local
    // origin, as a sphere's or a capsule's does.
    Vec3 centre = xf(m, kZero);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        float u0 = float(i) / segments, u1 = float(i + 1) / segments;
        // Written as k + 1 < size so that an empty profile ends the loop at once rather than
        // wrapping the unsigned size - 1.
        for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
            Vec2 p0 = profile[k], p1 = profile[k + 1];
            // v runs from 1 at the first profile point to 0 at the last; with 5 points the second
            // one has 0.75.
            float v0 = 1 - float(k) / (profile.size() - 1),
                  v1 = 1 - float(k + 1) / (profile.size() - 1);
            Vec3 a = xf(m, d0 * p0.x + Vec3{0, p0.y, 0}), bb = xf(m, d1 * p0.x + Vec3{0, p0.y, 0});
            Vec3 cc = xf(m, d1 * p1.x + Vec3{0, p1.y, 0}), d = xf(m, d0 * p1.x + Vec3{0, p1.y, 0});
            Vec3 out = xf(m, (d0 + d1) * 0.5f * (0.5f * (p0.x + p1.x)) +
                                 Vec3{0, 0.5f * (p0.y + p1.y), 0}) -
                       centre;
            Face f;
            // On the axis the two corners of a profile point fall together, so the strip closes as
            // a triangle: a equals bb at the bottom pole, cc equals d at the top one.
            if (p0.x <= 1e-6f)
                f = {{a, cc, d}, {{u0, v0}, {u1, v1}, {u0, v1}}, 3};
            else if (p1.x <= 1e-6f)
                f = {{a, bb, cc}, {{u0, v0}, {u1, v0}, {u1, v1}}, 3};
            else
                f = {{a, bb, cc, d}, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, 4};
            emit(b, f, out, c);
        }
    }
}

MeshBuilder& MeshBuilder::sphere(float radius, Color c, const Place& at, int rings, int segments) {
    // At least 2 rings, because with 1 the profile would be just the two poles and have no width.
    rings = std::max(rings, 2), segments = std::max(segments, 3);
    std::vector<Vec2> profile;
    for (int k = 0; k <= rings; ++k) {
        // The latitude, from -90 to 90 degrees. With 2 rings the profile is the bottom pole, the
        // equator and the top pole.
        float t = -kPi / 2 + kPi * k / rings;
        profile.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    // The cosine at the ends is only nearly zero. An exact 0 puts the pole corners of all segments
    // on one point and makes lathe close the ends with triangles.
    profile.front().x = profile.back().x = 0;
    lathe(*this, profile, at.matrix(), segments, c);
    return *this;
}

MeshBuilder& MeshBuilder::capsule(float radius, float height, Color c, const Place& at,
                                  int segments) {
    segments = std::max(segments, 3);
    // The height includes both caps. Radius 0.5 and height 2 give a straight part from -0.5 to 0.5
    // and tips at -1 and 1. A height below twice the radius gives 0 here, so the result is a
    // sphere taller than asked.
    float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = 3;
    std::vector<Vec2> profile;
    for (int k = 0; k <= capRings; ++k) {
        float t = -kPi / 2 + (kPi / 2) * k / capRings;
        profile.push_back({radius * std::cos(t), -half + radius * std::sin(t)});
    }
    // Starts again at the full radius, now at +half. The step from the lower cap's last point to
    // this one is what lathe turns into the straight wall.
    for (int k = 0; k <= capRings; ++k) {
        float t = (kPi / 2) * k / capRings;
        profile.push_back({radius * std::cos(t), half + radius * std::sin(t)});
    }
    profile.front().x = profile.back().x = 0;
    lathe(*this, profile, at.matrix(), segments, c);
    return *this;
}

MeshBuilder& MeshBuilder::wedge(Vec3 size, Color c, const Place& at) {
    Mat4 m = at.matrix();
    Vec3 h = size * 0.5f;
    Vec3 centre = xf(m, kZero);
    // Corners: bottom at y = -h.y, the tall edge at +z.
    Vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    Vec3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};
    auto P = [&](Vec3 p) { return xf(m, p); };
    emit(*this, {{P(bl), P(br), P(fr), P(fl)}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 4},
         P({0, -1, 0}) - centre, c);  // bottom
    emit(*this, {{P(fl), P(fr), P(tr), P(tl)}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 4},
         P({0, 0, 1}) - centre, c);  // back wall at +z
    // The hint is at right angles to the slope: with h of (1, 1, 2) the slope runs along (0, 2, 4)
    // and the hint is (0, 2, -1), whose dot product is 4 - 4 = 0.
    emit(*this, {{P(bl), P(br), P(tr), P(tl)}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 4},
         P({0, h.z, -h.y}) - centre, c);  // slope
    // The two sides need no uvs here: triangle() gives its corners fixed ones.
    emit(*this, {{P(bl), P(fl), P(tl)}, {}, 3}, P({-1, 0, 0}) - centre, c);
    emit(*this, {{P(br), P(fr), P(tr)}, {}, 3}, P({1, 0, 0}) - centre, c);
    return *this;
}

MeshBuilder& MeshBuilder::plane(Vec2 size, Color c, const Place& at, Vec2 uvRepeat) {
    Mat4 m = at.matrix();
    float hx = size.x * 0.5f, hz = size.y * 0.5f;
    // A single face that looks along local up. The uvs run to uvRepeat rather than 1, so (4, 2)
    // lays the texture 4 times along x and 2 along z if it is set to repeat.
    Face f{{xf(m, {-hx, 0, -hz}), xf(m, {hx, 0, -hz}), xf(m, {hx, 0, hz}), xf(m, {-hx, 0, hz})},
           {{0, uvRepeat.y}, {uvRepeat.x, uvRepeat.y}, {uvRepeat.x, 0}, {0, 0}},
           4};
    emit(*this, f, xf(m, kUp) - xf(m, kZero), c);
    return *this;
}

MeshBuilder& MeshBuilder::append(const Mesh& src, const Place& at) {
    Mat4 m = at.matrix();
    for (auto& idx : src.submeshes)
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            auto a = idx[i], b = idx[i + 1], c = idx[i + 2];
            // tri does not apply the base, so it is combined with the Place here: first the Place,
            // then the base.
            Vec3 pa = xf(base_ * m, src.positions[a]), pb = xf(base_ * m, src.positions[b]),
                 pc = xf(base_ * m, src.positions[c]);
            // The first corner's colour is used for the whole triangle. The size checks allow for
            // a source whose colours or uvs are shorter than its positions, as they can be before
            // changed() has run.
            Color col = src.colors.size() > a ? src.colors[a] : Color{};
            auto uv = [&](std::uint32_t k) { return src.uvs.size() > k ? src.uvs[k] : Vec2{0, 0}; };
            tri(pa, pb, pc, uv(a), uv(b), uv(c), col);
        }
    return *this;
}

MeshBuilder& MeshBuilder::submesh(int i) {
    // Holds for the faces added from now on, until the next call or build(); a negative number
    // means 0.
    submesh_ = std::max(i, 0);
    return *this;
}

MeshBuilder& MeshBuilder::setBase(const Mat4& base) {
    // Replaces the earlier base rather than adding to it. Faces already added keep their place,
    // because their vertices were transformed when they were stored.
    base_ = base;
    return *this;
}

MeshRef MeshBuilder::build(const std::string& name) {
    auto m = std::make_shared<Mesh>(std::move(mesh_));
    m->name = name;
    // An empty builder still gives a mesh with a submesh 0, so that index is valid in whatever
    // build() returns.
    if (m->submeshes.empty()) m->submeshes.emplace_back();
    // Fixes the bounds before the mesh is handed out; the faces were added without updating them.
    m->changed();
    // Puts the builder back to its starting state, so it can be used for another mesh without
    // taking over the last one's faces, submesh or base.
    mesh_ = Mesh();
    submesh_ = 0;
    base_ = Mat4(1.0f);
    return m;
}

}  // namespace ls
