// `make package` as a Debian system sees it: CPack's .deb holds the game under /usr/games with
// its desktop files, man page and copyright, depends on the libraries dpkg-shlibdeps found,
// and the game unpacked from it runs headless on its own.
#include <gtest/gtest.h>

#include "tests/e2e/process.h"

using namespace e2e;

TEST(Package, TheDebUnpacksToAGameThatRuns) {
    const std::string build = fs::path(LS_BINARY).parent_path();
    TempDir out;
    Result packed =
        run({"cpack", "-G", "DEB", "--config", build + "/CPackConfig.cmake", "-B", out.path});
    ASSERT_EQ(packed.code, 0) << packed.out << packed.err;
    std::string deb;
    for (const auto& e : fs::directory_iterator(out.path))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << packed.out;

    Result depends = run({"dpkg-deb", "-f", deb, "Depends"});
    ASSERT_EQ(depends.code, 0) << depends.err;
    for (const char* lib : {"libsdl2-2.0-0", "libopenal1", "libsqlite3-0", "libbullet"})
        EXPECT_NE(depends.out.find(lib), std::string::npos) << lib << " in " << depends.out;

    TempDir root;
    Result unpacked = run({"dpkg", "-x", deb, root.path});
    ASSERT_EQ(unpacked.code, 0) << unpacked.err;
    for (const char* f : {"usr/games/lanesplit", "usr/share/man/man6/lanesplit.6.gz",
                          "usr/share/doc/lanesplit/copyright",
                          "usr/share/applications/org.lanesplit.Lanesplit.desktop",
                          "usr/share/metainfo/org.lanesplit.Lanesplit.metainfo.xml",
                          "usr/share/icons/hicolor/256x256/apps/org.lanesplit.Lanesplit.png"})
        EXPECT_TRUE(fs::exists(root / f)) << f;

    TempDir data;
    Result ride = run({root / "usr/games/lanesplit", "--headless", "--seconds", "2", "--data-dir",
                       data.path, "--summary"});
    ASSERT_EQ(ride.code, 0) << ride.err;
    auto j = ride.summary();
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["log_errors"], 0) << ride.err;
}
