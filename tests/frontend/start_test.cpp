#include <gtest/gtest.h>

#include "frontend/JPrivacyPolicy.h"
#include "frontend/StartPanel.h"
#include "frontend/firstDialog.h"
#include "frontend/oneMscript.h"
#include "platform/app.h"
#include "platform/audio.h"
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

// The intro: racer at 1 s, explosion at 3 s, puff and the thinning sky at 4.5 s, music at
// 4.95 s; the pitch slide reaches 0.85 fifteen frames after the racer, however long the frames.
TEST(Intro, EventsComeInOrderAndThePitchSlidesInFifteenFrames) {
    log::setQuiet(true);
    for (float dt : {1.0f / 60, 1.0f / 20}) {
        SCOPED_TRACE(dt);
        World w;
        oneMscript* script = nullptr;
        AudioSource* hum = nullptr;
        w.registerScene("Intro", 0, [&](World& wd) {
            GameObject* o = wd.create("oneMscript");
            script = o->addComponent<oneMscript>();
            Ref<GameObject>* parts[] = {&script->scigacz, &script->exlpos, &script->PUFF,
                                        &script->musicobject};
            for (Ref<GameObject>* p : parts) {
                GameObject* part = wd.create("part");
                part->setActive(false);
                *p = part;
            }
            GameObject* e = wd.create("engine");
            hum = e->addComponent<AudioSource>();
            e->addComponent<onemilPitchScript>()->auds = hum;
        });
        w.loadSceneNow("Intro");
        const Ref<GameObject> order[] = {script->scigacz, script->exlpos, script->PUFF,
                                         script->musicobject};
        float shownAt[4] = {-1, -1, -1, -1};
        int slidingFrames = 0;
        float lastPitch = hum->pitch();
        for (int i = 0; i < int(10 / dt); ++i) {
            w.step(dt);
            float now = w.time().time;
            for (int k = 0; k < 4; ++k)
                if (shownAt[k] < 0 && order[k]->activeSelf()) shownAt[k] = now;
            if (hum->pitch() < lastPitch - 1e-4f) {  // a step, not a float remainder
                ++slidingFrames;
                EXPECT_GE(now, 1.0f - 1e-4f) << "slides only once the racer shows";
            }
            lastPitch = hum->pitch();
        }
        const float expected[] = {1.0f, 3.0f, 4.5f, 4.95f};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(shownAt[k], expected[k], dt + 1e-4f) << k;
        EXPECT_LT(shownAt[2], shownAt[3]);
        EXPECT_NEAR(script->atmos, 0.53f, 1e-5f);  // thinned over 4 s, then it stays
        EXPECT_EQ(slidingFrames, 15);
        EXPECT_NEAR(hum->pitch(), 0.85f, 1e-5f);
    }
}

// First-ride help: which dialog a ride shows for 2 s, and when it is marked as seen.
TEST(FirstRideHelp, ShowsOnceForRaceAndCityAndNeverForDemolition) {
    log::setQuiet(true);
    struct Case {
        const char* name;
        const char* mode;
        const char* seen;       // already marked before the ride, or nullptr
        bool dialogs;           // the scene has its dialog objects
        const char* shows;      // "race", "city" or ""
        const char* marksSeen;  // the key written by this ride, or nullptr
    };
    const Case cases[] = {
        {"first Race", keys::Race_Gameplay, nullptr, true, "race", keys::RaceDialogOK},
        {"second Race", keys::Race_Gameplay, keys::RaceDialogOK, true, "", nullptr},
        {"first city ride", keys::City_Gameplay, nullptr, true, "city", keys::CityDialogOK},
        {"Race after the city help", keys::Race_Gameplay, keys::CityDialogOK, true, "race",
         keys::RaceDialogOK},
        {"Demolition", keys::Demolishion_Gameplay, nullptr, true, "", nullptr},
        {"no dialog objects", keys::Race_Gameplay, nullptr, false, "", keys::RaceDialogOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        keys::chooseMode(c.mode);
        if (c.seen) keys::setFlag(c.seen);
        World w;
        GameObject *race = nullptr, *city = nullptr;
        w.registerScene("Desert", 1, [&](World& wd) {
            auto* help = wd.create("firstDialog")->addComponent<firstDialog>();
            if (!c.dialogs) return;
            race = wd.create("race dialog");
            city = wd.create("city dialog");
            race->setActive(false);
            city->setActive(false);
            help->raceDialog = race;
            help->cityDialog = city;
        });
        w.registerScene("Garage", 3, [](World& wd) { wd.create("garage"); });
        w.loadSceneNow("Desert");
        w.step(1.0f / 60);
        std::string shown = race && race->activeSelf()   ? "race"
                            : city && city->activeSelf() ? "city"
                                                         : "";
        EXPECT_EQ(shown, c.shows);
        const char* other =
            c.marksSeen == keys::RaceDialogOK ? keys::CityDialogOK : keys::RaceDialogOK;
        if (c.dialogs && c.marksSeen) {
            EXPECT_FALSE(SettingsStore::hasKey(c.marksSeen)) << "marked before the 2 s";
            for (int i = 0; i < 125; ++i) w.step(1.0f / 60);
            EXPECT_FALSE(race->activeSelf() || city->activeSelf());
        }
        if (c.marksSeen) {
            EXPECT_TRUE(SettingsStore::hasKey(c.marksSeen));
            if (!c.seen) {
                EXPECT_FALSE(SettingsStore::hasKey(other));
            }
        } else {
            EXPECT_EQ(SettingsStore::hasKey(keys::RaceDialogOK), c.seen == keys::RaceDialogOK);
            EXPECT_EQ(SettingsStore::hasKey(keys::CityDialogOK), c.seen == keys::CityDialogOK);
        }
    }
    // Leaving during the 2 s leaves the help unmarked, so it shows again next time.
    SettingsStore::deleteAll();
    keys::chooseMode(keys::Race_Gameplay);
    World w;
    w.registerScene("Desert", 1, [](World& wd) {
        auto* help = wd.create("firstDialog")->addComponent<firstDialog>();
        help->raceDialog = wd.create("race dialog");
    });
    w.registerScene("Garage", 3, [](World& wd) { wd.create("garage"); });
    w.loadSceneNow("Desert");
    for (int i = 0; i < 60; ++i) w.step(1.0f / 60);
    w.loadSceneNow("Garage");
    for (int i = 0; i < 120; ++i) w.step(1.0f / 60);
    EXPECT_FALSE(SettingsStore::hasKey(keys::RaceDialogOK));
}
