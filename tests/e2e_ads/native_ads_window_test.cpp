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

#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "tests/common/loopback_server.h"
#include "tests/common/screens.h"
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

struct Shot : screens::Image {
    Rgb at(int x, int y) const {
        const unsigned char* p = screens::Image::at(x, y);
        return {p[0], p[1], p[2]};
    }
};

bool near(Rgb a, Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

using screens::capture;
using screens::have;

nlohmann::json summaryOf(const std::string& out) {
    auto start = out.find('{');
    if (start == std::string::npos) return nullptr;
    return nlohmann::json::parse(out.substr(start), nullptr, false);
}

// The data folder of a player who has agreed to the privacy policy, so the run passes straight
// to the splash and the garage: no click on the consent screen has to be timed.
void agreedBefore(const fs::path& data) {
    fs::create_directories(data);
    ls::log::setQuiet(true);
    ASSERT_TRUE(ls::SettingsStore::open((data / "lanesplit.db").string()));
    ls::keys::setFlag(ls::keys::Agree_to_the_privacy_policy);
    ls::SettingsStore::close();
    ls::SettingsStore::openInMemory();
}

// Shell helpers of the scripts: `waitfor TEXT N FILE` polls FILE until TEXT is on N lines
// (at most a minute), `press X Y` clicks with the button held a little.
constexpr const char* kShellHelpers =
    "waitfor() { for i in $(seq 1 600); do [ \"$(grep -c \"$1\" \"$3\" 2>/dev/null)\" -ge \"$2\" ] "
    "&& return 0; sleep 0.1; done; return 1; }; "
    "press() { xdotool mousemove $1 $2 mousedown 1 sleep 0.2 mouseup 1; }; ";

class NativeAdWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool missing";
        dir = fs::temp_directory_path() /
              ("lanesplit_ads_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        agreedBefore(dir / "data");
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
    fs::path shot = dir / "adverts.png", out = dir / "summary.json", err = dir / "log.txt";
    // The game runs in the background. Its screenshot comes after the garage has loaded: the
    // intro takes 6.2 s of game time, the splash 3 s of real time, and game time never runs
    // ahead of real time. Clicks before that could begin in one scene and end in the next.
    // Then each click goes in only after the report of the one before is in the game's log, so
    // a slow machine only makes the run slower. It ends once the last report is in.
    struct Step {
        int x, y;
        const char* report;
    };
    const Step steps[] = {{kPictureX, kPictureY, "reportAdClick"},
                          {kInstallX, kInstallY, "startDownload"},
                          {kCloseX, kCloseY, "reportAdclose"},
                          {kIconTapX, kIconTapY, "icon_reportAdClick"},
                          {kIconCloseX, kIconCloseY, "icon_reportAdclose"}};
    std::string script =
        std::string(kShellHelpers) + LS_BINARY + " --native-ad " + advert.string() +
        " --screenshot " + shot.string() + " --at 12 --seconds 300 --summary --data-dir " +
        (dir / "data").string() + " > " + out.string() + " 2> " + err.string() + " & pid=$!; " +
        "for i in $(seq 1 1200); do [ -s " + shot.string() + " ] && break; sleep 0.1; done; ";
    for (const Step& st : steps)
        script += "press " + std::to_string(st.x) + " " + std::to_string(st.y) +
                  "; waitfor \"report " + st.report + " \" 1 " + err.string() + "; ";
    script += "kill -TERM $pid; wait $pid";
    int status = 0;
    std::string log =
        capture("xvfb-run -a -s \"-screen 0 1280x720x24\" sh -c '" + script + "' 2>&1", status);
    {
        std::ifstream ef(err);
        status = leakcheck::status(status, std::string(std::istreambuf_iterator<char>(ef), {}));
    }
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
    // Each view shows once (a further advert request while it is up hands out nothing), then
    // one report per click, in the order of the clicks.
    const std::vector<std::string> expected = {
        "reportAdShow",  "icon_reportAdShow",  "reportAdClick",     "startDownload",
        "reportAdclose", "icon_reportAdClick", "icon_reportAdclose"};
    EXPECT_EQ(reports, expected) << nlohmann::json(reports).dump();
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
                         " --screenshot " + shot.string() + " --at 12 --seconds 12.5 --data-dir " +
                         (dir / "data").string();
    std::string log =
        capture("xvfb-run -a -s \"-screen 0 1280x720x24\" sh -c '" + script + "' 2>&1", status);
    status = leakcheck::status(status, log);
    ASSERT_EQ(status, 0) << log;
    Shot s;
    ASSERT_TRUE(s.load(shot));
    // The mini icon: bottom left, 110 units square at 30 units from both edges.
    Rgb mini = s.at(int((30 + 55) * 1.25f), 720 - int((30 + 55) * 1.25f));
    EXPECT_GT(mini.r, 2 * mini.g) << "mini icon picture";
    // Three pictures side by side across the middle; the middle one's left half is green.
    EXPECT_TRUE(near(s.at(640 - 40, 360), {20, 220, 40}, 60));
}
