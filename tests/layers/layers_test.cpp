// The layering held by the includes: the real tree, and a small tree with one crossing a file
// to show that each kind of crossing is caught.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/layers/include_rules.h"

namespace {

namespace fs = std::filesystem;

layers::Libraries libraries() {
    layers::Libraries libs;
    for (const auto& d : layers::splitList(LS_SYSTEM_INCLUDE_DIRS)) libs.systemDirs.push_back(d);
    libs.dirs = layers::splitList(LS_LIBRARY_HEADER_DIRS);
    libs.files = layers::splitList(LS_LIBRARY_HEADER_FILES);
    return libs;
}

std::string describe(const std::vector<layers::Crossing>& cs) {
    std::string s;
    for (const auto& c : cs)
        s += c.file + ":" + std::to_string(c.line) + ": " + c.include + ": " + c.why + "\n";
    return s;
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace

TEST(Layers, NoIncludeInTheTreeCrossesTheLayers) {
    auto found = layers::crossings(LS_SOURCE_DIR, layers::splitList(LS_GAME_FOLDERS), libraries());
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST(Layers, EachKindOfCrossingIsFoundAndTheAllowedArrowsPass) {
    struct Case {
        const char* file;
        const char* include;
        bool crosses;
    };
    const Case cases[] = {
        // outside libraries in game code, by any of their headers
        {"bike/a.cpp", "<SDL2/SDL_keyboard.h>", true},
        {"bike/b.cpp", "<bullet/LinearMath/btVector3.h>", true},
        {"bike/c.cpp", "<LinearMath/btVector3.h>", true},
        {"bike/d.cpp", "<GLES3/gl31.h>", true},
        {"bike/e.cpp", "<AL/alext.h>", true},
        {"bike/f.cpp", "<sqlite3.h>", true},
        {"content/g.cpp", "<AL/al.h>", true},
        {"app/h.cpp", "<SDL2/SDL.h>", true},
        // upwards, or into the engine's insides
        {"bike/i.cpp", "\"content/scenes.h\"", true},
        {"bike/j.cpp", "\"platform/render/internal.h\"", true},
        {"bike/k.cpp", "\"../content/scenes.h\"", true},
        {"platform/l.cpp", "\"content/scenes.h\"", true},
        {"platform/render/m.cpp", "\"bike/Bike.h\"", true},
        {"platform/n.cpp", "\"../bike/Bike.h\"", true},
        {"bike/o.cpp", "FT_FREETYPE_H", true},
        // the arrows
        {"bike/p.cpp", "\"platform/scene.h\"", false},
        {"bike/q.cpp", "\"Bike.h\"", false},
        {"ride/r.cpp", "\"bike/Bike.h\"", false},
        {"bike/s.cpp", "<vector>", false},
        {"content/t.cpp", "\"bike/Bike.h\"", false},
        {"app/u.cpp", "\"content/scenes.h\"", false},
        {"platform/v.cpp", "<SDL2/SDL.h>", false},
        {"platform/render/w.cpp", "\"platform/render/internal.h\"", false},
        {"platform/x.cpp", "FT_FREETYPE_H", false},
    };
    fs::path root = fs::path(testing::TempDir()) / "layers_tree";
    fs::remove_all(root);
    write(root / "platform/scene.h", "#pragma once\n");
    write(root / "platform/render/internal.h", "#pragma once\n");
    write(root / "bike/Bike.h", "#pragma once\n#include \"platform/scene.h\"\n");
    write(root / "content/scenes.h", "#pragma once\n#include \"bike/Bike.h\"\n");
    for (const auto& c : cases) write(root / c.file, std::string("#include ") + c.include + "\n");

    auto found = layers::crossings(root, {"bike", "ride"}, libraries());
    for (const auto& c : cases) {
        bool reported = std::any_of(found.begin(), found.end(),
                                    [&](const layers::Crossing& x) { return x.file == c.file; });
        EXPECT_EQ(reported, c.crosses) << c.file << ": #include " << c.include;
    }
    EXPECT_EQ(found.size(), std::size_t(std::count_if(std::begin(cases), std::end(cases),
                                                      [](const Case& c) { return c.crosses; })))
        << describe(found);
    fs::remove_all(root);
}
