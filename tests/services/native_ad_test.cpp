// The native advert views: records read by field name, hostile records refused whole, the
// layouts by creativeType, the icon placement, the reports, and pictures served by a tiny HTTP
// server on 127.0.0.1 that the test runs.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "content/ui/native_ads.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/render.h"
#include "services/AdShow.h"
#include "services/ClientIdeMessage.h"
#include "services/NativeAdRecord.h"
#include "tests/common/loopback_server.h"

using namespace ls;
using testing_http::LoopbackServer;
using testing_http::ok;
using Sent = std::vector<host::SentCommand>;

namespace {

// Appends the highest byte first, the order PNG and the zlib checksum require: 13 becomes 00 00 00
// 0d.
void be32(std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xff);
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. 0u - (c & 1u) is all
// ones when the low bit is set and zero otherwise, so the constant is mixed in only for a set bit,
// without a branch.
std::uint32_t crc(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A zlib stream of stored (uncompressed) blocks.
std::string zlibStored(const std::string& raw) {
    std::string z = "\x78\x01";
    // A stored block has a 16-bit length, so longer input is split: 70000 bytes become blocks of
    // 65535 and 4465. The at == 0 condition makes empty input still produce one final block, which
    // a valid stream needs.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z += char(last ? 1 : 0);
        // The length goes low byte first, followed by its bitwise complement, which a decoder
        // checks. The checksum after the blocks is big-endian instead.
        z += char(n & 0xff), z += char(n >> 8), z += char(~n & 0xff), z += char((~n >> 8) & 0xff);
        z += raw.substr(at, n);
        at += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed bytes: a is 1 plus their sum and b is the sum of the successive
    // values of a. For the single byte 01 both are 2, giving 00 02 00 02.
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) a = (a + ch) % 65521, b = (b + a) % 65521;
    be32(z, (b << 16) | a);
    return z;
}

// A PNG of w x h pixels of one colour; `claimW` / `claimH` may lie in its header.
std::string png(int w, int h, int claimW = 0, int claimH = 0) {
    auto be = be32;
    // The length field counts only the data, whereas the CRC covers the type and the data, so the
    // two are joined before the checksum is taken.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be(out, std::uint32_t(data.size()));
        std::string td = std::string(type, 4) + data;
        out += td;
        be(out, crc(td));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Every row of a PNG opens with a filter byte, and 0 means unfiltered. An 8 x 4 picture
        // therefore has 4 x (1 + 32) = 132 raw bytes.
        raw += '\0';
        for (int x = 0; x < w; ++x) raw += std::string("\xd0\x60\x20\xff", 4);
    }
    std::string z = zlibStored(raw);
    std::string ihdr;
    // A claim of 0 stands for the true size. A different claim alters only the header, while the
    // pixel data still holds w x h pixels and the checksums stay right, so a reader cannot reject
    // the picture for a bad CRC.
    be(ihdr, std::uint32_t(claimW ? claimW : w));
    be(ihdr, std::uint32_t(claimH ? claimH : h));
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // end the string early.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

// Both arguments are bare JSON members without a leading comma: item goes inside the advert, rest
// beside adList. An item that names title again makes a record with that key twice, and the
// refusal cases rely on the second one being checked as well.
std::string record(const std::string& item, const std::string& rest = "") {
    return R"({"code":200,"adList":[{"adId":"ad-1","title":"Title","source":"Source",)"
           R"("clickBtnTxt":"Get")" +
           (item.empty() ? "" : "," + item) + "}]" + (rest.empty() ? "" : "," + rest) + "}";
}

class NativeAds : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        host::reset();
        device::setScreen(1280, 720, 96);
        // The receiver and the views are in place before the first frame, which gives them a
        // chance to start. Commands sent during that time are dropped, so the tests count from an
        // empty list.
        world.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        views = content::buildNativeAdViews(world);
        frame();
        host::clearSent();
    }
    void frame() {
        world.step(1.0f / 60);
        host::pump();
    }
    // Runs frames until every picture download has landed and been decoded.
    void settle() {
        // Right after an answer nothing may be pending yet, because the download starts in a later
        // frame. Hence at least three frames run before an idle state is believed. The 1000 rounds
        // of 5 ms limit a stuck download to roughly five seconds.
        auto busy = [] { return http::pending() > 0 || image::decoding() > 0; };
        for (int i = 0; i < 1000 && (i < 3 || busy()); ++i) {
            frame();
            if (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more frame after the work is done, so that a picture decoded last can still be put
        // into its image.
        frame();
    }
    // The answer is delivered at the end of this frame, after the world has stepped. Texts and
    // visibility can be checked at once, but pictures need settle.
    void answer(const char* method, const std::string& json) {
        host::queueAnswer(method, json);
        frame();
    }
    // An unset reference counts as hidden, and so does an object that is active itself but sits
    // under an inactive parent.
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    World world;
    content::NativeAdViews views;
};

}  // namespace

TEST(NativeAdRecord, ReadsFieldsByNameAndKeepsDefaultsForMissingOnes) {
    JCLNaviteAdData r;
    std::string why;
    // The members come out of order, with unknown ones among them (extra, unknown), so a reader
    // that went by position or refused strange names would fail here.
    ASSERT_TRUE(readNativeAd(
        R"({"icon":{"type":2,"horizontal":"left","vertical_num":7},"code":200,)"
        R"("config":{"isTest":true,"closeBtnWidth":30,"closePosY":4},)"
        R"("adList":[{"creativeType":108,"imgUrlList":["a","b"],"adId":"x","extra":[1,{}]},{}],)"
        R"("unknown":{"deep":[1,2,3]}})",
        r, why))
        << why;
    EXPECT_EQ(r.code, 200);
    // The empty second entry still counts as an advert, with its fields at their defaults.
    ASSERT_EQ(r.adList.size(), 2u);
    EXPECT_EQ(r.adList[0].adId, "x");
    EXPECT_EQ(r.adList[0].imgUrlList, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(layoutOf(r.adList[0].creativeType), AdLayout::ThreePictures);
    EXPECT_EQ(r.adList[0].title, "");
    EXPECT_TRUE(r.config.isTest);
    EXPECT_FALSE(r.config.closeBgBtn);
    EXPECT_EQ(r.config.closeBtnWidth, 30);
    EXPECT_EQ(r.config.closePosY, 4);
    EXPECT_EQ(r.icon.type, 2);
    EXPECT_EQ(r.icon.horizontal, "left");
    EXPECT_EQ(r.icon.vertical, "");
    EXPECT_EQ(r.icon.vertical_num, 7);

    // Known types come as a small number and the same number plus 100, as with 7 and 107. Types
    // without a picture layout, zero and negative numbers give None.
    for (auto [type, layout] : std::vector<std::pair<int, AdLayout>>{{2, AdLayout::LargePicture},
                                                                     {104, AdLayout::LargePicture},
                                                                     {6, AdLayout::Video},
                                                                     {109, AdLayout::Video},
                                                                     {7, AdLayout::SmallPicture},
                                                                     {107, AdLayout::SmallPicture},
                                                                     {8, AdLayout::ThreePictures},
                                                                     {5, AdLayout::None},
                                                                     {105, AdLayout::None},
                                                                     {0, AdLayout::None},
                                                                     {-3, AdLayout::None}})
        EXPECT_EQ(layoutOf(type), layout) << type;
}

TEST(NativeAdRecord, HostileRecordsAreRefusedWhole) {
    // The 40 levels are placed in a member the reader does not otherwise use, so the depth limit
    // has to cover ignored parts too.
    std::string deep(40, '[');
    deep += std::string(40, ']');
    std::string manyUrls = "[";
    for (int i = 0; i < 100; ++i) manyUrls += std::string(i ? "," : "") + "\"u\"";
    manyUrls += "]";
    // Each case breaks one rule. 4294967496 is 2^32 + 200, so cutting it to 32 bits would yield
    // 200 and pass for success. "huge text" has 5000 characters and tests the limit for one text,
    // since the record as a whole is far shorter than the one in "too long".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{\"code\":200,"},
        {"not an object", "[200]"},
        {"code as text", R"({"code":"200","adList":[{}]})"},
        {"code as fraction", R"({"code":200.5,"adList":[{}]})"},
        {"code beyond int", R"({"code":4294967496,"adList":[{}]})"},
        {"adList as object", R"({"code":200,"adList":{"adId":"x"}})"},
        {"entry as text", R"({"code":200,"adList":["x"]})"},
        {"title as number", record(R"("title":5)")},
        {"urls as text", record(R"("imgUrlList":"http://x")")},
        {"url as number", record(R"("imgUrlList":[1])")},
        {"flag as number", record("", R"("config":{"isTest":1})")},
        {"icon as list", record("", R"("icon":[2])")},
        {"huge list", record(R"("imgUrlList":)" + manyUrls)},
        {"huge text", record(R"("title":")" + std::string(5000, 'a') + "\"")},
        {"too long", record(R"("desc":")" + std::string(70 * 1024, 'a') + "\"")},
        {"deep nesting", record(R"("extra":)" + deep)},
        {"invalid UTF-8", record("\"title\":\"\xff\xfe\"")},
        {"code 200 without an advert", R"({"code":200})"},
    };
    for (const auto& [name, text] : cases) {
        JCLNaviteAdData r;
        // 7 is a marker: finding it unchanged afterwards shows that the reader leaves its output
        // alone when it refuses, even if the bad member comes after good ones.
        r.code = 7;
        std::string why;
        EXPECT_FALSE(readNativeAd(text, r, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
        EXPECT_EQ(r.code, 7) << name << ": touched";
    }
}

TEST_F(NativeAds, LayoutsShowTheirGroupAndReportTheShow) {
    LoopbackServer server({{"/p.png", ok(png(8, 4), "image/png")}});
    const std::string u = "\"" + server.url("/p.png") + "\"";
    struct Case {
        std::string name, item;
        bool shows;
        // A pointer to member lets the table name a group of the view. Null also fits adverts that
        // do show, as text alone.
        Ref<GameObject> ADCanvasInfo::*group;  // null: no picture group
    };
    // The layout decides what a missing picture means. Large, video and three-picture adverts are
    // not shown without an address, whereas a small-picture advert falls back to its texts and is
    // still reported.
    std::vector<Case> cases = {
        {"large picture", "\"creativeType\":3,\"imgUrlList\":[" + u + "]", true,
         &ADCanvasInfo::AdImageGroup},
        {"video as a still", "\"creativeType\":106,\"imgUrlList\":[" + u + "]", true,
         &ADCanvasInfo::AdVideoGroup},
        {"small picture", "\"creativeType\":7,\"imgUrlList\":[" + u + "]", true,
         &ADCanvasInfo::AdSmallGroup},
        {"three pictures", "\"creativeType\":8,\"imgUrlList\":[" + u + "," + u + "]", true,
         &ADCanvasInfo::AdThreeGroup},
        {"texts only", "\"creativeType\":5", true, nullptr},
        {"large picture without address", "\"creativeType\":2,\"imgUrlList\":[\"\"]", false,
         nullptr},
        {"video without pictures", "\"creativeType\":9", false, nullptr},
        {"small picture without address", "\"creativeType\":107,\"imgUrlList\":[\"\"]", true,
         nullptr},
        {"three pictures without any", "\"creativeType\":108,\"imgUrlList\":[]", false, nullptr},
    };
    ADCanvasInfo& v = *views.large;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::clearSent();
        answer("callNaviteData", record(c.item));
        settle();
        EXPECT_EQ(shown(v.NativeAd), c.shows);
        // All four groups are checked in every case, because the same view is reused: a group left
        // active by the previous advert would otherwise go unnoticed.
        for (auto g : {&ADCanvasInfo::AdImageGroup, &ADCanvasInfo::AdVideoGroup,
                       &ADCanvasInfo::AdSmallGroup, &ADCanvasInfo::AdThreeGroup})
            EXPECT_EQ(shown(v.*g), c.shows && g == c.group);
        // One show is reported per visible advert even though settle runs many frames, and none
        // for an advert that stays hidden.
        EXPECT_EQ(host::sentCommands(), (c.shows ? Sent{{"reportAdShow", "ad-1"}} : Sent{}));
        if (c.shows) {
            EXPECT_EQ(v.AdTitle->text, "Title");
            EXPECT_EQ(v.AdSourceText->text, "Source");
            EXPECT_EQ(v.AdBtnText->text, "Get");
        }
    }
    // The three pictures: the backdrop and one picture per address, beyond them none.
    EXPECT_TRUE(v.AdThreeGroup->getComponent<ui::Image>()->texture == nullptr);
    // The last case of the table was not shown, so the view has been reset and the backdrop is
    // empty before this. Two addresses then fill the first two images and leave the third without
    // a texture.
    answer("callNaviteData", record("\"creativeType\":8,\"imgUrlList\":[" + u + "," + u + "]"));
    settle();
    EXPECT_NE(v.AdThreeGroup->getComponent<ui::Image>()->texture, nullptr);
    EXPECT_NE(v.AdThreeImages[0]->texture, nullptr);
    EXPECT_NE(v.AdThreeImages[1]->texture, nullptr);
    EXPECT_EQ(v.AdThreeImages[2]->texture, nullptr);
    EXPECT_EQ(v.AdThreeImages[0]->texture->width(), 8);
    EXPECT_EQ(v.AdThreeImages[0]->texture->height(), 4);
}

TEST_F(NativeAds, AnAdvertThatIsNotShownLeavesTheViewResetAndHidden) {
    ADCanvasInfo& v = *views.large;
    answer("callNaviteData", record("\"creativeType\":5"));
    ASSERT_TRUE(shown(v.NativeAd));
    host::clearSent();
    // Both records are well formed but give nothing to show: one has a code other than 200, the
    // other a picture type without an address. Unlike a refused record, they take the current
    // advert off the screen and clear its texts.
    for (const std::string& r : {std::string(R"({"code":404,"adList":[{"adId":"b","title":"T"}]})"),
                                 record("\"creativeType\":3,\"imgUrlList\":[]")}) {
        answer("callNaviteData", r);
        EXPECT_FALSE(shown(v.NativeAd));
        EXPECT_EQ(v.AdTitle->text, "");
    }
    EXPECT_EQ(host::sentCommands(), Sent{});
    // A hostile record changes nothing at all in either view, with one line each.
    answer("callNaviteData", record("\"creativeType\":5"));
    answer("callIconNaviteData", record("\"creativeType\":5"));
    host::clearSent();
    // Each record fails at a different point: cut short, wrong type, broken UTF-8, too deep, and a
    // bad code behind a valid list. The last shows that nothing is applied before the whole record
    // has been read.
    for (const std::string& hostile :
         {std::string("{\"code\":200,\"adList\":[{\"title\":"), record(R"("title":["x"])"),
          record("\"title\":\"\xc3\x28\""), record(R"("x":)" + std::string(64, '[')),
          std::string(R"({"adList":[{"adId":"x"}],"code":{}})")}) {
        // The trace is cut to 40 characters so that long or binary input does not fill the test
        // output.
        SCOPED_TRACE(hostile.substr(0, 40));
        for (const char* method : {"callNaviteData", "callIconNaviteData"}) {
            log::clear();
            answer(method, hostile);
            EXPECT_EQ(log::recent().size(), 1u);
        }
        EXPECT_TRUE(shown(v.NativeAd));
        EXPECT_TRUE(shown(views.icon->Icon_NativeGroup));
        EXPECT_EQ(v.AdTitle->text, "Title");
        EXPECT_EQ(views.icon->Icon_AdTitle->text, "Title");
    }
    EXPECT_TRUE(log::contains("icon advert refused"));
    EXPECT_EQ(host::sentCommands(), Sent{});
}

TEST_F(NativeAds, ClicksClosesAndTheCloseArea) {
    ADCanvasInfo& v = *views.large;
    struct Case {
        bool closeBgBtn, isTextBtn;
        Sent expected;
    };
    // The two flags make the close area and the text group count as clicks. With both off the two
    // presses send nothing; with both on each sends one reportAdClick.
    for (const Case& c :
         {Case{false, false, {}},
          Case{true, true, {{"reportAdClick", "ad-1"}, {"reportAdClick", "ad-1"}}}}) {
        std::string cfg =
            std::string(R"("config":{"closeBgBtn":)") + (c.closeBgBtn ? "true" : "false") +
            R"(,"isTextBtn":)" + (c.isTextBtn ? "true" : "false") +
            R"(,"closeBtnWidth":80,"closeBtnHeight":50,"closePosX":12,"closePosY":30})";
        answer("callNaviteData", record("\"creativeType\":5", cfg));
        auto* area = v.AdCloseBtn->getComponent<ui::RectTransform>();
        EXPECT_EQ(area->sizeDelta, (Vec2{80, 50}));
        // The record measures closePosY downwards while the layout's y axis points up, so 30
        // becomes -30. The x value is taken as it is.
        EXPECT_EQ(area->anchoredPosition, (Vec2{12, -30}));
        // The area takes presses while being fully transparent. With isTest set, as further down,
        // its alpha is 120 / 255, about 0.47, so that it can be seen.
        EXPECT_FLOAT_EQ(v.AdCloseBtn->getComponent<ui::Image>()->color.a, 0);
        host::clearSent();
        v.AdCloseBtn->getComponent<ui::Button>()->onClick.invoke();
        v.AdTextGroup->getComponent<ui::Button>()->onClick.invoke();
        EXPECT_EQ(host::sentCommands(), c.expected);
    }
    // The real buttons need no flags: the main one starts the download, and the close icon reports
    // the close and hides the advert.
    host::clearSent();
    v.AdBtn->getComponent<ui::Button>()->onClick.invoke();
    v.AdCloseIcon->getComponent<ui::Button>()->onClick.invoke();
    EXPECT_EQ(host::sentCommands(), (Sent{{"startDownload", "ad-1"}, {"reportAdclose", "ad-1"}}));
    EXPECT_FALSE(shown(v.NativeAd));
    // The SDK's own close reports nothing.
    answer("callNaviteData", record("\"creativeType\":5", R"("config":{"isTest":true})"));
    EXPECT_NEAR(v.AdCloseBtn->getComponent<ui::Image>()->color.a, 120 / 255.0f, 1e-4);
    host::clearSent();
    // Closing by the SDK takes another path than the close icon: the view disappears but no
    // reportAdclose goes back.
    answer("hideNavite", "");
    EXPECT_FALSE(shown(v.NativeAd));
    EXPECT_EQ(host::sentCommands(), Sent{});
}

TEST_F(NativeAds, IconAdvertPlacementMiniModeAndReports) {
    // A free-standing rectangle is enough, as placeIcon gets the screen size as an argument. Its
    // half size of 50 enters the edge positions below.
    ui::RectTransform rt;
    rt.sizeDelta = {100, 100};
    struct Case {
        std::string h, v;
        int hn, vn;
        Vec2 anchor, pos;
    };
    // At an edge the offset runs inwards from the anchor plus half the size: right 10 gives -(50 +
    // 10) = -60 and left 5 gives 55. In the middle the offset is used unchanged. Large offsets are
    // limited to the screen size less half the icon: 974 - 50 = 924 across and 576 - 50 = 526 up.
    for (const Case& c : std::vector<Case>{
             {"right", "top", 10, 10, {1, 1}, {-60, -60}},
             {"left", "bottom", 5, 0, {0, 0}, {55, 50}},
             {"", "middle", 30, -20, {0.5f, 0.5f}, {30, -20}},
             {"left", "top", 5000, 10, {0, 1}, {924, -60}},  // kept on a 974-wide screen
             {"centre", "bottom", -5000, 9000, {0.5f, 0}, {-924, 526}},
         }) {
        JCLIconAd icon;
        icon.horizontal = c.h, icon.vertical = c.v;
        icon.horizontal_num = c.hn, icon.vertical_num = c.vn;
        ADCanvasIconInfo::placeIcon(rt, icon, {974, 576});
        EXPECT_EQ(rt.anchorMin, c.anchor) << c.h << " " << c.v;
        EXPECT_EQ(rt.anchorMax, c.anchor) << c.h << " " << c.v;
        EXPECT_EQ(rt.anchoredPosition, c.pos) << c.h << " " << c.v;
    }

    LoopbackServer server({{"/first.png", ok(png(6, 6), "image/png")}});
    ADCanvasIconInfo& v = *views.icon;
    // Mini mode with an empty icon address takes the first picture address.
    answer("callIconNaviteData",
           record("\"creativeType\":3,\"icon\":\"\",\"imgUrlList\":[\"" + server.url("/first.png") +
                      "\"]",
                  R"("icon":{"type":2,"horizontal":"right","vertical":"top"})"));
    settle();
    // Type 2 in the icon settings selects the mini view. The record after this has no icon
    // settings and gets the full view, so the mode follows each record and is not carried over.
    EXPECT_TRUE(shown(v.Icon_miniAD));
    EXPECT_FALSE(shown(v.Icon_NativeAd));
    ASSERT_NE(v.Icon_miniAdImage->texture, nullptr);
    EXPECT_EQ(v.Icon_miniAdImage->texture->width(), 6);
    EXPECT_EQ(host::sentCommands(), (Sent{{"icon_reportAdShow", "ad-1"}}));
    // The full icon advert, hidden and shown by the SDK, closed by the player.
    answer("callIconNaviteData", record("\"creativeType\":5"));
    EXPECT_TRUE(shown(v.Icon_NativeAd));
    EXPECT_FALSE(shown(v.Icon_miniAD));
    answer("IconSetActive", "false");
    EXPECT_FALSE(shown(v.Icon_NativeGroup));
    answer("IconSetActive", "true");
    EXPECT_TRUE(shown(v.Icon_NativeGroup));
    // Cleared here so that the list below holds just the click and the close, without the show
    // report of the full advert.
    host::clearSent();
    v.Icon_NativeAd->getComponent<ui::Button>()->onClick.invoke();
    v.Icon_AdCloseIcon->getComponent<ui::Button>()->onClick.invoke();
    EXPECT_EQ(host::sentCommands(),
              (Sent{{"icon_reportAdClick", "ad-1"}, {"icon_reportAdclose", "ad-1"}}));
    EXPECT_FALSE(shown(v.Icon_NativeGroup));
}

TEST_F(NativeAds, APictureThatFailsLeavesItsImageEmptyAndTheAdvertShows) {
    // Half of the file loses pixel data. Taking off the last 12 bytes removes exactly the empty
    // IEND chunk (4 length, 4 type, 4 checksum), so that picture has all its pixels and must still
    // be refused for its missing end.
    std::string good = png(16, 16);
    LoopbackServer server({
        {"/truncated.png", ok(good.substr(0, good.size() / 2), "image/png")},
        {"/cut-end.png", ok(good.substr(0, good.size() - 12), "image/png")},
        {"/huge.png", ok(png(4, 4, 100000, 100000), "image/png")},
        {"/text.png", ok("<html>not a picture</html>")},
        {"/big.png", ok(std::string(NativeAdView::kPictureBytes + 10, 'x'))},
    });
    // The failures come from different stages: the decoder, a missing page, the download's size
    // limit, and the last three addresses, which do not use HTTP at all.
    std::vector<std::string> addresses = {
        server.url("/truncated.png"), server.url("/cut-end.png"), server.url("/huge.png"),
        server.url("/text.png"),      server.url("/missing.png"), server.url("/big.png"),
        "file:///etc/passwd",         "ftp://127.0.0.1/x.png",    "javascript:alert(1)"};
    ADCanvasInfo& v = *views.large;
    for (const std::string& a : addresses) {
        SCOPED_TRACE(a);
        log::clear();
        host::clearSent();
        answer("callNaviteData", record("\"creativeType\":3,\"imgUrlList\":[\"" + a + "\"]"));
        settle();
        // A failed picture does not take the advert back: its group stays visible with an empty
        // image, and the show is reported as usual.
        EXPECT_TRUE(shown(v.NativeAd));
        EXPECT_TRUE(shown(v.AdImageGroup));
        EXPECT_EQ(v.AdImage->texture, nullptr);
        EXPECT_EQ(host::sentCommands(), (Sent{{"reportAdShow", "ad-1"}}));
        // A line that contains both words is counted once, since the condition adds 0 or 1. Each
        // failure must leave exactly one such line, so it is neither silent nor repeated by
        // retries.
        int lines = 0;
        for (const auto& l : log::recent())
            lines += l.find("warn") != std::string::npos || l.find("picture") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    image::Picture p;
    std::string why;
    EXPECT_FALSE(image::decode(png(4, 4, 100000, 100000), p, why));
    EXPECT_TRUE(p.empty());
    // A claim within the decoder's own bounds meets ours before any pixel is decoded.
    EXPECT_FALSE(image::decode(png(4, 4, 5000, 3000), p, why));
    // Checking the message shows which limit refused the picture: it names the claimed size, so
    // the refusal came from that check and not from the missing pixel data.
    EXPECT_NE(why.find("5000 x 3000 pixels is too large"), std::string::npos) << why;
    EXPECT_TRUE(image::decode(good, p, why));
    // Four bytes per pixel, so 16 x 16 pixels give 1024 bytes.
    EXPECT_EQ(p.rgba.size(), 16u * 16 * 4);
}

// A picture at the largest size the caps take (2048 x 2048 from a few KB) is decoded off the
// frame: the frame that receives the download does not decode it, later frames go on while the
// worker does, and the pixels then land whole.
TEST_F(NativeAds, ALargePictureIsDecodedOffTheFrameAndLandsWhole) {
    // These 16 MB are one repeated value, so they compress to a small file that passes the
    // download cap. The png helper above stores its rows uncompressed and would produce more than
    // 16 MB.
    std::vector<unsigned char> px(std::size_t(2048) * 2048 * 4, 0x80);
    std::string large;
    ASSERT_TRUE(stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            // The writer may hand over its output in several pieces, so they are appended.
            static_cast<std::string*>(out)->append(static_cast<char*>(data), std::size_t(size));
        },
        &large, 2048, 2048, 4, px.data(), 2048 * 4));
    ASSERT_LT(large.size(), NativeAdView::kPictureBytes);
    LoopbackServer server({{"/large.png", ok(large, "image/png")}});
    ADCanvasInfo& v = *views.large;
    answer("callNaviteData",
           record("\"creativeType\":3,\"imgUrlList\":[\"" + server.url("/large.png") + "\"]"));
    // This waits for the download alone. Using settle would also wait for the decoding and hide
    // the moment the next check is about.
    for (int i = 0; i < 2000 && http::pending() > 0; ++i) {
        frame();
        if (http::pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(http::pending(), 0);
    // The sequence takes the download up within a frame or two; decoding 16 MB of pixels takes
    // the worker tens of milliseconds, far longer than these frames.
    for (int i = 0; i < 3; ++i) frame();
    // These frames ran without a pause, so a texture found here would mean that a frame had waited
    // for the decoding.
    EXPECT_EQ(v.AdImage->texture, nullptr) << "decoded inside a frame";
    settle();
    ASSERT_NE(v.AdImage->texture, nullptr);
    EXPECT_EQ(v.AdImage->texture->width(), 2048);
    EXPECT_EQ(v.AdImage->texture->height(), 2048);
}

TEST_F(NativeAds, APictureOfAnOlderAdvertNeverLandsOnANewerOne) {
    LoopbackServer server({{"/old.png", ok(png(5, 5), "image/png")}});
    ADCanvasInfo& v = *views.large;
    answer("callNaviteData",
           record("\"creativeType\":3,\"imgUrlList\":[\"" + server.url("/old.png") + "\"]"));
    answer("callNaviteData", record("\"creativeType\":5"));  // before the picture arrived
    // The old download must get its chance to finish first. Without this wait the image would be
    // empty simply because nothing had arrived yet, and the check would prove nothing. The served
    // picture is valid, so it could have landed.
    settle();
    EXPECT_EQ(v.AdImage->texture, nullptr);
}

TEST_F(NativeAds, TheStandInHandsOutItsAdvertAgainOnlyOnceItWasClosed) {
    // The --native-ad advert: every menu asks for an advert, but one on screen stays as it is.
    host::setNativeAdvert(record("\"creativeType\":5"));
    // The search text also occurs in icon_reportAdShow, so the reports of both views are
    // collected, in the order sent. Other commands, such as the request itself, are left out.
    auto shows = [] {
        std::vector<std::string> out;
        for (const auto& c : host::sentCommands())
            if (c.method.find("reportAdShow") != std::string::npos) out.push_back(c.method);
        return out;
    };
    // The first request fills the large view and the icon view. The second finds both on screen,
    // so it adds no report.
    AdShow::AdCom();
    frame();
    AdShow::AdCom();
    frame();
    EXPECT_TRUE(shown(views.large->NativeAd));
    EXPECT_EQ(shows(), (std::vector<std::string>{"reportAdShow", "icon_reportAdShow"}));
    // Only the large advert is closed, so the next request brings back that one alone, and the
    // icon, still visible, is not reported again.
    views.large->onNativeClose();
    AdShow::AdCom();
    frame();
    EXPECT_TRUE(shown(views.large->NativeAd));
    EXPECT_EQ(shows(),
              (std::vector<std::string>{"reportAdShow", "icon_reportAdShow", "reportAdShow"}));
}
