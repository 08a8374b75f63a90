// Native adverts in a window under Xvfb: the stand-in SDK hands out the advert of --native-ad,
// its pictures come from a tiny HTTP server on 127.0.0.1 that the test runs, the game draws
// the large and the icon advert, xdotool clicks them, and the run summary's record of SDK
// commands holds the reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/common/loopback_server.h"

// A private copy of the PNG reader for the test (static, so nothing clashes with the game's).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using testing_http::LoopbackServer;

struct Rgb {
    int r, g, b;
};

std::string encodePng(int w, int h, Rgb (*colour)(int x, int y, int w, int h)) {
    std::vector<unsigned char> px(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = colour(x, y, w, h);
            unsigned char* p = &px[(std::size_t(y) * w + x) * 3];
            p[0] = (unsigned char)c.r, p[1] = (unsigned char)c.g, p[2] = (unsigned char)c.b;
        }
    int len = 0;
    unsigned char* bytes = stbi_write_png_to_mem(px.data(), w * 3, w, h, 3, &len);
    std::string out(reinterpret_cast<char*>(bytes), std::size_t(len));
    STBIW_FREE(bytes);
    return out;
}

// The large picture: pure green on the left half, pure blue on the right; the icon: magenta.
Rgb largeColour(int x, int, int w, int) {
    return x < w / 2 ? Rgb{20, 220, 40} : Rgb{30, 60, 230};
}
Rgb iconColour(int, int, int, int) {
    return {230, 30, 200};
}

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    Rgb at(int x, int y) const {
        const unsigned char* p = &px[(std::size_t(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool load(const fs::path& file) {
        int n = 0;
        unsigned char* d = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!d) return false;
        px.assign(d, d + std::size_t(w) * h * 3);
        stbi_image_free(d);
        return true;
    }
};

bool near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string capture(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = pclose(p);
    return out;
}

nlohmann::json summaryOf(const std::string& out) {
    auto start = out.find('{');
    if (start == std::string::npos) return nullptr;
    return nlohmann::json::parse(out.substr(start), nullptr, false);
}

// A fresh data folder starts on the privacy consent screen: wait for the window, then agree.
std::string agreeFirst() {
    return "xdotool search --sync --name Lanesplit >/dev/null; sleep 1; "
           "xdotool mousemove 827 535 mousedown 1 sleep 0.25 mouseup 1; ";
}

class NativeAdWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool missing";
        dir = fs::temp_directory_path() /
              ("lanesplit_ads_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    fs::path writeAdvert(const std::string& json) {
        fs::path f = dir / "advert.json";
        std::ofstream(f) << json;
        return f;
    }
    fs::path dir;
};

// Pixels of the 1280 x 720 window, from the layout's canvas (1024 x 576 units, 1.25 px each).
constexpr int kCloseX = 1014, kCloseY = 124;     // the large advert's close button
constexpr int kInstallX = 902, kInstallY = 562;  // its action button
constexpr int kPictureX = 500, kPictureY = 350;  // its picture (green half)
constexpr int kIconPicX = 880, kIconPicY = 60;   // the icon advert's picture, placed top right
constexpr int kIconCloseX = 1230, kIconCloseY = 50;
// Lower on the icon's picture, clear of its (invisible) close area at the card's top left.
constexpr int kIconTapX = 960, kIconTapY = 140;

}  // namespace

TEST_F(NativeAdWindow, BothAdvertsShowTheirPicturesAndReportClicksAndCloses) {
    LoopbackServer server({
        {"/large.png", testing_http::ok(encodePng(320, 144, largeColour), "image/png")},
        {"/icon.png", testing_http::ok(encodePng(64, 64, iconColour), "image/png")},
    });
    fs::path advert = writeAdvert(
        R"({"code":200,"adList":[{"adId":"ad-7","title":"Dune Tyres","source":"Dune Tyres Ltd.",)"
        R"("icon":")" +
        server.url("/icon.png") + R"(","imgUrlList":[")" + server.url("/large.png") +
        R"("],"clickBtnTxt":"Install","creativeType":3}],)"
        R"("config":{"closeBgBtn":false,"isTest":false,"isTextBtn":true,"closeBtnWidth":60,)"
        R"("closeBtnHeight":40,"closePosX":0,"closePosY":0},)"
        R"("icon":{"type":1,"horizontal":"right","vertical":"top","horizontal_num":20,)"
        R"("vertical_num":20}})");
    fs::path shot = dir / "adverts.png", out = dir / "summary.json";
    // The game runs in the background; once its screenshot is written (both adverts up), the
    // clicks go in, each press held a little so a frame sees it, and a second and more after
    // each: a click may show the advert again, and a slow build (the sanitizers) takes that
    // long to lay it out before the next click can land on it.
    auto click = [](int x, int y) {
        return "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
               " mousedown 1 sleep 0.25 mouseup 1 sleep 1.2; ";
    };
    std::string script =
        std::string(LS_BINARY) + " --native-ad " + advert.string() + " --screenshot " +
        shot.string() + " --at 9 --seconds 24 --summary --data-dir " + (dir / "data").string() +
        " > " + out.string() + " 2>/dev/null & pid=$!; " + agreeFirst() +
        "for i in $(seq 1 600); do [ -s " + shot.string() +
        " ] && break; sleep 0.1; done; sleep 0.5; " + click(kPictureX, kPictureY) +
        click(kInstallX, kInstallY) + click(kCloseX, kCloseY) + click(kIconTapX, kIconTapY) +
        click(kIconCloseX, kIconCloseY) + "wait $pid";
    int status = 0;
    std::string log =
        capture("xvfb-run -a -s \"-screen 0 1280x720x24\" sh -c '" + script + "' 2>&1", status);
    ASSERT_EQ(status, 0) << log;

    Shot s;
    ASSERT_TRUE(s.load(shot)) << "no screenshot " << shot;
    ASSERT_EQ(s.w, 1280);
    EXPECT_TRUE(near(s.at(kPictureX, kPictureY), {20, 220, 40})) << "large picture, left half";
    EXPECT_TRUE(near(s.at(780, kPictureY), {30, 60, 230})) << "large picture, right half";
    // The icon advert sits top right, under the large advert's dim, with the same picture (a
    // full icon advert shows the picture list; only mini mode takes the icon address).
    Rgb icon = s.at(kIconPicX, kIconPicY);
    EXPECT_GT(icon.g, 2 * icon.r) << "icon picture (green, dimmed)";
    EXPECT_GT(icon.g, 2 * icon.b);

    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json summary = summaryOf(text);
    ASSERT_TRUE(summary.is_object()) << text;
    std::vector<std::string> reports;
    for (const auto& c : summary["sdk_sent"]) {
        std::string method = c[0];
        if (method.find("report") != std::string::npos ||
            method.find("Download") != std::string::npos) {
            EXPECT_EQ(c[1], "ad-7") << method;
            reports.push_back(method);
        }
    }
    // In this order, each at least once: the shows, then the clicks and closes.
    std::vector<std::string> expected = {"reportAdShow",       "reportAdClick",
                                         "startDownload",      "reportAdclose",
                                         "icon_reportAdClick", "icon_reportAdclose"};
    std::size_t at = 0;
    for (const auto& r : reports)
        if (at < expected.size() && r == expected[at]) ++at;
    EXPECT_EQ(at, expected.size()) << "reports: " << nlohmann::json(reports).dump();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "icon_reportAdShow"), reports.end());
}

TEST_F(NativeAdWindow, MiniIconAndThreePictures) {
    LoopbackServer server({
        {"/a.png", testing_http::ok(encodePng(120, 160, largeColour), "image/png")},
        {"/icon.png", testing_http::ok(encodePng(64, 64, iconColour), "image/png")},
    });
    const std::string a = "\"" + server.url("/a.png") + "\"";
    fs::path advert = writeAdvert(
        R"({"code":200,"adList":[{"adId":"ad-8","title":"Three looks","source":"Lanesplit",)"
        R"("icon":")" +
        server.url("/icon.png") + R"(","imgUrlList":[)" + a + "," + a + "," + a +
        R"(],"clickBtnTxt":"Open","creativeType":8}],)"
        R"("config":{"isTest":true,"closeBtnWidth":70,"closeBtnHeight":40,"closePosX":580,)"
        R"("closePosY":0},"icon":{"type":2,"horizontal":"left","vertical":"bottom",)"
        R"("horizontal_num":30,"vertical_num":30}})");
    fs::path shot = dir / "three.png";
    int status = 0;
    std::string script = std::string(LS_BINARY) + " --native-ad " + advert.string() +
                         " --screenshot " + shot.string() + " --at 9 --seconds 9.5 --data-dir " +
                         (dir / "data").string() + " 2>/dev/null & pid=$!; " + agreeFirst() +
                         "wait $pid";
    std::string log =
        capture("xvfb-run -a -s \"-screen 0 1280x720x24\" sh -c '" + script + "' 2>&1", status);
    ASSERT_EQ(status, 0) << log;
    Shot s;
    ASSERT_TRUE(s.load(shot));
    // The mini icon: bottom left, 110 units square at 30 units from both edges.
    Rgb mini = s.at(int((30 + 55) * 1.25f), 720 - int((30 + 55) * 1.25f));
    EXPECT_GT(mini.r, 2 * mini.g) << "mini icon picture";
    // Three pictures side by side across the middle; the middle one's left half is green.
    EXPECT_TRUE(near(s.at(640 - 40, 360), {20, 220, 40}, 60));
}
