// The city's look: grey streets with white paint, cream and brick blocks with lit windows, a
// red train, a yellow tram. Everything low-poly and flat-shaded like the Desert's kit.
#include "content/city/city_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "content/city/layout.h"
#include "content/world/kit.h"

using namespace ls;
using namespace content::kit;

namespace content::city {

namespace {

constexpr Color kAsphalt{0.25f, 0.25f, 0.27f, 1};
constexpr Color kPaving{0.62f, 0.6f, 0.56f, 1};
constexpr Color kPaint{0.94f, 0.93f, 0.86f, 1};
constexpr Color kYellowPaint{0.95f, 0.78f, 0.2f, 1};
constexpr Color kBallast{0.45f, 0.4f, 0.36f, 1};

// The corners may come in either order: x0 = 2 and x1 = -4 still give a width of 6 centred on -1.
// That holds for z as well.
void flat(MeshBuilder& mb, float x0, float x1, float z0, float z1, float y, Color c) {
    mb.plane({std::abs(x1 - x0), std::abs(z1 - z0)}, c, {{(x0 + x1) / 2, y, (z0 + z1) / 2}});
}

// The haze is worked out per vertex: a surface that reaches into it is cut into tiles, or a
// corner far off would haze all of it.
void tiled(MeshBuilder& mb, float x0, float x1, float z0, float z1, float y, Color c,
           float tile = 40) {
    if (x0 > x1) std::swap(x0, x1);
    if (z0 > z1) std::swap(z0, z1);
    // The last tile is cut to fit: 0 to 100 in tiles of 40 gives 0-40, 40-80 and 80-100. The small
    // tolerance keeps rounding in the steps from leaving a sliver at the far edge.
    for (float x = x0; x < x1 - 1e-3f; x += tile)
        for (float z = z0; z < z1 - 1e-3f; z += tile)
            flat(mb, x, std::min(x + tile, x1), z, std::min(z + tile, z1), y, c);
}

// Dashes along x at z from x0 to x1.
void dashesAlongX(MeshBuilder& mb, float x0, float x1, float z, Color c, float dash = 3,
                  float gap = 5) {
    // A dash that would not fit whole before the end is left out: from 0 to 20, with the default
    // lengths, dashes start at 0, 8 and 16, the last ending at 19.
    for (float x = std::min(x0, x1); x + dash < std::max(x0, x1); x += dash + gap)
        flat(mb, x, x + dash, z - 0.1f, z + 0.1f, 0.025f, c);
}

// The railway counts as a cross street here, so the avenue's paint also breaks at the level
// crossing. The margin widens the gap on both sides.
bool nearCrossStreet(float x, float margin) {
    for (const Street& s : kStreetsAlongZ)
        if (std::abs(x - s.at) < s.half + margin) return true;
    return std::abs(x - kRailX) < kRailHalf + margin;
}
bool nearStreetAlongX(float z, float margin) {
    for (const Street& s : kStreetsAlongX)
        if (std::abs(z - s.at) < s.half + margin) return true;
    return false;
}

// The town's paving: the cells of the grid of street edges that no street covers.
void pavingBetweenStreets(MeshBuilder& mb) {
    // The paving reaches 40 beyond the town, where the sand in streetsMesh begins; the two numbers
    // have to agree or a gap or overlap appears. The extra lines at 6 beyond the town are where
    // the streets end.
    constexpr float x0 = kWest - 40, x1 = kEast + 40, z0 = kSouth - 40, z1 = kNorth + 40;
    std::vector<float> xs{x0, x1, kWest - 6, kEast + 6}, zs{z0, z1, kSouth - 6, kNorth + 6};
    for (const Street& st : kStreetsAlongZ) xs.insert(xs.end(), {st.at - st.half, st.at + st.half});
    for (const Street& st : kStreetsAlongX) zs.insert(zs.end(), {st.at - st.half, st.at + st.half});
    // Neighbours in the sorted lists bound one cell, and the edges were added street by street, so
    // the loops below depend on this sort. Equal edges make a cell of no width, for which tiled
    // draws nothing.
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    // Testing a cell's centre is enough: both edges of every street are grid lines, so no cell
    // lies partly on a street.
    auto inside = [](auto streets, float at) {
        for (const Street& st : streets)
            if (std::abs(at - st.at) < st.half) return true;
        return false;
    };
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            float cx = (xs[i] + xs[i + 1]) / 2, cz = (zs[j] + zs[j + 1]) / 2;
            // Streets other than the avenue stop 6 beyond the town, so the cells past their ends
            // are paved.
            bool alongZ = inside(kStreetsAlongZ, cx) && cz > kSouth - 6 && cz < kNorth + 6;
            bool alongX = inside(kStreetsAlongX, cz) && (cx > kWest - 6 && cx < kEast + 6);
            // The avenue is left open at every x, because its asphalt runs on out of town through
            // the paved edge.
            if (!alongZ && !alongX && !inside(std::array{kAvenue}, cz))
                tiled(mb, xs[i], xs[i + 1], zs[j], zs[j + 1], 0.0f, kPaving);
        }
}

}  // namespace

// Works in one pass: each triangle finds its piece by the cell of its centre, and its vertices are
// copied into that piece with new indices. Triangles are not split, so a piece can stick out of
// its cell, and a vertex used on both sides of a border is copied into both pieces.
std::vector<MeshRef> cutIntoCells(const Mesh& m, float cell, float farCell, Vec2 fineMin,
                                  Vec2 fineMax) {
    struct Piece {
        Mesh mesh;
        std::unordered_map<std::uint32_t, std::uint32_t> index;  // source vertex -> piece vertex
    };
    // Ordered by cell, so every run cuts the same pieces in the same order.
    std::map<std::pair<int, int>, Piece> pieces;
    for (std::size_t sub = 0; sub < m.submeshes.size(); ++sub) {
        const auto& tris = m.submeshes[sub];
        // An index list that is empty or has one or two indices left over is fine; only whole
        // triples are taken.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            Vec3 c =
                (m.positions[tris[t]] + m.positions[tris[t + 1]] + m.positions[tris[t + 2]]) / 3.0f;
            // The rectangle includes its lower edges and not its upper ones, so every centre is
            // either fine or coarse. The y of fineMin and fineMax is compared with z.
            bool fine = c.x >= fineMin.x && c.x < fineMax.x && c.z >= fineMin.y && c.z < fineMax.y;
            // The key below uses floor, so cells keep their size across zero. With a size of 60, a
            // centre at x = -10 falls in cell -1 and one at 10 in cell 0; a cast alone would put
            // both in 0. The fine keys for these are -2 and 0, while coarse cells -1 and 0 get -1
            // and 1.
            float size = fine ? cell : farCell;
            // Coarse cells get odd keys, fine ones even, so the two grids never share a piece.
            auto key = std::pair{int(std::floor(c.x / size)) * 2 + (fine ? 0 : 1),
                                 int(std::floor(c.z / size))};
            Piece& p = pieces[key];
            // Every piece gets as many submeshes as the source, even if some stay empty, so that a
            // submesh number means the same in the piece as in the whole mesh.
            if (p.mesh.submeshes.empty()) p.mesh.submeshes.resize(m.submeshes.size());
            for (int k = 0; k < 3; ++k) {
                std::uint32_t v = tris[t + std::size_t(k)];
                // The new index is the vertex count before the vertex is added. Two triangles that
                // share an edge within one piece therefore need four vertices, not six.
                auto [it, added] = p.index.try_emplace(v, std::uint32_t(p.mesh.positions.size()));
                if (added) {
                    p.mesh.positions.push_back(m.positions[v]);
                    // Normals, colours and uvs may be shorter than the positions in the source.
                    // Filling in a default for each missing one keeps the piece's arrays the same
                    // length, so one index fits all of them.
                    p.mesh.normals.push_back(v < m.normals.size() ? m.normals[v] : kUp);
                    p.mesh.colors.push_back(v < m.colors.size() ? m.colors[v] : Color{});
                    p.mesh.uvs.push_back(v < m.uvs.size() ? m.uvs[v] : Vec2{0, 0});
                }
                p.mesh.submeshes[sub].push_back(it->second);
            }
        }
    }
    std::vector<MeshRef> out;
    // The meshes are moved out of the map, which is not used again after this loop.
    for (auto& [key, p] : pieces) {
        auto piece = std::make_shared<Mesh>(std::move(p.mesh));
        piece->name = m.name;
        piece->changed();
        out.push_back(piece);
    }
    return out;
}

const std::vector<MeshRef>& streetPieces() {
    static const std::vector<MeshRef> pieces = [] {
        // Small cells over the town and its edge of paving, where the views look across the
        // streets; the sand round it in big ones (about 160 pieces in all).
        constexpr float margin = 40;
        // This margin is the width of the paved edge laid by pavingBetweenStreets, so the small
        // cells end where the sand begins. If one changes, the other should follow.
        return cutIntoCells(*streetsMesh(), 60, 250, {kWest - margin, kSouth - margin},
                            {kEast + margin, kNorth + margin});
    }();
    return pieces;
}

MeshRef streetsMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        lit(mb);
        // Paving where no street lies, so the streets are one layer deep (the software
        // rasteriser pays for every layer), and sand beyond the town.
        pavingBetweenStreets(mb);
        // Sand round the town, in rings of bigger tiles further out.
        for (auto [reach, tile] : {std::pair{200.0f, 40.0f}, std::pair{900.0f, 150.0f}}) {
            // Each ring is four strips round a hole: two over the full width at the south and
            // north, and two that fill only the height between them, so the corners are not laid
            // twice.
            float x0 = kWest - 40 - reach, x1 = kEast + 40 + reach;
            float z0 = kSouth - 40 - reach, z1 = kNorth + 40 + reach;
            // The second ring's hole has to match the first ring's outer edge: 40 + 200 = 240
            // beyond the town. The second ring then runs from there to 940. A change to the first
            // reach needs the same change here.
            float ix0 = reach > 200 ? kWest - 240 : kWest - 40,
                  ix1 = reach > 200 ? kEast + 240 : kEast + 40;
            float iz0 = reach > 200 ? kSouth - 240 : kSouth - 40,
                  iz1 = reach > 200 ? kNorth + 240 : kNorth + 40;
            // Sand lies lowest, at -0.02, so the avenue at 0.01 covers it where it leaves the
            // town.
            tiled(mb, x0, x1, z0, iz0, -0.02f, pal::sandDark, tile);
            tiled(mb, x0, x1, iz1, z1, -0.02f, pal::sandDark, tile);
            tiled(mb, x0, ix0, iz0, iz1, -0.02f, pal::sandDark, tile);
            tiled(mb, ix1, x1, iz0, iz1, -0.02f, pal::sandDark, tile);
        }
        // The avenue runs on out of town both ways.
        tiled(mb, -1500, 900, -kAvenue.half, kAvenue.half, 0.01f, kAsphalt, 30);
        // The avenue is already laid at its full length above; laying it again here would put two
        // surfaces at the same height.
        for (const Street& s : kStreetsAlongX)
            if (s.at != kAvenue.at)
                tiled(mb, kWest - 6, kEast + 6, s.at - s.half, s.at + s.half, 0.01f, kAsphalt, 30);
        // These lie 0.002 above the streets along x. Both surfaces exist at a junction, and at
        // equal heights they would flicker against each other.
        for (const Street& s : kStreetsAlongZ)
            tiled(mb, s.at - s.half, s.at + s.half, kSouth - 6, kNorth + 6, 0.012f, kAsphalt, 30);

        // The avenue's paint: the centre line, lane dashes, edge lines, stopping at junctions.
        for (float x = -1200; x < 700; x += 8) {
            // The test is made at the middle of the 3 long dash, with 1 to spare, so dashes stay
            // clear of the junctions.
            if (nearCrossStreet(x + 1.5f, 1)) continue;
            for (float z : {-4.0f, 4.0f}) flat(mb, x, x + 3, z - 0.1f, z + 0.1f, 0.025f, kPaint);
        }
        // Each yellow line is drawn in runs. While there is no gap, from stays put; at the first
        // gap point the run from there to x is laid, and then from moves ahead with each further
        // gap point. If the first gap is at -300, one strip covers -1200 to -300 and from becomes
        // -298. Treating x >= 698 as a gap closes the last run, which would otherwise never be
        // drawn.
        for (float z : {-0.2f, 0.2f}) {
            float from = -1200;
            for (float x = -1200; x <= 700; x += 2) {
                bool gap = nearCrossStreet(x, 1.5f) || x >= 698;
                if (gap && x > from)
                    tiled(mb, from, x, z - 0.08f, z + 0.08f, 0.026f, kYellowPaint, 30);
                if (gap) from = x + 2;
            }
        }
        for (const Street& s : kStreetsAlongX)
            if (s.at != kAvenue.at) dashesAlongX(mb, kWest, kEast, s.at, kPaint);
        // Paint that can cross other paint has its own height: 0.026 for the yellow lines, 0.027
        // for these dashes and 0.028 for the zebras. The zebras' centres stand 2.5 outside the
        // cross street's edges, with stripes 3.6 long across the avenue.
        for (const Street& s : kStreetsAlongZ) {
            for (float z = kSouth; z < kNorth; z += 8)
                if (!nearStreetAlongX(z + 1.5f, 1))
                    flat(mb, s.at - 0.1f, s.at + 0.1f, z, z + 3, 0.027f, kPaint);
            // Zebra crossings where it meets the avenue.
            for (float side : {-1.0f, 1.0f})
                for (float z = -6.5f; z <= 6.5f; z += 1.6f)
                    flat(mb, s.at + side * (s.half + 2.5f) - 1.8f,
                         s.at + side * (s.half + 2.5f) + 1.8f, z - 0.4f, z + 0.4f, 0.028f, kPaint);
        }
        // The zebra where the pedestrian crosses the north street.
        for (float x = -115; x <= -105; x += 1.6f)
            flat(mb, x - 0.4f, x + 0.4f, 58, 70, 0.028f, kPaint);

        // The railway: ballast, sleepers and rails far into the haze.
        tiled(mb, kRailX - kRailHalf - 0.6f, kRailX + kRailHalf + 0.6f, -kTrainEnd - 60,
              kTrainEnd + 60, 0.03f, kBallast);
        // The heights are stacked: the ballast lies at 0.03, the sleepers reach up to 0.07 and the
        // rails to 0.11. Sleepers stop 80 beyond the town, while ballast and rails go on to the
        // end of the line.
        for (float z = kSouth - 80; z < kNorth + 80; z += 2.0f)
            mb.box({kRailHalf * 2, 0.06f, 0.35f}, pal::trunk, {{kRailX, 0.04f, z}});
        for (float x : {kRailX - 0.75f, kRailX + 0.75f})
            for (float z = -kTrainEnd - 60; z < kTrainEnd + 60; z += 40)
                mb.box({0.14f, 0.08f, 40}, pal::steel, {{x, 0.07f, z + 20}});
        // The stop lines before the crossing.
        for (float side : {-1.0f, 1.0f})
            flat(mb, kRailX + side * 9 - 0.3f, kRailX + side * 9 + 0.3f, side > 0 ? 0.3f : -7.8f,
                 side > 0 ? 7.8f : -0.3f, 0.028f, kPaint);
        // The tram's rails along the south street.
        for (float z : {kTramZ - 0.75f, kTramZ + 0.75f})
            for (float x = -265; x < 35; x += 30)
                mb.box({30, 0.05f, 0.12f}, pal::steel, {{x + 15, 0.035f, z}});
        return mb.build("city streets");
    }();
    return m;
}

namespace {

// A shop floor leaves the ground storey without panes and gives it one wide shop window and an
// awning on the front.
struct Facade {
    Color wall, trim;
    float litShare;
    bool shopFloor;
};

// The model stands on y = 0, centred in x and z, with its front towards -z. The far form is a
// plain box with a roof edge and a single lit strip, and makes no use of the seed.
MeshRef buildingMesh(Vec3 size, const Facade& f, unsigned seed, bool far) {
    MeshBuilder mb;
    if (far) {
        // lit and glowing choose the submesh for the shapes that follow, so a plain mb.box goes
        // wherever the last of these calls pointed.
        lit(mb).box(size, f.wall, {{0, size.y / 2, 0}});
        mb.box({size.x + 0.3f, 0.5f, size.z + 0.3f}, f.trim, {{0, size.y + 0.25f, 0}});
        // Keep the glow slot: a strip of lit windows on the front.
        glowing(mb).box({size.x * 0.8f, 0.6f, 0.05f}, pal::litWindow,
                        {{0, size.y * 0.6f, -size.z / 2 - 0.06f}});
        MeshRef m = mb.build("city building far");
        return m;
    }
    // Whole storeys only: a height of 14 gives 14 / 3.4, so 4 floors. With a shop below, three
    // rows of panes remain, 10.2 high and centred at 3.4 + 5.1 = 8.5. Very low buildings still
    // count as one floor.
    float floorH = 3.4f;
    int floors = std::max(1, int(size.y / floorH));
    int first = f.shopFloor ? 1 : 0;
    float wallH = float(floors - first) * floorH;
    float wallY = first * floorH + wallH / 2;
    auto face = [&](Vec3 n, float width) {
        // The distance from the centre to this wall: half the width for a side that faces along x,
        // half the depth for the front and back.
        float half = std::abs(n.x) > 0.5f ? size.x / 2 : size.z / 2;
        // A column for about each 3.2 of wall, and never fewer than two: a wall 16 wide gets 5.
        int cols = std::max(2, int(width / 3.2f));
        // A shop with a single floor has no storey left for panes, and would ask for zero rows.
        // The seed gets 3, 17, 7 or 13 added for front, back, left and right, so the four sides
        // differ; the 10 in the sum keeps it positive before the cast.
        if (floors > first)
            windows(mb, n * half + Vec3{0, wallY, 0}, n, width * 0.9f, wallH, cols, floors - first,
                    f.litShare, seed + unsigned(n.x * 3 + n.z * 7 + 10));
    };
    face({0, 0, -1}, size.x);
    face({0, 0, 1}, size.x);
    face({-1, 0, 0}, size.z);
    face({1, 0, 0}, size.z);
    // The walls after the panes in front of them: a wall pixel behind a pane then fails the
    // depth test before it is shaded.
    lit(mb).box(size, f.wall, {{0, size.y / 2, 0}});
    mb.box({size.x + 0.3f, 0.5f, size.z + 0.3f}, f.trim, {{0, size.y + 0.25f, 0}});
    // The roof box rests on the roof edge: its centre is 1.2 above the walls and its half height
    // 0.7, which leaves 0.5, the thickness of the edge.
    mb.box({2, 1.4f, 2}, pal::steel, {{size.x * 0.2f, size.y + 1.2f, 0}});
    if (f.shopFloor) {
        // The pane's back is 0.025 in front of the wall, so the two never share a plane. It
        // reaches from 0.4 to 2.6, just below the awning.
        glowing(mb).box({size.x * 0.85f, 2.2f, 0.05f}, pal::litWindow,
                        {{0, 1.5f, -size.z / 2 - 0.05f}});
        lit(mb).box({size.x * 0.9f, 0.25f, 1.4f}, f.trim, {{0, 3.0f, -size.z / 2 - 0.7f}});
    }
    MeshRef m = mb.build("city building");
    return m;
}

}  // namespace

const std::vector<BuildingModel>& buildingModels() {
    static const std::vector<BuildingModel> all = [] {
        // Looks and sizes are paired by position, and the loop runs over the sizes, so a size
        // added without a look would read past the end of this table.
        const Facade looks[] = {
            {{0.82f, 0.76f, 0.66f, 1}, {0.55f, 0.5f, 0.45f, 1}, 0.35f, true},
            {{0.62f, 0.32f, 0.25f, 1}, {0.8f, 0.75f, 0.65f, 1}, 0.3f, true},
            {{0.55f, 0.6f, 0.66f, 1}, {0.35f, 0.38f, 0.42f, 1}, 0.45f, false},
            {{0.9f, 0.86f, 0.78f, 1}, {0.62f, 0.42f, 0.3f, 1}, 0.25f, true},
            {{0.42f, 0.46f, 0.5f, 1}, {0.7f, 0.72f, 0.74f, 1}, 0.55f, false},
            {{0.74f, 0.56f, 0.4f, 1}, {0.45f, 0.32f, 0.24f, 1}, 0.3f, true},
        };
        const Vec3 sizes[] = {{16, 14, 16}, {20, 22, 16}, {14, 34, 16},
                              {18, 10, 16}, {16, 46, 16}, {22, 18, 16}};
        std::vector<BuildingModel> out;
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            MeshRef near = buildingMesh(sizes[i], looks[i], unsigned(i * 7 + 3), false);
            near->far = buildingMesh(sizes[i], looks[i], 0, true);
            near->farPixels = 90;
            // The walls: whatever stands behind a building is hidden from the views.
            near->solid = Bounds{{-sizes[i].x / 2, 0, -sizes[i].z / 2},
                                 {sizes[i].x / 2, sizes[i].y, sizes[i].z / 2}};
            // The size, like the solid bounds, covers the walls alone. The roof edge reaches 0.15
            // further on each side and a shop's awning 1.4 out from the front, so neighbours need
            // that much room.
            out.push_back({near, sizes[i]});
        }
        return out;
    }();
    return all;
}

MeshRef locomotiveMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        float l = kLocoLength;
        lit(mb).box({3, 3.4f, l}, pal::red, {{0, 2.3f, 0}});
        mb.box({3.1f, 0.6f, l + 0.2f}, pal::dark, {{0, 0.7f, 0}});
        mb.box({2.6f, 0.8f, l * 0.7f}, pal::steel, {{0, 4.4f, -1}});
        // The glass is 0.05 wider than the body and ends 0.5 short of the nose, so it shows as a
        // window on each side.
        mb.box({3.05f, 1.1f, 2.2f}, pal::glass, {{0, 3.1f, l / 2 - 1.6f}});
        // For a length of 16 this gives wheel pairs at -6, -3, 0, 3 and 6. The turn of 90 about z
        // lays the cylinders' axes along x, and a radius equal to the centre's height sets them on
        // y = 0.
        for (float z = -l / 2 + 2; z <= l / 2 - 2; z += 3)
            for (float x : {-1.3f, 1.3f})
                mb.cylinder(0.5f, 0.3f, pal::tyre, {{x, 0.5f, z}, {0, 0, 90}}, 8);
        // Placed at the +z end, which makes that the front. Half the thickness equals the offset,
        // so the lamp's back is flush with the nose.
        glowing(mb).box({0.6f, 0.4f, 0.06f}, pal::headlight, {{0, 1.6f, l / 2 + 0.03f}});
        glowing(mb).box({2.4f, 0.2f, 0.06f}, pal::amber, {{0, 4.0f, l / 2 + 0.03f}});
        return mb.build("locomotive");
    }();
    return m;
}

MeshRef wagonMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        float l = kWagonLength;
        lit(mb).box({3, 3.2f, l}, {0.3f, 0.36f, 0.5f, 1}, {{0, 2.2f, 0}});
        mb.box({3.1f, 0.6f, l + 0.2f}, pal::dark, {{0, 0.7f, 0}});
        mb.box({3.12f, 0.3f, l}, pal::white, {{0, 3.0f, 0}});
        for (float z : {-l / 2 + 1.5f, l / 2 - 1.5f})
            for (float x : {-1.3f, 1.3f})
                mb.cylinder(0.5f, 0.3f, pal::tyre, {{x, 0.5f, z}, {0, 0, 90}}, 8);
        // For a length of 14, the panes start at -5, -2.6, -0.2, 2.2 and 4.6. Each is 1.6 long,
        // hence the centre at z + 0.8, with 0.8 of wall between them.
        for (float side : {-1.0f, 1.0f})
            for (float z = -l / 2 + 2; z < l / 2 - 1; z += 2.4f)
                glowing(mb).box({0.05f, 0.9f, 1.6f}, pal::litWindow,
                                {{side * 1.53f, 2.6f, z + 0.8f}});
        return mb.build("wagon");
    }();
    return m;
}

MeshRef tramMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        lit(mb).box({2.5f, 2.7f, 18}, {0.95f, 0.76f, 0.18f, 1}, {{0, 1.65f, 0}});
        mb.box({2.52f, 1.0f, 16.5f}, pal::glass, {{0, 2.2f, 0}});
        mb.box({2.6f, 0.3f, 18.1f}, pal::white, {{0, 0.45f, 0}});
        mb.box({1.2f, 0.5f, 3}, pal::dark, {{0, 3.25f, 0}});
        mb.box({0.1f, 1.6f, 0.1f}, pal::steel, {{0, 4.3f, 0}, {30, 0, 0}});
        // Both ends carry the same lit sign, so the tram looks right whichever way it runs.
        glowing(mb).box({1.8f, 0.3f, 0.06f}, pal::litWindow, {{0, 3.0f, 9.03f}});
        glowing(mb).box({1.8f, 0.3f, 0.06f}, pal::litWindow, {{0, 3.0f, -9.03f}});
        return mb.build("city tram");
    }();
    return m;
}

namespace {
// The body scales with the given size, but the wheels keep a radius of 0.34 and stand on y = 0.
// The height is nominal: the cabin's top is at 0.85 + 0.2 = 1.05 of it. Police cars get a dark
// cabin and a dark band that stands 0.01 out from each side.
MeshRef carBody(const char* name, Color paint, Vec3 size, bool police) {
    MeshBuilder mb;
    float w = size.x, h = size.y, l = size.z;
    lit(mb).box({w, h * 0.45f, l}, paint, {{0, h * 0.42f, 0}});
    mb.box({w * 0.9f, h * 0.4f, l * 0.5f}, police ? pal::dark : pal::glass,
           {{0, h * 0.85f, -l * 0.05f}});
    if (police) mb.box({w + 0.02f, h * 0.12f, l * 0.6f}, pal::dark, {{0, h * 0.4f, 0}});
    for (float z : {-l * 0.32f, l * 0.32f})
        for (float x : {-w / 2, w / 2})
            mb.cylinder(0.34f, 0.25f, pal::tyre, {{x, 0.34f, z}, {0, 0, 90}}, 8);
    glowing(mb).box({w * 0.8f, 0.15f, 0.05f}, pal::headlight, {{0, h * 0.5f, l / 2 + 0.03f}});
    glowing(mb).box({w * 0.8f, 0.15f, 0.05f}, pal::taillight, {{0, h * 0.5f, -l / 2 - 0.03f}});
    return mb.build(name);
}
}  // namespace

MeshRef policeCarMesh() {
    static MeshRef m = carBody("chase police car", pal::white, {1.9f, 1.6f, 4.6f}, true);
    return m;
}

MeshRef busMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        lit(mb).box({2.5f, 2.8f, 11}, {0.2f, 0.5f, 0.62f, 1}, {{0, 1.8f, 0}});
        mb.box({2.52f, 1.0f, 10}, pal::glass, {{0, 2.3f, 0.2f}});
        mb.box({2.54f, 0.3f, 11.02f}, pal::white, {{0, 1.2f, 0}});
        for (float z : {-3.8f, 3.8f})
            for (float x : {-1.2f, 1.2f})
                mb.cylinder(0.5f, 0.3f, pal::tyre, {{x, 0.5f, z}, {0, 0, 90}}, 8);
        glowing(mb).box({2.0f, 0.3f, 0.05f}, pal::amber, {{0, 3.0f, 5.53f}});
        return mb.build("chase bus");
    }();
    return m;
}

MeshRef streetCarMesh(int paint) {
    static const Color paints[] = {
        {0.2f, 0.35f, 0.62f, 1}, {0.72f, 0.16f, 0.14f, 1}, {0.35f, 0.6f, 0.35f, 1}};
    // All three cars are built at the first call, whichever paint it asks for.
    static MeshRef m[3] = {carBody("street car", paints[0], {1.9f, 1.5f, 4.4f}, false),
                           carBody("street car", paints[1], {1.9f, 1.5f, 4.4f}, false),
                           carBody("street car", paints[2], {1.9f, 1.5f, 4.4f}, false)};
    // Numbers past the last paint wrap round, so 4 gives paint 1. The number must not be negative,
    // since the remainder would then be negative too.
    return m[paint % 3];
}

// Unlike the other models here, this one is built anew at each call, because the coat is the
// caller's choice. Keep the result if several people wear the same coat.
MeshRef pedestrianMesh(Color coat) {
    MeshBuilder mb;
    lit(mb).capsule(0.28f, 1.2f, coat, {{0, 0.85f, 0}});
    mb.sphere(0.2f, {0.9f, 0.75f, 0.62f, 1}, {{0, 1.6f, 0}});
    // Slightly larger than the head, and set higher and further back, so the face stays free
    // towards +z.
    mb.sphere(0.21f, pal::white, {{0, 1.7f, -0.05f}});                // grey hair
    mb.box({0.12f, 0.6f, 0.12f}, pal::trunk, {{0.35f, 0.6f, 0.1f}});  // walking stick
    // A speck at the origin that gives the glow submesh some geometry, since nothing else on this
    // model glows.
    glowing(mb).box({0.01f, 0.01f, 0.01f}, pal::litWindow, {{0, 0, 0}});
    return mb.build("pedestrian");
}

MeshRef barrelMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        lit(mb).cylinder(0.45f, 1.1f, {0.9f, 0.42f, 0.08f, 1}, {{0, 0.55f, 0}}, 10);
        // The band is 0.01 wider in radius than the barrel, or the two surfaces would coincide.
        glowing(mb).cylinder(0.46f, 0.18f, pal::white, {{0, 0.75f, 0}}, 10);
        return mb.build("barrel");
    }();
    return m;
}

MeshRef signalMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        lit(mb).box({0.2f, 3.6f, 0.2f}, pal::white, {{0, 1.8f, 0}});
        // This board and the next form a cross in the y-z plane, which faces traffic coming along
        // x. The red one is shifted by 0.02 so that their faces do not coincide where they
        // overlap.
        mb.box({0.1f, 0.5f, 2.2f}, pal::white, {{0, 3.3f, 0}, {45, 0, 0}});
        mb.box({0.1f, 0.5f, 2.2f}, pal::red, {{0.02f, 3.3f, 0}, {-45, 0, 0}});
        mb.box({0.3f, 0.5f, 1.4f}, pal::dark, {{0, 2.4f, 0}});
        // Fills the glow submesh as on the pedestrian, here in a dark colour.
        glowing(mb).box({0.01f, 0.01f, 0.01f}, pal::dark, {{0, 0, 0}});
        return mb.build("crossing signal");
    }();
    return m;
}

MeshRef shelterMesh() {
    static MeshRef m = [] {
        MeshBuilder mb;
        lit(mb).box({6, 0.25f, 2.4f}, pal::turquoise, {{0, 2.8f, 0}});
        mb.box({6, 0.3f, 2.4f}, pal::concrete, {{0, 0.15f, 0}});
        // The posts run from 0.05 to 2.75, so both ends are sunk into the floor slab and the roof
        // and no gap shows.
        for (float x : {-2.8f, 2.8f}) mb.box({0.15f, 2.7f, 0.15f}, pal::steel, {{x, 1.4f, 0.9f}});
        // The glass stands at the +z side only, which leaves the shelter open towards -z.
        mb.box({5.8f, 2.2f, 0.05f}, pal::glass, {{0, 1.5f, 1.1f}});
        glowing(mb).box({1.4f, 0.5f, 0.1f}, pal::neonBlue, {{0, 3.2f, 0}});
        return mb.build("tram shelter");
    }();
    return m;
}

}  // namespace content::city
