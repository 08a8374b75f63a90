#include <gtest/gtest.h>

#include "frontend/JPrivacyPolicy.h"
#include "frontend/StartPanel.h"
#include "platform/app.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "ride/Keys.h"
#include "services/ClientIdeMessage.h"

using namespace ls;

// The splash counts real time: a paused clock does not hold it, and it opens "Garage" by name.
TEST(StartPanel, OpensTheGarageAfterThreeRealSecondsWhateverTheTimeScale) {
    log::setQuiet(true);
    host::clearSent();
    World w;
    w.registerScene("Start", 0,
                    [](World& wd) { wd.create("StartPanel")->addComponent<StartPanel>(); });
    w.registerScene("Garage", 3, [](World& wd) { wd.create("garage"); });
    w.loadSceneNow("Start");
    Time::setTimeScale(0);
    for (int i = 0; i < 170; ++i) w.step(1.0f / 60);  // 2.83 s of real time
    EXPECT_EQ(w.activeScene().name, "Start");
    for (int i = 0; i < 12; ++i) w.step(1.0f / 60);
    EXPECT_EQ(w.activeScene().name, "Garage");
    std::vector<std::string> ads;
    for (auto& c : host::sentCommands())
        if (c.method == "ADShowNative") ads.push_back(c.param);
    EXPECT_EQ(ads, (std::vector<std::string>{"102", "144"}));  // the load's start and end
    Time::setTimeScale(1);
}

// The real "Start": consent on the first launch only; agreeing goes on to the intro, the
// splash and then the garage, never to a ride.
TEST(StartScene, ConsentIsAskedOnceAndLeadsToTheGarage) {
    log::setQuiet(true);
    SettingsStore::openInMemory();
    SettingsStore::deleteAll();
    host::reset();
    World w;
    w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
    app::registerAllScenes(w);
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            w.step(1.0f / 60);
            host::pump();
        }
    };
    w.loadSceneNow("Start");
    step(2);
    GameObject* view = w.findIncludingInactive("privacy view");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeInHierarchy());
    step(60);
    EXPECT_FALSE(w.findIncludingInactive("Intro")->activeSelf());  // waits for the answer
    w.findObjectOfType<JPrivacyPolicy>()->onEnter();
    EXPECT_EQ(SettingsStore::getString(keys::Agree_to_the_privacy_policy), "Agreed");
    EXPECT_FALSE(view->activeSelf());
    EXPECT_TRUE(w.findIncludingInactive("Intro")->activeSelf());
    step(60 * 10);  // intro and splash
    EXPECT_EQ(w.activeScene().name, "Garage");

    w.loadSceneNow("Start");  // the next launch
    step(2);
    EXPECT_FALSE(w.findIncludingInactive("privacy view")->activeInHierarchy());
    EXPECT_TRUE(w.findIncludingInactive("Intro")->activeSelf());
}
