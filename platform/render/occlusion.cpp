// The coarse occlusion buffer: solid boxes (Mesh::solid) cast against a grid of rays through
// the view, then boxes tested against the cells those rays bound.
//
// Every ray is cast exactly (a slab test against the box in view space), so a cell's depth is
// trustworthy: a cell counts as covered only when one box covers all four of its corner rays,
// and then, the box's outline being convex, the whole cell lies inside it, no deeper than the
// deepest of the four hits (along a ray through a face's plane the depth varies monotonically
// across the cell). Two boxes side by side leave the cells on their seam uncovered unless the
// farther one reaches behind the nearer, which is what a row of buildings seen from its street
// does; a gap between them keeps what is seen through it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/internal.h"

namespace ls::render::detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Nearer than this (view depth) a corner counts as at or behind the eye.
constexpr float kNear = 0.05f;
}  // namespace

void OcclusionBuffer::begin(const Mat4& view, const Mat4& proj, int columns, int rows) {
    view_ = view;
    cols_ = std::max(columns, 1), rows_ = std::max(rows, 1);
    // perspectiveLH: x_ndc = P00 x / z + P20, y_ndc = P11 y / z + P21 (z forward).
    px_ = proj[0][0], py_ = proj[1][1];
    ox_ = proj[2][0], oy_ = proj[2][1];
    cells_.assign(std::size_t(cols_) * rows_, kInf);
    any_ = false;
}

float OcclusionBuffer::ndcX(int i) const {
    return -1.0f + 2.0f * float(i) / float(cols_);
}
float OcclusionBuffer::ndcY(int j) const {
    return -1.0f + 2.0f * float(j) / float(rows_);
}

namespace {
// The box's corners in view space, corner k taking max along axis a where bit a of k is set.
void viewCorners(const Mat4& m, const Bounds& box, Vec3 (&out)[8]) {
    for (int k = 0; k < 8; ++k) {
        Vec3 c{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
               k & 4 ? box.max.z : box.min.z};
        out[k] = Vec3(m * Vec4(c, 1.0f));
    }
}
}  // namespace

void OcclusionBuffer::grow(Vec3 c, float& x0, float& x1, float& y0, float& y1) const {
    float sx = px_ * c.x / c.z + ox_, sy = py_ * c.y / c.z + oy_;
    x0 = std::min(x0, sx), x1 = std::max(x1, sx);
    y0 = std::min(y0, sy), y1 = std::max(y1, sy);
}

bool OcclusionBuffer::screenRect(const Mat4& model, const Bounds& box, float& x0, float& x1,
                                 float& y0, float& y1, float& nearest) const {
    Vec3 v[8];
    viewCorners(view_ * model, box, v);
    x0 = y0 = kInf, x1 = y1 = -kInf, nearest = kInf;
    for (const Vec3& c : v) {
        if (c.z < kNear) return false;
        nearest = std::min(nearest, c.z);
        grow(c, x0, x1, y0, y1);
    }
    return true;
}

bool OcclusionBuffer::clippedRect(const Mat4& m, const Bounds& box, float& x0, float& x1, float& y0,
                                  float& y1) const {
    Vec3 v[8];
    viewCorners(m, box, v);
    x0 = y0 = kInf, x1 = y1 = -kInf;
    auto take = [&](Vec3 c) { grow(c, x0, x1, y0, y1); };
    bool any = false;
    for (int k = 0; k < 8; ++k) {
        if (v[k].z >= kNear) {
            take(v[k]), any = true;
            continue;
        }
        // Where the edges from a corner behind the eye cross to the front.
        for (int a : {1, 2, 4}) {
            const Vec3& w = v[k ^ a];
            if (w.z < kNear) continue;
            take(v[k] + (w - v[k]) * ((kNear - v[k].z) / (w.z - v[k].z)));
        }
    }
    return any;
}

void OcclusionBuffer::addBox(const Mat4& model, const Bounds& box) {
    Mat4 m = view_ * model;
    // The box in view space: centre and half axes (columns of B).
    Vec3 e = box.extents();
    Vec3 centre = Vec3(m * Vec4(box.center(), 1.0f));
    const glm::mat3 b{Vec3(m[0]) * e.x, Vec3(m[1]) * e.y, Vec3(m[2]) * e.z};
    float det = glm::determinant(b);
    if (!(std::abs(det) > 1e-9f)) return;
    glm::mat3 inv = glm::inverse(b);
    // Box coordinates along a ray t * r (t the view depth): t * D - O, D = inv * r.
    Vec3 o = inv * centre;
    if (std::abs(o.x) <= 1 && std::abs(o.y) <= 1 && std::abs(o.z) <= 1) return;  // eye inside
    // The corner rays round the box's outline (its part before the eye).
    float x0, x1, y0, y1;
    if (!clippedRect(m, box, x0, x1, y0, y1)) return;
    if (x1 < -1 || x0 > 1 || y1 < -1 || y0 > 1) return;
    auto column = [&](float x) { return (x + 1) * 0.5f * float(cols_); };
    auto row = [&](float y) { return (y + 1) * 0.5f * float(rows_); };
    int i0 = int(std::ceil(std::max(column(x0), 0.0f)));
    int i1 = int(std::floor(std::min(column(x1), float(cols_))));
    int j0 = int(std::ceil(std::max(row(y0), 0.0f)));
    int j1 = int(std::floor(std::min(row(y1), float(rows_))));
    if (i1 <= i0 || j1 <= j0) return;  // fewer than two corner rays across: no whole cell

    // r = ((sx - ox) / px, (sy - oy) / py, 1): D is linear in sx and sy.
    Vec3 gx = inv[0] / px_, gy = inv[1] / py_;
    Vec3 g0 = inv[2] - gx * ox_ - gy * oy_;
    Vec3 step = gx * (2.0f / float(cols_));
    Vec3 lo = o - Vec3(1), hi = o + Vec3(1);
    int n = i1 - i0 + 1;
    below_.resize(std::size_t(n));
    row_.resize(std::size_t(n));
    for (int j = j0; j <= j1; ++j) {
        Vec3 d = g0 + gy * ndcY(j) + gx * ndcX(i0);
        for (int k = 0; k < n; ++k, d += step) {
            float enter = 0, exit = kInf;
            for (int a = 0; a < 3; ++a) {
                float r = 1.0f / (std::abs(d[a]) < 1e-12f ? 1e-12f : d[a]);
                float t1 = lo[a] * r, t2 = hi[a] * r;
                enter = std::max(enter, std::min(t1, t2));
                exit = std::min(exit, std::max(t1, t2));
            }
            row_[std::size_t(k)] = enter <= exit ? enter : kInf;
        }
        if (j > j0) {
            float* cells = &cells_[std::size_t(j - 1) * cols_ + i0];
            for (int k = 0; k + 1 < n; ++k) {
                float deepest =
                    std::max(std::max(row_[std::size_t(k)], row_[std::size_t(k) + 1]),
                             std::max(below_[std::size_t(k)], below_[std::size_t(k) + 1]));
                if (deepest < cells[k]) cells[k] = deepest, any_ = true;
            }
        }
        std::swap(row_, below_);
    }
}

bool OcclusionBuffer::hides(const Mat4& model, const Bounds& box) const {
    if (!any_) return false;
    float x0, x1, y0, y1, nearest;
    if (!screenRect(model, box, x0, x1, y0, y1, nearest)) return false;
    x0 = std::max(x0, -1.0f), x1 = std::min(x1, 1.0f);
    y0 = std::max(y0, -1.0f), y1 = std::min(y1, 1.0f);
    if (x1 < x0 || y1 < y0) return false;
    // The cells the outline touches, edges included.
    int i0 = std::clamp(int(std::floor((x0 + 1) * 0.5f * float(cols_))), 0, cols_ - 1);
    int i1 = std::clamp(int(std::floor((x1 + 1) * 0.5f * float(cols_))), 0, cols_ - 1);
    int j0 = std::clamp(int(std::floor((y0 + 1) * 0.5f * float(rows_))), 0, rows_ - 1);
    int j1 = std::clamp(int(std::floor((y1 + 1) * 0.5f * float(rows_))), 0, rows_ - 1);
    // A margin against rounding where a box stands flush with the one hiding it.
    float limit = nearest * 0.999f - 0.01f;
    for (int j = j0; j <= j1; ++j) {
        const float* cells = &cells_[std::size_t(j) * cols_];
        for (int i = i0; i <= i1; ++i)
            if (!(cells[i] < limit)) return false;
    }
    return true;
}

}  // namespace ls::render::detail
