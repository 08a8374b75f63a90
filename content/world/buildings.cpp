// The roadside buildings. Fronts follow the spawner's facing rule: the buildings it turns by
// 180 degrees on the right-hand roadside are built facing +z, the ones it turns by 90 degrees
// face -x, the ones it turns on the left-hand roadside face -z, and the rest look good from
// every side. Fronts get doors, shop windows, awnings and signs.
#include <cmath>

#include "content/world/kit.h"
#include "content/world/templates.h"
#include "world/destroyBuildingsAlpha.h"
#include "world/objectsOverlapDestroy.h"

using namespace ls;
using namespace content::kit;

namespace content {
namespace {

enum class Front { PlusZ, MinusX, MinusZ, All };

Vec3 normalOf(Front f) {
    switch (f) {
        case Front::PlusZ:
            return {0, 0, 1};
        case Front::MinusX:
            return {-1, 0, 0};
        case Front::MinusZ:
            return {0, 0, -1};
        default:
            return {0, 0, 1};
    }
}

// A model and its solid footprint (local box).
struct Model {
    MeshRef mesh;
    // The solid box that building() gives the root, in the model's own axes with the ground at y
    // 0. Signs, masts and trees of the mesh may reach outside it.
    Vec3 size, center;
};

TemplateRef building(const std::string& name, Model m) {
    // The model is captured by copy, so the template can be filled in after this call has
    // returned. The mesh is built once, beforehand, and each root filled from this template is
    // given that same mesh.
    return makeTemplate(name, [m](GameObject& root) {
        addModel(root, m.mesh, true, 0);
        box(root, m.size, m.center);
        root.addComponent<destroyBuildingsAlpha>();
        root.addComponent<objectsOverlapDestroy>();
    });
}

// A block of `floors` storeys, width along the front, depth toward the back.
struct Block {
    float width, depth, height;
    Color wall, trim;
    int cols;
    float litShare;
    Color sign;      // alpha 0: no sign
    Color awning;    // alpha 0: no awning
    bool shopFront;  // a big ground-floor window instead of a row of windows
};

// Builds a box-shaped building round the origin, with its front turned by swapping sizes and not
// by rotating the mesh. The Bank, 12 wide, 10 deep and 9.6 high with Front::MinusX, becomes a box
// 10 along x and 12 along z whose front is the wall at x -5.
Model block(const Block& b, Front front, unsigned seed) {
    MeshBuilder mb;
    Vec3 n = normalOf(front);
    bool alongX = std::abs(n.x) > 0.5f;
    // Footprint in local axes.
    Vec3 size = alongX ? Vec3{b.depth, b.height, b.width} : Vec3{b.width, b.height, b.depth};
    lit(mb).box(size, b.wall, {{0, b.height / 2, 0}});
    // Parapet and a base course in the trim colour.
    mb.box({size.x + 0.3f, 0.5f, size.z + 0.3f}, b.trim, {{0, b.height + 0.25f, 0}});
    // Both trims stick out past the walls, by 0.15 and 0.05 on each side, so their faces do not
    // share a plane with the wall and flicker.
    mb.box({size.x + 0.1f, 0.35f, size.z + 0.1f}, b.trim, {{0, 0.17f, 0}});
    // Roof clutter.
    mb.box({1.6f, 0.9f, 1.2f}, pal::steel, {{size.x * 0.2f, b.height + 0.95f, -size.z * 0.15f}});
    if (hash01(seed) > 0.5f)
        mb.cylinder(0.9f, 1.6f, pal::rust, {{-size.x * 0.25f, b.height + 1.3f, size.z * 0.2f}}, 8);

    // Dresses one wall. width is the wall's own length, half its distance from the building's
    // centre, and c the middle of its foot, from which the offsets below are counted.
    auto face = [&](Vec3 normal, float width, bool isFront) {
        float half = (std::abs(normal.x) > 0.5f ? size.x : size.z) / 2;
        Vec3 c = normal * half;
        float floorH = 3.2f;
        // A block 9.6 high has three floors of 3.2. Its front leaves the ground floor to the door
        // and shop window, so two rows fill 3.2 to 9.6, centred on 6.4. A block 4.5 high has one
        // floor: its front gets no row from here, its sides get one.
        int floors = std::max(1, int(b.height / floorH));
        int firstRow = isFront ? 1 : 0;
        if (floors > firstRow) {
            float h = float(floors - firstRow) * floorH;
            // The sum added to the seed is 18 for +z, 4 for -z, 14 for +x and 8 for -x, so each
            // wall has a seed of its own. The 11 keeps it above zero, because converting a
            // negative float to unsigned is undefined.
            windows(mb, c + Vec3{0, float(firstRow) * floorH + h / 2, 0}, normal, width * 0.85f,
                    h * 0.9f, isFront ? b.cols : std::max(1, b.cols / 2), floors - firstRow,
                    b.litShare, seed + unsigned(normal.x * 3 + normal.z * 7 + 11));
        }
        if (!isFront) return;
        Vec3 right = cross(kUp, normal);
        // The boxes below are laid out facing +z and turned by this yaw: 0 for +z, -90 for -x, 180
        // for -z. The door stands 0.3 of the width to one side along right and the window's centre
        // 0.15 to the other, which keeps them apart.
        float yaw = std::atan2(normal.x, normal.z) * kRad2Deg;
        // Door and shop window on the ground floor.
        lit(mb).box({1.3f, 2.3f, 0.16f}, pal::dark,
                    {c + right * (-width * 0.3f) + Vec3{0, 1.15f, 0}, {0, yaw, 0}});
        if (b.shopFront)
            glowing(mb).box({width * 0.45f, 1.8f, 0.14f}, pal::litWindow,
                            {c + right * (width * 0.15f) + Vec3{0, 1.4f, 0}, {0, yaw, 0}});
        else
            windows(mb, c + Vec3{0, 1.5f, 0} + right * (width * 0.15f), normal, width * 0.5f, 1.6f,
                    2, 1, b.litShare, seed + 5);
        if (b.awning.a > 0)
            lit(mb).box({width * 0.8f, 0.15f, 1.4f}, b.awning,
                        {c + normal * 0.7f + Vec3{0, 2.8f, 0}, {-12, yaw, 0}});
        if (b.sign.a > 0) {
            // The board reaches 0.275 out from the wall and the glowing face 0.35, so the colour
            // shows in front with a dark rim round it.
            lit(mb).box({width * 0.6f, 1.1f, 0.25f}, pal::dark,
                        {c + normal * 0.15f + Vec3{0, 3.6f, 0}, {0, yaw, 0}});
            glowing(mb).box({width * 0.52f, 0.7f, 0.1f}, b.sign,
                            {c + normal * 0.3f + Vec3{0, 3.6f, 0}, {0, yaw, 0}});
        }
    };
    if (front == Front::All) {
        for (Vec3 nn : {Vec3{0, 0, 1}, Vec3{0, 0, -1}}) face(nn, size.x, false);
        for (Vec3 nn : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}}) face(nn, size.z, false);
    } else {
        face(n, b.width, true);
        // The sides lie at right angles to the front: for a front facing -x, side is +z. The back
        // wall gets no windows.
        Vec3 side = cross(kUp, n);
        face(side, b.depth, false);
        face(-side, b.depth, false);
    }
    // The solid box covers the walls alone; parapet, awning and sign lie outside it.
    return {mb.build("building"), size, {0, b.height / 2, 0}};
}

Model gasStation() {
    MeshBuilder mb;
    // Shop at the back, canopy over two pump islands toward +z.
    lit(mb).box({10, 4, 6}, pal::cream, {{0, 2, -3}});
    mb.box({10.3f, 0.5f, 6.3f}, pal::red, {{0, 4.2f, -3}});
    windows(mb, {2, 1.6f, 0}, {0, 0, 1}, 5, 1.8f, 3, 1, 0.9f, 41);
    mb.box({1.3f, 2.3f, 0.16f}, pal::dark, {{-2.5f, 1.15f, 0.02f}});
    for (float x : {-4.0f, 4.0f})
        for (float z : {2.0f, 6.0f}) mb.box({0.35f, 4.6f, 0.35f}, pal::white, {{x, 2.3f, z}});
    // The posts end at 4.6, where the canopy begins. The glowing band below is 0.1 wider and
    // deeper, so it shows as a strip round the canopy's edge.
    mb.box({11, 0.6f, 6.5f}, pal::white, {{0, 4.9f, 4}});
    glowing(mb).box({11.1f, 0.25f, 6.6f}, pal::red, {{0, 4.7f, 4}});
    for (float x : {-2.0f, 2.0f}) {
        lit(mb).box({0.8f, 1.5f, 0.5f}, pal::red, {{x, 0.75f, 4}});
        mb.box({1.4f, 0.2f, 2.2f}, pal::concrete, {{x, 0.1f, 4}});
    }
    // A price pylon by the road.
    lit(mb).box({0.4f, 7, 0.4f}, pal::steel, {{5.5f, 3.5f, 7}});
    glowing(mb).box({2.4f, 1.6f, 0.4f}, pal::ochre, {{5.5f, 7.2f, 7}});
    // One box runs from the shop's back at z -6 to z 7, so the gaps between pumps and posts are
    // solid too, while the pylon's sign, above 5, is left out.
    return {mb.build("gas station"), {11, 5, 13}, {0, 2.5f, 0.5f}};
}

Model motel() {
    MeshBuilder mb;
    lit(mb).box({14, 3.6f, 7}, pal::adobe, {{0, 1.8f, 0}});
    mb.box({14.4f, 0.4f, 7.4f}, pal::terracotta, {{0, 3.8f, 0}});
    mb.box({14.4f, 0.15f, 2}, pal::terracotta, {{0, 3.0f, 4.3f}, {-10, 0, 0}});
    for (int i = 0; i < 5; ++i) {
        float x = -5.6f + 2.8f * float(i);
        lit(mb).box({1.1f, 2.2f, 0.14f}, pal::turquoise, {{x, 1.1f, 3.52f}});
        // The hash input is fixed for each room, so the same windows are lit in every motel.
        bool on = hash01(77 + unsigned(i)) < 0.6f;
        (on ? glowing(mb) : lit(mb))
            .box({1, 0.9f, 0.12f}, on ? pal::litWindow : pal::glass, {{x + 1.1f, 1.7f, 3.52f}});
    }
    lit(mb).box({0.45f, 8, 0.45f}, pal::steel, {{7.8f, 4, 5.5f}});
    glowing(mb).box({3.6f, 1.5f, 0.3f}, pal::neonPink, {{7.8f, 8.2f, 5.5f}});
    glowing(mb).box({2.6f, 0.6f, 0.32f}, pal::neonBlue, {{7.8f, 7.1f, 5.5f}});
    palmTree(mb, {-8.5f, 0, 5}, 6.5f);
    // The porch roof, the sign with its pole and the palm reach outside this box.
    return {mb.build("motel"), {14, 4, 7}, {0, 2, 0}};
}

Model cafe() {
    MeshBuilder mb;
    lit(mb).box({11, 3.8f, 7}, pal::white, {{0, 1.9f, 0}});
    mb.box({11.2f, 0.7f, 7.2f}, pal::turquoise, {{0, 0.35f, 0}});
    mb.box({11.4f, 0.5f, 7.4f}, pal::red, {{0, 4.05f, 0}});
    glowing(mb).box({8.5f, 1.6f, 0.12f}, pal::litWindow, {{0, 2.0f, 3.52f}});
    lit(mb).box({1.2f, 2.3f, 0.16f}, pal::dark, {{4.8f, 1.15f, 3.53f}});
    lit(mb).box({6, 1.6f, 0.3f}, pal::dark, {{0, 5.2f, 1}});
    // Each layer is a little deeper than the last, 0.3, 0.34 and 0.36, so the neon shows on both
    // faces of the board.
    glowing(mb).box({5.4f, 1.1f, 0.34f}, pal::neonBlue, {{0, 5.2f, 1}});
    glowing(mb).box({0.8f, 0.8f, 0.36f}, pal::neonPink, {{3.2f, 5.2f, 1}});
    return {mb.build("cafe"), {11.4f, 4.3f, 7.4f}, {0, 2.15f, 0}};
}

Model tower(float w, float h, Color wall, Color band, unsigned seed, bool crown) {
    MeshBuilder mb;
    lit(mb).box({w, h, w}, wall, {{0, h / 2, 0}});
    // Bands come every 7 units from 3.5 up while below the roof: a tower 42 high gets six, the
    // last at 38.5.
    for (float y = 3.5f; y < h; y += 7) mb.box({w + 0.2f, 0.35f, w + 0.2f}, band, {{0, y, 0}});
    // A tower 14 wide and 42 high gets int(6.36) = 6 columns and int(12.35) = 12 rows on each
    // wall. The seed sums are 29, 11, 25 and 15, so no two walls share a seed.
    for (Vec3 n : {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{1, 0, 0}, Vec3{-1, 0, 0}})
        windows(mb, n * (w / 2) + Vec3{0, h / 2, 0}, n, w * 0.9f, h * 0.92f, int(w / 2.2f),
                int(h / 3.4f), 0.28f, seed + unsigned(n.x * 5 + n.z * 9 + 20));
    if (crown) {
        // The crown is stacked without gaps: the block ends at h + 6, the mast at h + 14, and the
        // lamp sits on its tip. The solid box stops at h.
        lit(mb).box({w * 0.6f, 6, w * 0.6f}, band, {{0, h + 3, 0}});
        mb.cylinder(0.2f, 8, pal::steel, {{0, h + 10, 0}}, 6);
        glowing(mb).sphere(0.5f, pal::taillight, {{0, h + 14.2f, 0}});
    }
    return {mb.build("tower"), {w, h, w}, {0, h / 2, 0}};
}

Model stadium() {
    MeshBuilder mb;
    const float rx = 24, rz = 17;
    lit(mb).plane({rx * 1.5f, rz * 1.4f}, pal::palm, {{0, 0.05f, 0}});
    for (int i = 0; i < 20; ++i) {
        // Twenty stands, 18 degrees apart, close the ring. The angle runs from +z toward +x and
        // also serves as each stand's yaw. Because twenty is even, the two colours alternate all
        // the way round.
        float a = float(i) * 18.0f;
        float s = std::sin(a * kDeg2Rad), c = std::cos(a * kDeg2Rad);
        Vec3 at{rx * s, 0, rz * c};
        Color col = i % 2 ? pal::concrete : pal::cream;
        mb.box({9, 7, 4}, col, {at + Vec3{0, 3.5f, 0}, {-18, a, 0}});
        mb.box({9.2f, 0.6f, 1}, pal::red, {at * 1.08f + Vec3{0, 7.2f, 0}, {0, a, 0}});
    }
    for (float x : {-rx, rx})
        for (float z : {-rz, rz}) {
            lit(mb).cylinder(0.35f, 18, pal::steel, {{x * 1.1f, 9, z * 1.1f}}, 6);
            glowing(mb).box({3, 1.4f, 0.5f}, pal::headlight, {{x * 1.1f, 18.5f, z * 1.1f}});
        }
    // This gives 54 by 8 by 40, with stands and pitch as one solid block. The masts stand at 26.4
    // and 18.7, inside the half sizes of 27 and 20, but rise above it.
    return {mb.build("stadium"), {rx * 2 + 6, 8, rz * 2 + 6}, {0, 4, 0}};
}

Model park() {
    MeshBuilder mb;
    lit(mb).box({22, 0.3f, 22}, pal::palm, {{0, 0.15f, 0}});
    // The paths are 0.02 higher than the lawn, so they show on top of it.
    mb.box({22, 0.32f, 2.2f}, pal::sandDark, {{0, 0.16f, 0}});
    mb.box({2.2f, 0.32f, 22}, pal::sandDark, {{0, 0.16f, 0}});
    mb.cylinder(2.4f, 0.8f, pal::concrete, {{0, 0.4f, 0}}, 12);
    glowing(mb).cylinder(1.9f, 0.2f, pal::neonBlue, {{0, 0.85f, 0}}, 12);
    for (int i = 0; i < 8; ++i) {
        // Starting at 20 degrees keeps the palms off the crossing paths: the first stands at x =
        // 7.5 * sin 20 = 2.6, beyond the path's half width of 1.1.
        float a = float(i) * 45.0f + 20;
        Vec3 at{7.5f * std::sin(a * kDeg2Rad), 0, 7.5f * std::cos(a * kDeg2Rad)};
        palmTree(mb, at, 5 + 2 * hash01(300 + unsigned(i)));
    }
    for (float x : {-5.0f, 5.0f}) {
        lit(mb).box({2.2f, 0.5f, 0.6f}, pal::trunk, {{x, 0.55f, 2.2f}});
        lit(mb).cylinder(0.1f, 4, pal::steel, {{x, 2, -2.2f}}, 6);
        glowing(mb).sphere(0.3f, pal::litWindow, {{x, 4.1f, -2.2f}});
    }
    return {mb.build("park"), {22, 1, 22}, {0, 0.5f, 0}};
}

Model waterTower() {
    MeshBuilder mb;
    for (float x : {-2.2f, 2.2f})
        for (float z : {-2.2f, 2.2f}) lit(mb).box({0.35f, 12, 0.35f}, pal::rust, {{x, 6, z}});
    mb.cylinder(3.6f, 5, pal::cream, {{0, 14.5f, 0}}, 12);
    mb.cone(3.8f, 0.3f, 2, pal::terracotta, {{0, 18, 0}}, 12);
    mb.box({5, 0.3f, 5}, pal::rust, {{0, 12, 0}});
    glowing(mb).sphere(0.35f, pal::taillight, {{0, 19.2f, 0}});
    lit(mb).box({6, 3, 6}, pal::adobe, {{0, 1.5f, 7}});
    windows(mb, {0, 1.6f, 10}, {0, 0, 1}, 5, 1.6f, 2, 1, 0.6f, 61);
    windows(mb, {0, 1.6f, 4}, {0, 0, -1}, 5, 1.6f, 2, 1, 0.6f, 62);
    // The box runs from z -3.5 to 10.5, round the tower and the hut at z 4 to 10, and fills the
    // space between the legs.
    return {mb.build("water tower"), {7, 19, 14}, {0, 9.5f, 3.5f}};
}

Model warehouse() {
    MeshBuilder mb;
    lit(mb).box({14, 6, 12}, pal::steel, {{0, 3, 0}});
    // Nine ribs from x -6 to 6. They are 0.05 larger than the walls in height and depth, so each
    // stands out by 0.025 and shows as a line.
    for (float x = -6; x <= 6.1f; x += 1.5f)
        mb.box({0.12f, 6.05f, 12.05f}, pal::concrete, {{x, 3, 0}});
    mb.box({14.4f, 0.4f, 12.4f}, pal::rust, {{0, 6.2f, 0}});
    for (float z : {6.05f, -6.05f}) {
        mb.box({4, 4, 0.2f}, pal::ochre, {{-3, 2, z}});
        mb.box({1.2f, 2.2f, 0.2f}, pal::dark, {{3.5f, 1.1f, z}});
        glowing(mb).box({0.6f, 0.4f, 0.3f}, pal::litWindow, {{3.5f, 2.8f, z}});
        glowing(mb).box({5, 0.9f, 0.25f}, pal::amber, {{0, 5, z}});
    }
    return {mb.build("warehouse"), {14, 6.5f, 12}, {0, 3.25f, 0}};
}

std::vector<TemplateRef> makeBuildings() {
    using F = Front;
    const Color none{0, 0, 0, 0};
    // Block values go by position: width, depth, height, wall, trim, columns, lit share, sign,
    // awning, shop front. The four colours have one type, so a swapped pair still compiles. Each
    // block has its own seed, 1 to 13, for its windows and roof.
    auto b = [](const char* name, const Block& spec, Front f, unsigned seed) {
        return building(name, block(spec, f, seed));
    };
    std::vector<TemplateRef> t;
    // Facing +z (turned round on the right-hand roadside).
    t.push_back(building("Building_Motel_A", motel()));
    t.push_back(building("Building_GasStation_A", gasStation()));
    t.push_back(building("Building_Cafe", cafe()));
    // Facing -x (turned a quarter toward the road on either side).
    t.push_back(b("Building_Bank",
                  {12, 10, 9.6f, pal::cream, pal::ochre, 4, 0.3f, pal::litWindow, none, false},
                  F::MinusX, 1));
    t.push_back(b("Building_OldSmall_A",
                  {8, 7, 4.5f, pal::adobe, pal::terracotta, 2, 0.4f, none, pal::turquoise, true},
                  F::MinusX, 2));
    t.push_back(b("Building_Shop_1_B",
                  {9, 8, 5, pal::ochre, pal::rust, 3, 0.4f, pal::neonPink, pal::red, true},
                  F::MinusX, 3));
    t.push_back(
        b("Building_Shop_1_D",
          {10, 8, 6.4f, pal::turquoise, pal::cream, 3, 0.4f, pal::neonBlue, pal::white, true},
          F::MinusX, 4));
    t.push_back(
        b("Building_Shop_1_C",
          {9, 7, 6.4f, pal::terracotta, pal::cream, 3, 0.35f, pal::amber, pal::turquoise, true},
          F::MinusX, 5));
    t.push_back(b("Building_NewHouse_B",
                  {10, 9, 6.4f, pal::white, pal::sky, 3, 0.5f, none, none, false}, F::MinusX, 6));
    t.push_back(
        b("Building_Shop_2_D",
          {12, 9, 9.6f, pal::sandDark, pal::red, 4, 0.35f, pal::litWindow, pal::ochre, true},
          F::MinusX, 7));
    t.push_back(b("Building_NewHouse_A",
                  {9, 9, 6.4f, pal::cream, pal::terracotta, 3, 0.5f, none, pal::terracotta, false},
                  F::MinusX, 8));
    t.push_back(b("Building_NewFlat_Large",
                  {14, 11, 16, pal::adobe, pal::cream, 5, 0.35f, none, none, false}, F::MinusX, 9));
    // Facing -z (turned round on the left-hand roadside).
    t.push_back(b("Building_Shop_1_A",
                  {9, 8, 5, pal::sky, pal::white, 3, 0.4f, pal::neonPink, pal::sky, true},
                  F::MinusZ, 10));
    t.push_back(
        b("Building_NewLarge",
          {14, 12, 12.8f, pal::concrete, pal::turquoise, 5, 0.3f, pal::neonBlue, none, false},
          F::MinusZ, 11));
    t.push_back(b("Shop_A",
                  {10, 8, 4.5f, pal::red, pal::cream, 3, 0.45f, pal::litWindow, pal::white, true},
                  F::MinusZ, 12));
    t.push_back(b("Building_OldLarge_A",
                  {14, 10, 9.6f, pal::terracotta, pal::sand, 5, 0.3f, pal::amber, pal::rust, false},
                  F::MinusZ, 13));
    // Good from every side, set back from the road.
    t.push_back(building("Building_Stadium", stadium()));
    t.push_back(building("Building_Skyscraper_A", tower(14, 42, pal::sky, pal::white, 14, false)));
    t.push_back(
        building("Building_Skyscraper_B", tower(18, 62, pal::concrete, pal::glass, 15, true)));
    t.push_back(building("Park_Small_A_race", park()));
    t.push_back(building("Building_WaterTower", waterTower()));
    t.push_back(building("Building_Warehouse", warehouse()));
    return t;
}

}  // namespace

// The first call builds the templates with their meshes and so takes the time; later calls return
// the same list, and the reference stays valid until the program ends.
const std::vector<TemplateRef>& buildingTemplates() {
    static const std::vector<TemplateRef> all = makeBuildings();
    return all;
}

}  // namespace content
