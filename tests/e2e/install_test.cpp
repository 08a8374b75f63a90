// `make install` as a desktop sees it: the binary, desktop entry, icons and metainfo in their
// freedesktop places under the prefix, accepted by the validators; the installed game runs on
// its own, and uninstall takes it all away again. Both run through the Makefile, with a prefix
// holding a space: it names one folder, and nothing beside it is touched.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/process.h"

namespace {

using namespace e2e;

// A PNG's width and height, from its header; 0 when it is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char h[24] = {};
    f.read(reinterpret_cast<char*>(h), sizeof h);
    if (!f || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) {
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}

}  // namespace

TEST(Install, PutsTheGameInItsDesktopPlacesAndUninstallRemovesIt) {
    const std::string build = fs::path(LS_BINARY).parent_path();
    TempDir root;
    struct {
        std::string path;
        std::string operator/(const std::string& name) const { return path + "/" + name; }
    } prefix{root / "x sp"};
    // What an unquoted prefix split in two would have reached: "/x" and "sp".
    fs::create_directories(root / "x/bin");
    std::ofstream(root / "x/bin/lanesplit") << "not ours";
    // `-o build`: the build is there already; only the install runs.
    auto make = [&](const char* target) {
        return run({"make", "-s", "-C", LS_SOURCE_DIR, "-o", "build", target, "BUILD=" + build,
                    "PREFIX=" + prefix.path});
    };
    Result installed = make("install");
    ASSERT_EQ(installed.code, 0) << installed.out << installed.err;

    const std::string id = "org.lanesplit.Lanesplit";
    const std::string desktop = prefix / ("share/applications/" + id + ".desktop");
    const std::string metainfo = prefix / ("share/metainfo/" + id + ".metainfo.xml");
    EXPECT_TRUE(fs::exists(prefix / "bin/lanesplit"));
    for (int size : {64, 128, 256}) {
        const std::string n = std::to_string(size);
        EXPECT_EQ(pngSize(prefix / ("share/icons/hicolor/" + n + "x" + n + "/apps/" + id + ".png")),
                  std::make_pair(size, size))
            << n;
    }
    Result entry = run({"desktop-file-validate", desktop});
    EXPECT_EQ(entry.code, 0) << entry.out << entry.err;
    Result appstream = run({"appstreamcli", "validate", "--no-net", metainfo});
    EXPECT_EQ(appstream.code, 0) << appstream.out << appstream.err;

    // The installed copy needs nothing from the source or build tree.
    TempDir data;
    Result ride = run({prefix / "bin/lanesplit", "--headless", "--seconds", "2", "--data-dir",
                       data.path, "--summary"});
    ASSERT_EQ(ride.code, 0) << ride.err;
    auto j = ride.summary();
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["store"], "file");
    EXPECT_EQ(j["log_errors"], 0) << ride.err;

    Result removed = make("uninstall");
    ASSERT_EQ(removed.code, 0) << removed.err;
    for (auto& e : fs::recursive_directory_iterator(prefix.path))
        EXPECT_FALSE(e.is_regular_file()) << e.path() << " is left behind";
    EXPECT_TRUE(fs::exists(root / "x/bin/lanesplit")) << "uninstall reached beside the prefix";
}
