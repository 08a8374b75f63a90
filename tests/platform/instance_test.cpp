// Class-wide Instance handles, and the reset of every game folder's class-wide state.
#include "platform/instance.h"

#include <gtest/gtest.h>

#include "bike/BikeControl.h"
#include "frontend/animBikerMenu.h"
#include "frontend/garage.h"
#include "frontend/offCanvasGif.h"
#include "frontend/oneMscript.h"
#include "frontend/returnButton.h"
#include "frontend/skinsController.h"
#include "platform/scene.h"
#include "ride/Manager.h"
#include "ride/mapManager.h"
#include "ride/smartBannerSeparator.h"
#include "services/ADCanvasIconInfo.h"
#include "services/ADCanvasInfo.h"
#include "services/ClientIdeMessage.h"
#include "services/GPautentication.h"
#include "services/JADMask.h"
#include "services/LanguageManager.h"
#include "services/serverConnector.h"
#include "traffic/CarSpawner.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/instantFinder.h"
#include "world/moveroad.h"
#include "world/playerPosition.h"

using namespace ls;

namespace {

// Publishes itself as the game's behaviours do; `forgetful` ones never withdraw.
struct Published : Behaviour {
    static inline InstanceSlot<Published> Instance;
    bool forgetful = false;
    void Awake() override { Instance.set(this); }
    void OnDestroy() override {
        if (!forgetful) Instance.clear(this);
    }
};

Published* spawn(World& w, bool forgetful = false) {
    GameObject* o = w.create("published");
    o->setActive(false);  // Awake waits until the flag is set
    auto* p = o->addComponent<Published>();
    p->forgetful = forgetful;
    o->setActive(true);
    return p;
}

}  // namespace

TEST(InstanceSlot, NewestPublishesAndAnOlderOneLeavingDoesNotWithdrawIt) {
    World w;
    Published* first = spawn(w);
    EXPECT_EQ(Published::Instance, first);
    Published* second = spawn(w);  // a second scene's copy, say, before the first goes
    EXPECT_EQ(Published::Instance.get(), second);
    w.destroy(&first->gameObject());
    w.step(1.0f / 60);
    EXPECT_EQ(Published::Instance.get(), second);
    Ref<Published> held = Published::Instance;  // callers may keep a handle of their own
    w.destroy(&second->gameObject());
    w.step(1.0f / 60);
    EXPECT_FALSE(Published::Instance);
    EXPECT_EQ(Published::Instance, nullptr);
    EXPECT_FALSE(held);
}

TEST(InstanceSlot, ReadsNullOnceItsObjectIsGoneEvenIfNeverCleared) {
    World w;
    Published* p = spawn(w, /*forgetful=*/true);
    ASSERT_TRUE(Published::Instance);
    w.destroy(&p->gameObject());
    w.step(1.0f / 60);
    EXPECT_FALSE(Published::Instance);
    EXPECT_EQ(Published::Instance.get(), nullptr);
    // Also when its object goes with a scene load, the usual way a ride's objects leave.
    w.registerScene("Next", 0, [](World& wd) { wd.create("empty"); });
    spawn(w, true);
    ASSERT_TRUE(Published::Instance);
    w.loadSceneNow("Next");
    EXPECT_FALSE(Published::Instance);
}

// Every class-wide field of the game folders, moved off its start value, is back on it once
// the run's world has ended; a new run starts from there. A field left out of its folder's
// reset, or a folder whose reset is never registered, fails here.
TEST(ClassState, TheEndOfARunResetsEveryGameFolder) {
    {
        World w;
        GameObject* o = w.create("holder");
        o->setActive(false);  // no Awake: nothing of a scene runs, the slots are set by hand
        Manager::Instance.set(o->addComponent<Manager>());
        mapManager::Instance.set(o->addComponent<mapManager>());
        smartBannerSeparator::Instance.set(o->addComponent<smartBannerSeparator>());
        BikeControl::Instance.set(o->addComponent<BikeControl>());
        CarSpawner::Instance.set(o->addComponent<CarSpawner>());
        EnvironmentSpawner::Instance.set(o->addComponent<EnvironmentSpawner>());
        instantFinder::Instance.set(o->addComponent<instantFinder>());
        moveroad::Instance.set(o->addComponent<moveroad>());
        playerPosition::Instance.set(o->addComponent<playerPosition>());
        offCanvasGif::Instance.set(o->addComponent<offCanvasGif>());
        returnButton::Instance.set(o->addComponent<returnButton>());
        animBikerMenu::Instance.set(o->addComponent<animBikerMenu>());
        garage::Instance.set(o->addComponent<garage>());
        oneMscript::Instance.set(o->addComponent<oneMscript>());
        skinsController::Instance.set(o->addComponent<skinsController>());
        ADCanvasInfo::Instance.set(o->addComponent<ADCanvasInfo>());
        ADCanvasIconInfo::Instance.set(o->addComponent<ADCanvasIconInfo>());
        serverConnector::Instance.set(o->addComponent<serverConnector>());
        ClientIdeMessage::Instance.set(o->addComponent<ClientIdeMessage>());
        GPautentication::Instance.set(o->addComponent<GPautentication>());
        JADMask::Instance.set(o->addComponent<JADMask>());

        Manager::distance = 3;
        Manager::scorePoints = 4;
        Manager::scoreDemolishionPoints = 5;
        Manager::count = true;
        Manager::gameOver = true;
        Manager::bestDistanceLabel = o;
        Manager::bestDistanceLabelDem = o;
        Manager::run.rides = 2;
        Manager::run.milestones = {1};
        garage::startPanel = o;
        garage::startPanelContent = o;
        ScrollTexture::scrollSpeed = 1;
        ScrollTexture::stopScrollCrash = true;
        ScrollTexture::bikeSpeedScroll = 2;
        ScrollTexture::bikeSpeedScrollScore = 3;
        WorldFigures::wrecks = 7;
        WorldFigures::live_objects_max = 9;
        ClientIdeMessage::ActionVideo = [](bool) {};
        ClientIdeMessage::ActionChannel.push_back([](const ChannelObj&) {});
        ClientIdeMessage::ActionString = [](const std::string&) {};
        ClientIdeMessage::ActionAb = [](const std::vector<std::string>&) {};
        JADMask::lastValue = "1";
        LanguageManager::mLanguage = Language::Chinese;
        LanguageManager::isLoad = true;
    }
    // A slot reads null once its object is gone in any case: what the reset does is let go.
    auto held = [](const auto& slot) { return bool(slot.ref().lifeBlock()); };
    EXPECT_FALSE(held(Manager::Instance) || held(mapManager::Instance) ||
                 held(smartBannerSeparator::Instance));
    EXPECT_FALSE(held(BikeControl::Instance) || held(CarSpawner::Instance));
    EXPECT_FALSE(held(EnvironmentSpawner::Instance) || held(instantFinder::Instance) ||
                 held(moveroad::Instance) || held(playerPosition::Instance));
    EXPECT_FALSE(held(offCanvasGif::Instance) || held(returnButton::Instance) ||
                 held(animBikerMenu::Instance) || held(garage::Instance) ||
                 held(oneMscript::Instance) || held(skinsController::Instance));
    EXPECT_FALSE(held(ClientIdeMessage::Instance) || held(GPautentication::Instance) ||
                 held(JADMask::Instance) || held(ADCanvasInfo::Instance) ||
                 held(ADCanvasIconInfo::Instance) || held(serverConnector::Instance));
    EXPECT_FALSE(garage::startPanel.lifeBlock() || garage::startPanelContent.lifeBlock());

    EXPECT_EQ(Manager::distance, 0);
    EXPECT_EQ(Manager::scorePoints, 0);
    EXPECT_EQ(Manager::scoreDemolishionPoints, 0);
    EXPECT_FALSE(Manager::count);
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_FALSE(Manager::bestDistanceLabel.lifeBlock());
    EXPECT_FALSE(Manager::bestDistanceLabelDem.lifeBlock());
    EXPECT_EQ(Manager::run.rides, 0);
    EXPECT_TRUE(Manager::run.milestones.empty());
    EXPECT_EQ(ScrollTexture::scrollSpeed, 0);
    EXPECT_FALSE(ScrollTexture::stopScrollCrash);
    EXPECT_EQ(ScrollTexture::bikeSpeedScroll, 0);
    EXPECT_EQ(ScrollTexture::bikeSpeedScrollScore, 0);
    EXPECT_EQ(WorldFigures::wrecks, 0);
    EXPECT_EQ(WorldFigures::live_objects_max, 0);
    EXPECT_FALSE(ClientIdeMessage::ActionVideo);
    EXPECT_TRUE(ClientIdeMessage::ActionChannel.empty());
    EXPECT_FALSE(ClientIdeMessage::ActionString);
    EXPECT_FALSE(ClientIdeMessage::ActionAb);
    EXPECT_EQ(JADMask::lastValue, "");
    EXPECT_EQ(LanguageManager::mLanguage, Language::English);
    EXPECT_FALSE(LanguageManager::isLoad);
}

// Class-wide values are the game's memory across scene loads within a run (the ride's scores
// until restart() or garage(), the display language): a load must not reset them, and a world
// ending inside another run's lifetime must not either.
TEST(ClassState, SceneLoadsAndANestedWorldKeepIt) {
    World outer;
    outer.registerScene("Desert", 1, [](World& wd) { wd.create("road"); });
    outer.loadSceneNow("Desert");
    Manager::scorePoints = 42;
    LanguageManager::mLanguage = Language::Chinese;
    outer.loadSceneNow("Desert");
    EXPECT_EQ(Manager::scorePoints, 42);
    { World inner; }
    EXPECT_EQ(Manager::scorePoints, 42);
    EXPECT_EQ(LanguageManager::mLanguage, Language::Chinese);
}
