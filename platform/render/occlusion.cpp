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

bool OcclusionBuffer::screenRect(const Mat4& model, const Bounds& box, float& x0, float& x1,
                                 float& y0, float& y1, float& nearest) const {
    Mat4 m = view_ * model;
    x0 = y0 = kInf, x1 = y1 = -kInf, nearest = kInf;
    for (int k = 0; k < 8; ++k) {
        Vec3 c{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
               k & 4 ? box.max.z : box.min.z};
        Vec3 v = Vec3(m * Vec4(c, 1.0f));
        if (v.z < kNear) return false;
        nearest = std::min(nearest, v.z);
        float sx = px_ * v.x / v.z + ox_, sy = py_ * v.y / v.z + oy_;
        x0 = std::min(x0, sx), x1 = std::max(x1, sx);
        y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    return true;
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
    // r = ((sx - ox) / px, (sy - oy) / py, 1): D is linear in sx and sy.
    Vec3 gx = inv[0] / px_, gy = inv[1] / py_;
    Vec3 g0 = inv[2] - gx * ox_ - gy * oy_;

    // The corner rays to cast: those round the box's outline, or every one when it reaches
    // behind the eye.
    int i0 = 0, i1 = cols_, j0 = 0, j1 = rows_;
    float x0, x1, y0, y1, nearest;
    if (screenRect(model, box, x0, x1, y0, y1, nearest)) {
        if (x1 < -1 || x0 > 1 || y1 < -1 || y0 > 1) return;
        i0 = std::max(0, int(std::ceil((x0 + 1) * 0.5f * float(cols_))));
        i1 = std::min(cols_, int(std::floor((x1 + 1) * 0.5f * float(cols_))));
        j0 = std::max(0, int(std::ceil((y0 + 1) * 0.5f * float(rows_))));
        j1 = std::min(rows_, int(std::floor((y1 + 1) * 0.5f * float(rows_))));
        // Fewer than two corner rays across: it covers no whole cell.
        if (i1 <= i0 || j1 <= j0) return;
    }
    int n = i1 - i0 + 1;
    below_.resize(std::size_t(n));
    row_.resize(std::size_t(n));
    for (int j = j0; j <= j1; ++j) {
        float sy = ndcY(j);
        Vec3 base = g0 + gy * sy;
        for (int k = 0; k < n; ++k) {
            Vec3 d = base + gx * ndcX(i0 + k);
            float enter = 0, exit = kInf;
            for (int a = 0; a < 3; ++a) {
                float da = std::abs(d[a]) < 1e-12f ? 1e-12f : d[a];
                float t1 = (o[a] - 1) / da, t2 = (o[a] + 1) / da;
                enter = std::max(enter, std::min(t1, t2));
                exit = std::min(exit, std::max(t1, t2));
            }
            row_[std::size_t(k)] = enter <= exit ? enter : kInf;
        }
        if (j > j0) {
            float* cells = &cells_[std::size_t(j - 1) * cols_ + i0];
            for (int k = 0; k + 1 < n; ++k) {
                float deepest = std::max(std::max(row_[std::size_t(k)], row_[std::size_t(k + 1)]),
                                         std::max(below_[std::size_t(k)], below_[std::size_t(k + 1)]));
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
