// The SDK's smaller services: the policy text view, the start-up package loader with its
// package format, and the operation events.
#include "content/ui/channel_extras.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/package.h"
#include "services/AdShow.h"
#include "services/ClientIdeMessage.h"
#include "services/LoadFromFileExample.h"
#include "tests/common/loopback_server.h"

using namespace ls;
using Sent = std::vector<host::SentCommand>;
namespace fs = std::filesystem;

namespace {

// Fixture for the policy view, the operation events and the loader. Log, host and package state is
// process-wide and outlives a World, so SetUp clears all three before it builds anything. The
// archive tests at the end use no world and stay outside it.
class Extras : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        host::reset();
        package::reset();
        package::init();
        world.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        extras = content::buildChannelExtras(world);
        // Process id plus test name keeps test processes that run side by side out of each other's
        // files. The directory is removed before it is created, since an aborted run may have left
        // one under the same name.
        dir = fs::temp_directory_path() /
              ("lanesplit_extras_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // One frame lets the new components start. Whatever commands they send meanwhile are
        // dropped, so a test compares nothing but the commands it caused itself.
        frame();
        host::clearSent();
    }
    void TearDown() override { fs::remove_all(dir); }
    // The world steps before the host pumps, so an answer queued before this call has been handed
    // over when it returns, but the components get their next step with it one frame later.
    void frame() {
        world.step(1.0f / 60);
        host::pump();
    }
    // Simulated frames cost almost no real time, so a download would never finish within them. The
    // 5 ms sleep gives the server thread time, up to about 0.3 s for 60 frames, and runs without
    // downloads do not sleep at all.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
            if (http::pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string file(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // A loader in a scene of its own, which opens "After" once every package is in.
    // With `answer` false the stand-in SDK answers the loader's request itself.
    LoadFromFileExample* loader(const std::vector<std::string>& paths, bool answer = true) {
        // Both scenes are registered again on each call, because one test calls this several times
        // in the same world.
        world.registerScene("After", 1, [](World& w) { w.create("after"); });
        world.registerScene("Loader", 0, [this](World& w) {
            GameObject* canvas = ui::createCanvas(w, "c", {1024, 576}, 1);
            auto* l = canvas->addComponent<LoadFromFileExample>();
            // The fields are filled inside the scene's builder, before the component wakes, so its
            // first step already knows the target scene and the progress image.
            l->sceneName = "After";
            l->LodingImage = ui::createElement(*canvas, "bar", {0, 0}, {1, 0}, {0, 0}, {0, 20})
                                 ->addComponent<ui::Image>();
            l->LodingImage->fillAmount = 0;
            // The note starts hidden, so finding it active later means that the loader switched it
            // on.
            l->failureNote = w.create("failure note");
            l->failureNote->setActive(false);
        });
        world.loadSceneNow("Loader");
        auto* l = world.findObjectOfType<LoadFromFileExample>();
        // The answer is a JSON array in text form, such as ["/tmp/one.lspk",""]. It is queued
        // after the scene has loaded and reaches the loader in the next frame's pump.
        nlohmann::json j = paths;
        if (answer) host::queueAnswer("callAbPath", j.dump());
        return l;
    }
    // Declared before `extras` and so destroyed after it: the extras refer to components that live
    // in this world.
    World world;
    content::ChannelExtras extras;
    fs::path dir;
};

std::string pack(std::vector<package::Entry> entries) {
    return package::write(entries);
}

}  // namespace

TEST_F(Extras, PolicyTextFillsTheViewAndMinusOneKeepsThePreviousText) {
    host::setPolicyText("Rides stay on this computer.");
    JPPDetails& v = *extras.policy;
    // Away from the top on purpose: the later check for 1 then proves that showing the view
    // scrolls it back.
    v.scrollView->verticalNormalizedPosition = 0.2f;
    v.show();
    // The request goes out inside show() itself, while the text arrives with the next frame's
    // pump.
    EXPECT_EQ(host::sentCommands(), (Sent{{"YinSiZhengCeVal", ""}}));
    frame();
    EXPECT_EQ(v.contetText->text, "Rides stay on this computer.");
    EXPECT_TRUE(v.View->activeSelf());
    EXPECT_FLOAT_EQ(v.scrollView->verticalNormalizedPosition, 1);
    v.hide();
    EXPECT_FALSE(v.View->activeSelf());
    // The answer "-1" is not put on screen. The view still opens, with the text of the first round
    // in it.
    host::setPolicyText("-1");
    v.show();
    frame();
    EXPECT_EQ(v.contetText->text, "Rides stay on this computer.");
    EXPECT_TRUE(v.View->activeSelf());
    // The policy buttons ask the SDK to show the policy: the desktop's stand-in opens this view.
    v.hide();
    // A text unlike the first one, so that the last round cannot pass on what the view already
    // held.
    host::setPolicyText("The policy, at length.");
    host::clearSent();
    AdShow::AdYscl();
    frame();
    // One frame covers both steps: the button's request opens the view, and the opened view then
    // asks for its text.
    EXPECT_EQ(host::sentCommands(), (Sent{{"YinSiZhengCe", ""}, {"YinSiZhengCeVal", ""}}));
    EXPECT_TRUE(v.View->activeSelf());
    EXPECT_EQ(v.contetText->text, "The policy, at length.");
    EXPECT_EQ(host::lastToast(), "");
}

TEST_F(Extras, ALongPolicyShowsAPageAtATimeWrappedToTheView) {
    std::string policy = "Top line";
    for (int i = 1; i <= 40; ++i)
        policy += "\n\nParagraph " + std::to_string(i) +
                  ": the game keeps its settings on this computer and sends nothing anywhere.";
    host::setPolicyText(policy);
    JPPDetails& v = *extras.policy;
    PolicyScroll& s = *v.scrollView;
    v.show();
    frame();
    // The first frame brings the text in its pump, after the step. The second gives the view a
    // step with the text in place, which fills the page.
    frame();
    ASSERT_GT(s.linesShown(), 3);
    // Unwrapped, the text has 81 lines: 1 for the top line and 2, a blank one and the paragraph,
    // for each of the 40 paragraphs. A higher count can only come from wrapping.
    EXPECT_GT(s.lineCount(), 81) << "long paragraphs wrap";
    auto pageLines = [&] {
        std::vector<std::string> lines;
        std::stringstream in(s.page->text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    };
    ASSERT_EQ(int(pageLines().size()), s.linesShown());
    EXPECT_EQ(pageLines()[0], "Top line");
    // pageLines() returns a copy that lives as long as the loop, so the page's own text can be
    // overwritten to measure one line at a time. With wrapping off, the preferred width is the
    // full width of that line; half a unit is allowed for rounding.
    for (const std::string& l : pageLines()) {
        s.page->text = l;
        s.page->wrap = false;
        EXPECT_LE(s.page->preferredSize().x, s.page->rectTransform()->size().x + 0.5f) << l;
    }
    frame();
    // Far more lines than the text has, so the scroll must stop at the end. Position 1 is the top
    // and 0 the bottom.
    s.scrollLines(1000);
    frame();
    EXPECT_FLOAT_EQ(s.verticalNormalizedPosition, 0);
    EXPECT_NE(s.page->text.find("Paragraph 40"), std::string::npos);
    EXPECT_TRUE(s.page->text.ends_with("anywhere.")) << "the last page ends with the text";
    // A newly shown text starts at its top again.
    v.hide();
    v.show();
    frame();
    frame();
    EXPECT_EQ(pageLines()[0], "Top line");
}

TEST_F(Extras, OperationEventsCopyTheirPreparedContent) {
    JOperateFunction& f = *extras.operations;
    // Five answers are queued and all are handled in one frame. The repeated kind makes a second
    // copy, while "Snow" and the empty text make none, so 2 + 1 = 3 children are left.
    for (const char* type : {"Random props", "Random props", "Lucky bag rain", "Snow", ""})
        host::queueAnswer("callAcceptOperate", type);
    frame();
    int props = 0, bags = 0;
    for (std::size_t i = 0; i < f.transform().childCount(); ++i) {
        GameObject& c = f.transform().child(i)->gameObject();
        EXPECT_TRUE(c.activeSelf());
        props += c.name == "RandomProps(Clone)";
        bags += c.name == "LuckyBagRain(Clone)";
    }
    EXPECT_EQ(props, 2);
    EXPECT_EQ(bags, 1);
    EXPECT_EQ(f.transform().childCount(), 3u);
}

TEST_F(Extras, LoaderRegistersEveryPackageThenOpensItsScene) {
    testing_http::LoopbackServer server(
        {{"/web.lspk", testing_http::ok(pack({{"texts/web.txt", "from the web"}}))}});
    // One local package, one empty path and one web address go through the same list. The three
    // zero bytes would come out as length 0 if contents were ever treated as C strings.
    std::vector<std::string> paths = {
        file("one.lspk",
             pack({{"texts/one.txt", "first"}, {"deep/a/b.bin", std::string(3, '\0')}})),
        "",  // skipped
        server.url("/web.lspk"),
    };
    loader(paths);
    frames(60);
    EXPECT_EQ(world.activeScene().name, "After");
    // Asserted rather than expected, because the next line dereferences the pointer and would
    // crash on a missing entry.
    ASSERT_NE(package::entry("texts/one.txt"), nullptr);
    EXPECT_EQ(*package::entry("texts/one.txt"), "first");
    EXPECT_EQ(package::entry("deep/a/b.bin")->size(), 3u);
    ASSERT_NE(package::entry("texts/web.txt"), nullptr);
    // A package is looked up by the path or address it was listed under, so the web package goes
    // by its full address.
    EXPECT_TRUE(package::loaded(paths[0], 1));
    EXPECT_TRUE(package::loaded(paths[2], 1));
}

TEST_F(Extras, TheStandInAnswersWithThePackagesOfTheCommandLine) {
    const std::string one = file("one.lspk", pack({{"texts/one.txt", "first"}}));
    host::setPackagePaths({one});
    // The empty list goes unused: with `answer` false nothing is queued, and the host replies with
    // the paths set above.
    loader({}, false);
    frames(10);
    EXPECT_TRUE(package::loaded(one, 1));
    EXPECT_EQ(world.activeScene().name, "After");
}

TEST_F(Extras, ProgressFillsByThirdsAndAFailedPackageStopsTheLoader) {
    // Each package starts its own fill towards n / 3; a failure stops the loader there, on its
    // progress image: about 0.35, 0.7 and then 1.
    const std::string good = pack({{"a.txt", "a"}});
    // The header promises 99 bytes and 5 follow, so the archive ends inside its entry.
    const std::string broken = "LSPK1\n99 cut.txt\nshort";
    struct Case {
        int failing;
        float fill;
    };
    // With package 1 broken, package 0 loads, the fill moves on to its second stage and stops
    // there at 0.7. With package 2 broken, two packages carrying the same "a.txt" have loaded
    // before it, so a repeated entry name across packages does not stop the loader.
    for (Case c : {Case{0, 0.35f}, Case{1, 0.7f}, Case{2, 1.0f}}) {
        SCOPED_TRACE(c.failing);
        package::reset();
        package::init();
        // Cleared per round, or the "cut short" line of an earlier round would satisfy the check
        // below. The file names repeat as well, which is why the package registry is reset too.
        log::clear();
        std::vector<std::string> paths;
        for (int i = 0; i < 3; ++i)
            paths.push_back(
                file("p" + std::to_string(i) + ".lspk", i == c.failing ? broken : good));
        auto* l = loader(paths);
        frames(60);
        EXPECT_EQ(world.activeScene().name, "Loader");
        EXPECT_NEAR(l->LodingImage->fillAmount, c.fill, 1e-4);
        EXPECT_TRUE(log::contains("cut short"));
        EXPECT_TRUE(l->failureNote->activeSelf());
        // False in all three rounds: the last package is either the broken one or comes after the
        // point where the loader stopped.
        EXPECT_EQ(package::loaded(paths[2], 1), c.failing > 2);
    }
}

TEST(Packages, ArchivesThatAreNotPlainDataAreRefusedWhole) {
    std::vector<package::Entry> out;
    std::string why;
    // A good archive goes first, so the refusals below cannot come from a parser that refuses
    // everything. It holds a line break inside a content and an entry of no bytes.
    ASSERT_TRUE(package::parse(package::write({{"a/b.txt", "x\ny"}, {"c", ""}}), out, why)) << why;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes, "x\ny");
    // An entry is its size, a space, its name, a line break and then its bytes, with nothing
    // between entries. So "1 a\nx1 a\ny" holds the name "a" twice. The others have a foreign
    // signature, paths that are absolute, climb or are not in plain form, a negative or
    // overflowing size, or data that ends early.
    for (const std::string& bad : {
             std::string("PK\x03\x04 zip"),
             std::string("LSPK1\n3 ../up.txt\nabc"),
             std::string("LSPK1\n3 /etc/passwd\nabc"),
             std::string("LSPK1\n3 a//b\nabc"),
             std::string("LSPK1\n3 a\\b\nabc"),
             std::string("LSPK1\n3 ./a\nabc"),
             std::string("LSPK1\n1 a\nx1 a\ny"),
             std::string("LSPK1\n-1 a\nx"),
             std::string("LSPK1\n99999999999999999999 a\nx"),
             std::string("LSPK1\n5 a\nabc"),
             std::string("LSPK1\n3 a"),
         }) {
        EXPECT_FALSE(package::parse(bad, out, why)) << bad;
    }
    std::vector<package::Entry> many;
    // `<=` makes one entry more than the limit. The writer does not object, so the refusal has to
    // come from the parser.
    for (std::size_t i = 0; i <= package::kMaxEntries; ++i) many.push_back({std::to_string(i), ""});
    EXPECT_FALSE(package::parse(package::write(many), out, why));

    // A bad picture refuses the whole package: nothing of it is registered.
    package::reset();
    package::init();
    fs::path f = fs::temp_directory_path() / ("lanesplit_pkg_" + std::to_string(::getpid()));
    std::ofstream(f, std::ios::binary)
        << package::write({{"ok.txt", "fine"}, {"bad.png", "\x89PNG\r\n\x1a\nnope"}});
    // Both flags start as the opposite of what is expected, so a callback that never ran fails the
    // test.
    bool done = false, ok = true;
    package::load(f.string(), 1, [&](bool k, const std::string&) { done = true, ok = k; });
    // The file can go at once: for a local path the callback has already run when load() returns.
    fs::remove(f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ok);
    // "ok.txt" comes first in the archive. Its absence shows that the pictures are checked before
    // any entry is registered.
    EXPECT_EQ(package::entry("ok.txt"), nullptr);
}
