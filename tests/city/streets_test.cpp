// The city's streets are drawn in pieces: cutting them must keep every triangle exactly once,
// with its corners, colours and submesh, and put it in the cell its centre lies in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "content/city/city_kit.h"

using namespace ls;

namespace {

// A triangle as corners, colours and submesh, comparable across meshes.
using Tri = std::tuple<int, std::array<float, 9>, std::array<float, 12>>;

std::vector<Tri> triangles(const Mesh& m) {
    std::vector<Tri> out;
    for (std::size_t s = 0; s < m.submeshes.size(); ++s)
        for (std::size_t t = 0; t + 2 < m.submeshes[s].size(); t += 3) {
            std::array<float, 9> p{};
            std::array<float, 12> c{};
            for (int k = 0; k < 3; ++k) {
                std::uint32_t v = m.submeshes[s][t + std::size_t(k)];
                for (int a = 0; a < 3; ++a)
                    p[std::size_t(k) * 3 + std::size_t(a)] = m.positions[v][a];
                const Color& col = m.colors[v];
                std::array<float, 4> rgba{col.r, col.g, col.b, col.a};
                for (int a = 0; a < 4; ++a)
                    c[std::size_t(k) * 4 + std::size_t(a)] = rgba[std::size_t(a)];
            }
            out.emplace_back(int(s), p, c);
        }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Tri> allTriangles(const std::vector<MeshRef>& pieces) {
    std::vector<Tri> out;
    for (const MeshRef& m : pieces) {
        auto t = triangles(*m);
        out.insert(out.end(), t.begin(), t.end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CityStreets, PiecesHoldEveryTriangleOnceWithItsLookAndSubmesh) {
    const Mesh& whole = *content::city::streetsMesh();
    const auto& pieces = content::city::streetPieces();
    ASSERT_GT(pieces.size(), 20u);
    for (const MeshRef& m : pieces) {
        EXPECT_EQ(m->submeshes.size(), whole.submeshes.size());
        EXPECT_EQ(m->name, whole.name);
        // Bounds are the piece's own: far smaller than the whole town's ground.
        EXPECT_LT(m->bounds().extents().x, whole.bounds().extents().x);
    }
    EXPECT_EQ(allTriangles(pieces), triangles(whole));
}

TEST(CityStreets, EachTriangleGoesToTheCellOfItsCentreFineInsideCoarseOutside) {
    MeshBuilder mb;
    // Two small quads either side of x = 10 inside the fine rectangle, one far outside it, and a
    // glowing one in submesh 1.
    mb.plane({2, 2}, Color{1, 0, 0, 1}, {{9, 0, 5}});
    mb.plane({2, 2}, Color{0, 1, 0, 1}, {{11, 0, 5}});
    mb.plane({2, 2}, Color{0, 0, 1, 1}, {{150, 0, 150}});
    mb.submesh(1).plane({2, 2}, Color{1, 1, 0, 1}, {{12, 0, 6}});
    MeshRef m = mb.build("fixture");
    auto pieces = content::city::cutIntoCells(*m, 10, 1000, {-50, -50}, {50, 50});
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<std::pair<float, std::size_t>> byX;  // piece's centre x, its triangle count
    for (const MeshRef& p : pieces) {
        std::size_t n = p->submeshes[0].size() / 3 + p->submeshes[1].size() / 3;
        byX.emplace_back(p->bounds().center().x, n);
    }
    std::sort(byX.begin(), byX.end());
    EXPECT_NEAR(byX[0].first, 9, 1e-4);
    EXPECT_EQ(byX[0].second, 2u);  // the red quad alone in its cell
    EXPECT_EQ(byX[1].second, 4u);  // green and the glowing quad share the cell from 10 to 20
    EXPECT_NEAR(byX[2].first, 150, 1e-4);
    EXPECT_EQ(allTriangles(pieces), triangles(*m));
}

}  // namespace
