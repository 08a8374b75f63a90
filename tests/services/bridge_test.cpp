#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/host.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "services/AdShow.h"
#include "services/ClientIdeMessage.h"
#include "services/ClientIdeSystem.h"
#include "services/JADMask.h"
#include "services/LanguageManager.h"

using namespace ls;
using Sent = std::vector<host::SentCommand>;

namespace {

// A world with the run's receiver in it, and a clean stand-in SDK.
class Bridge : public ::testing::Test {
protected:
    // The order matters: host and class state are wiped before the receiver is created, because
    // the receiver registers itself in static state. The last clearSent drops whatever its
    // creation sent, so a test counts just its own commands.
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        host::reset();
        resetClassState();
        receiver = world.create("ClientIdeMessage");
        receiver->addComponent<ClientIdeMessage>();
        host::clearSent();
    }
    // The language is static and one case below switches it to Chinese. Restoring it here works
    // even when a test stops early on a failed assertion.
    void TearDown() override { LanguageManager::mLanguage = Language::English; }
    // One frame of the app: the SDK's answers arrive at its end.
    void frame() {
        // Stepping comes before pumping, so an answer queued before or during the step is
        // delivered within the same frame.
        world.step(1.0f / 60);
        host::pump();
    }
    World world;
    GameObject* receiver = nullptr;
};

}  // namespace

TEST_F(Bridge, RewardedVideoAnswersOnALaterFrame) {
    struct Case {
        host::VideoPolicy policy;
        bool expected;
    };
    for (Case c : {Case{host::VideoPolicy::Grant, true}, Case{host::VideoPolicy::Refuse, false}}) {
        host::setVideoPolicy(c.policy);
        host::clearSent();
        std::vector<bool> answers;
        // The third argument picks the command's name: true sends TestADShowVideo, while false, as
        // in the next test, sends plain ADShowVideo.
        ClientIdeSystem::Control("ADShowVideo", "unlockcar", true,
                                 [&](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(host::sentCommands(), (Sent{{"TestADShowVideo", "unlockcar"}}));
        EXPECT_TRUE(answers.empty()) << "answered inside the call";
        frame();
        // Comparing whole vectors checks the number of answers along with the value, so a double
        // call would fail here too.
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        // The callback was used up: a stray second answer reaches nobody.
        host::queueAnswer(c.expected ? "callMsg" : "callFail", "again");
        frame();
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(Bridge, NewerRewardCallbackReplacesOlder) {
    int older = 0, newerTrue = 0;
    // There is a single slot for the reward callback, so the second request overwrites the first
    // one's. Since ok adds 0 or 1, newerTrue ends at 1 only if the newer callback was granted
    // exactly once.
    ClientIdeSystem::Control("ADShowVideo", "GoCityLevel", false, [&](bool) { ++older; });
    ClientIdeSystem::Control("ADShowVideo", "GoDemolishonLevel", false,
                             [&](bool ok) { newerTrue += ok; });
    frame();  // two grants answered: the first reaches the newer callback, the second nobody
    EXPECT_EQ(older, 0);
    EXPECT_EQ(newerTrue, 1);
    EXPECT_EQ(host::sentCommands(),
              (Sent{{"ADShowVideo", "GoCityLevel"}, {"ADShowVideo", "GoDemolishonLevel"}}));
}

TEST_F(Bridge, InteractiveVideoWaitsForThePresenter) {
    host::setVideoPolicy(host::VideoPolicy::Interactive);
    std::function<void(bool)> finish;
    // Under the interactive policy the outcome is left to the presenter. Keeping its done function
    // in finish lets the test hold the video open for a frame and end it later.
    host::setVideoPresenter([&](std::function<void(bool)> done) { finish = std::move(done); });
    std::vector<bool> answers;
    AdShow::AdVideo(AdShow::kVideoUnlockCar, [&](bool ok) { answers.push_back(ok); });
    frame();
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(finish);
    finish(false);
    finish(true);  // a presenter answering twice counts once
    frame();
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(Bridge, ChannelInformationGoesToEachWaitingCallbackOnceOldestFirst) {
    EXPECT_EQ(ClientIdeMessage::channelObj().channelName, Channel::Null);
    EXPECT_EQ(ClientIdeMessage::channelObj().platform, Platform::Null);
    std::vector<std::string> order;
    AdShow::AdChannelInfo([&](const ChannelObj& c) {
        order.push_back(std::string("a:") + platformName(c.platform));
    });
    AdShow::AdChannelInfo([&](const ChannelObj& c) {
        order.push_back(std::string("b:") + (c.showExit ? "exit" : "-"));
    });
    frame();  // the stand-in answers both requests; the first answer serves both callbacks
    // Both callbacks are used up by the first answer, so the second finds none waiting. Were they
    // kept, order would hold four entries.
    EXPECT_EQ(order, (std::vector<std::string>{"a:Pc", "b:exit"}));
    EXPECT_EQ(host::sentCommands(), (Sent{{"onChannelInfo", ""}, {"onChannelInfo", ""}}));
}

TEST_F(Bridge, BadChannelAnswersKeepThePreviousValues) {
    auto* msg = receiver->getComponent<ClientIdeMessage>();
    msg->callChannel(
        R"({"channelName":"huawei","platform":"Android","mail":"a@b.c","showMail":true,"showExit":true})");
    // This has to be a copy: channelObj hands out the shared values, which the cases below try to
    // change.
    const ChannelObj good = ClientIdeMessage::channelObj();
    ASSERT_EQ(good.channelName, Channel::huawei);
    ASSERT_TRUE(good.showMail);

    const std::string huge = R"({"mail":")" + std::string(70 * 1024, 'x') + R"("})";
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    // Several cases pair a bad field with a valid one. In "mail as number" showExit is false while
    // the kept value is true, so applying the good half of a refused answer would be caught. Empty
    // text also keeps the values, but is the one case that logs nothing.
    const struct {
        const char* what;
        std::string text;
        bool logged;
    } cases[] = {
        {"empty", "", false},
        {"broken", R"({"channelName":"huawei",)", true},
        {"not an object", "[1,2,3]", true},
        {"deep nesting", deep, true},
        {"bool as text", R"({"showExit":"false"})", true},
        {"mail as number", R"({"mail":5,"showExit":false})", true},
        {"unknown channel", R"({"channelName":"nosuch","showExit":false})", true},
        {"channel by number", R"({"channelName":3})", true},
        {"too long", huge, true},
    };
    for (const auto& c : cases) {
        log::clear();
        int calls = 0;
        ChannelObj seen;
        // A callback is used up by one answer, so each case registers its own. It is called even
        // when the answer is refused, so a caller waiting for channel information is not left
        // hanging.
        ClientIdeMessage::ActionChannel.push_back([&](const ChannelObj& o) { ++calls, seen = o; });
        msg->callChannel(c.text);
        const ChannelObj& now = ClientIdeMessage::channelObj();
        EXPECT_EQ(now.channelName, good.channelName) << c.what;
        EXPECT_EQ(now.platform, good.platform) << c.what;
        EXPECT_EQ(now.mail, good.mail) << c.what;
        EXPECT_EQ(now.showExit, good.showExit) << c.what;
        EXPECT_EQ(log::contains("keeping the previous values"), c.logged) << c.what;
        // Waiting callers still hear back, with the values kept.
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(seen.mail, good.mail) << c.what;
    }

    // A partial answer changes only what it names.
    msg->callChannel(R"({"showAdIcon":true})");
    EXPECT_TRUE(ClientIdeMessage::channelObj().showAdIcon);
    EXPECT_EQ(ClientIdeMessage::channelObj().mail, "a@b.c");
}

TEST_F(Bridge, AdShowCommands) {
    // op is a plain function pointer, so the lambdas in the table must not capture anything. The
    // expected list is compared whole, including order: AdPause has to send the native advert
    // before the interstitial.
    const struct {
        void (*op)();
        Sent sent;
    } cases[] = {
        {AdShow::AdCom, {{"ADShowNative", "101"}}},
        {AdShow::AdPause, {{"ADShowNative", "101"}, {"TestADInterstitial", ""}}},
        {AdShow::AdLoad, {{"ADShowNative", "102"}}},
        {AdShow::AdLoadEnd, {{"ADShowNative", "144"}}},
        {AdShow::AdWin, {{"TestADShowNative", "103"}}},
        {AdShow::AdLevelChoose, {{"ADShowNative", "105"}}},
        {AdShow::AdHome, {{"ADShowNative", "106"}}},
        {AdShow::AdLogout, {{"onLogout", ""}}},
        {AdShow::AdMore, {{"ADShowMoreExciting", ""}}},
        {AdShow::AdYscl, {{"YinSiZhengCe", ""}}},
        {AdShow::AdIcon, {{"showIconNavtive", "0_500"}}},
        {AdShow::AdQuit, {{"ADShowQuit", ""}}},
        {[] { AdShow::AdVideo(AdShow::kVideoDemolition, [](bool) {}); },
         {{"TestADShowVideo", "GoDemolishonLevel"}}},
        {[] { AdShow::AdAlert("看完视频", "Watch the whole video"); },
         {{"ADShowAlert", "Watch the whole video"}}},
        {[] {
             // The language stays Chinese for whatever runs after this, so the case belongs at the
             // end of the table, behind the English alert.
             LanguageManager::mLanguage = Language::Chinese;
             AdShow::AdAlert("看完视频", "Watch the whole video");
         },
         {{"ADShowAlert", "看完视频"}}},
    };
    for (const auto& c : cases) {
        host::clearSent();
        c.op();
        EXPECT_EQ(host::sentCommands(), c.sent)
            << c.sent.front().method << " " << c.sent.front().param;
    }
    EXPECT_EQ(host::lastToast(), "看完视频");
}

TEST_F(Bridge, SecondReceiverRemovesItselfAndTheFirstSurvivesLoads) {
    world.registerScene("Other", 1, [](World& w) {
        w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
    });
    // The load brings in a second receiver while the first one lives on. The newcomer has to go
    // without sending onReady, or the SDK would be told twice.
    world.loadSceneNow("Other");
    frame();
    EXPECT_EQ(world.findObjectsOfType<ClientIdeMessage>(true).size(), 1u);
    EXPECT_EQ(ClientIdeMessage::Instance.get(), receiver->getComponent<ClientIdeMessage>());
    EXPECT_TRUE(host::sentCommands().empty()) << "the removed copy said onReady";

    // A granted video proves that the surviving receiver still passes answers on, beyond merely
    // being present.
    bool granted = false;
    AdShow::AdVideo(AdShow::kVideoCity, [&](bool ok) { granted = ok; });
    frame();
    EXPECT_TRUE(granted);
}

TEST_F(Bridge, AnswersWithoutAReceiverAreDroppedAndLogged) {
    world.destroy(receiver);
    // A frame passes between the removal and the request, so the answer meets a world whose
    // receiver is already gone.
    frame();
    bool called = false;
    AdShow::AdVideo(AdShow::kVideoCity, [&](bool) { called = true; });
    frame();
    EXPECT_FALSE(called);
    EXPECT_TRUE(log::contains("no receiver"));
}

TEST_F(Bridge, MaskStaysHiddenWhateverTheValue) {
    GameObject* view = world.create("mask view");
    auto* mask = world.create("JADMask")->addComponent<JADMask>();
    mask->View = view;
    frame();
    EXPECT_FALSE(view->activeSelf());
    // Showing the view again by hand makes the second check meaningful: it is the answer that
    // hides it, even though its value is "true".
    view->setActive(true);
    host::queueAnswer("abMask", "true");
    frame();
    EXPECT_FALSE(view->activeSelf());
    EXPECT_EQ(JADMask::lastValue, "true");
}

// The app's start-up sets the --sdk policy and has the frame loop deliver the answers.
TEST(BridgeInTheApp, StartUpWiresThePolicyAndTheFrameLoop) {
    log::setQuiet(true);
    host::reset();
    World world;
    app::Config cfg;
    cfg.headless = true;
    cfg.options["sdk"] = "refuse";
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/lanesplit-bridge-XXXXXX";  // never the player's own saved game
    ASSERT_NE(mkdtemp(dir), nullptr);
    cfg.dataDir = dir;
    app::prepare(cfg, world);
    EXPECT_EQ(host::videoPolicy(), host::VideoPolicy::Refuse);
    world.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
    std::vector<bool> answers;
    AdShow::AdVideo(AdShow::kVideoUnlockCar, [&](bool ok) { answers.push_back(ok); });
    world.step(1.0f / 60);  // no host::pump() here: the frame delivers
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The refuse policy set by the start-up is global, so it is cleared before other tests run.
    host::reset();
}

TEST_F(Bridge, EveryAnswerSharesOneSizeCapAndJsonANestingCap) {
    std::vector<std::vector<std::string>> got;
    auto wait = [&] {
        ClientIdeMessage::ActionAb = [&](const std::vector<std::string>& p) { got.push_back(p); };
    };
    struct Case {
        std::string name, text;
        bool taken;
    };
    // The second case is over the size cap by just the four characters of brackets and quotes
    // around its text. The third is only 2000 characters long, so its depth alone must refuse it.
    // The fourth shows that nesting is counted outside of strings: its 100 brackets are text.
    const std::vector<Case> cases = {
        {"20 MB of nested brackets", std::string(20 << 20, '['), false},
        {"a long list of texts", "[\"" + std::string(kMaxChannelAnswer, 'a') + "\"]", false},
        {"deep nesting within the size", std::string(1000, '[') + std::string(1000, ']'), false},
        {"brackets inside a text count for nothing", "[\"" + std::string(100, '[') + "\"]", true},
        {"a plain list", R"(["a.pack","b.pack"])", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        // The callback is set anew for each case, so a result never depends on whether the
        // previous answer used it up.
        wait();
        log::clear();
        host::queueAnswer("callAbPath", c.text);
        frame();
        EXPECT_EQ(got.size(), c.taken ? 1u : 0u);
        // A refused answer leaves exactly one line in the log and an accepted one leaves none, so
        // hostile input cannot flood it.
        EXPECT_EQ(log::recent().size(), c.taken ? 0u : 1u);
    }
    // The cap holds for every answer, not only JSON ones.
    log::clear();
    host::queueAnswer("callYSVal", std::string(kMaxChannelAnswer + 1, 'p'));
    frame();
    EXPECT_TRUE(log::contains("too long"));
    // The callback captures the local vector got by reference. Left in the static slot, it would
    // point at a dead variable once this test returns.
    ClientIdeMessage::ActionAb = nullptr;
}
