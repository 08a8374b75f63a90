#include <gtest/gtest.h>

#include "frontend/StartPanel.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/time.h"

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
