// A small "Desert": the real ride screen and controller, a bike whose speed the test sets (the
// road scroller's published speed follows it), the back-key handler and the channel receiver.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/BikeControl.h"
#include "content/ui/ride_screen.h"
#include "frontend/returnButton.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "services/ClientIdeMessage.h"
#include "services/LanguageManager.h"
#include "world/ScrollTexture.h"

namespace ridetest {

using namespace ls;

// SetUp only registers the scenes, so a test can still write its keys before load() builds the
// ride. The references below are filled by build() and are null until then.
class Ride : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        log::setQuiet(true);
        // The class state, store, host and input are reached through static calls and outlive a
        // test's World, so they are reset before the scenes are registered.
        resetClassState();
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        host::reset();
        host::clearSent();
        input::reset();
        input::install(w);
        w.create("ClientIdeMessage")->addComponent<ClientIdeMessage>();
        w.registerScene("Desert", 1, [this](World& wd) { build(wd); });
        w.registerScene("Garage", 3, [](World& wd) { wd.create("garage placeholder"); });
    }
    void TearDown() override {
        // These three are global as well. A test that ends while paused would otherwise hand a
        // time scale of 0 to the next one.
        LanguageManager::mLanguage = Language::English;
        AudioListener::setVolume(1);
        Time::setTimeScale(1);
    }

    void build(World& wd) {
        // Each load of "Desert" runs this again and points the members at the new objects, so a
        // plain pointer taken from an earlier load must not be kept.
        screen = content::buildRideScreen(wd);
        GameObject* cam = wd.create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().setLocalPosition({0, 2, 0});
        GameObject* mo = wd.create("Manager");
        mo->addComponent<AudioSource>();
        manager = mo->addComponent<Manager>();
        content::wireRideScreen(screen, *manager, nullptr);
        wd.create("MusicObj")->addComponent<AudioSource>();
        bike = wd.create("Bike")->addComponent<BikeControl>();
        back = wd.create("returnButton")->addComponent<returnButton>();
    }
    // Keys written before this are what the ride reads at its start.
    void load() {
        w.loadSceneNow("Desert");
        frame();
    }

    void frame(float dt = kFrame) {
        // Without a living bike only the world is stepped, as in the map scene. With one, its
        // speed is overwritten before each step, so a value a test writes to bike->speed lasts
        // only until the next frame; use the speed member for a lasting one.
        if (bike) {
            bike->speed = speed;
            ScrollTexture::bikeSpeedScroll = speed;
            // The scoring speed is cut off at 50 inclusive: 50 gives 0 and 51 gives 51.
            ScrollTexture::bikeSpeedScrollScore = speed > 50 ? speed : 0;
        }
        w.step(dt);
        host::pump();
    }
    void run(float seconds) {
        // Rounding keeps a float quotient just under a whole number from losing a frame: 0.55 s is
        // 33 frames.
        int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) frame();
    }

    GameObject* obj(const std::string& name) const { return w.findIncludingInactive(name); }
    bool shown(const std::string& name) const {
        GameObject* o = obj(name);
        // A missing object fails the test here, so EXPECT_FALSE(shown(...)) cannot pass on a
        // misspelt name. An object under a hidden parent counts as not shown.
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    std::string textOf(const std::string& name) const {
        GameObject* o = obj(name);
        // Failures come back as text, so a comparison prints the reason. The object's own text
        // wins over a child's, and inactive children are searched too.
        if (!o) return "<missing " + name + ">";
        if (auto* t = o->getComponent<ui::Text>()) return t->text;
        if (auto* t = o->getComponentInChildren<ui::Text>(true)) return t->text;
        return "<no text>";
    }
    Color colorOf(const std::string& name) const {
        // There is no null check: the object must exist and carry the text itself, not on a child.
        return obj(name)->getComponent<ui::Text>()->color;
    }
    int sentCount(const std::string& method, const std::string& param) const {
        int n = 0;
        for (auto& c : host::sentCommands()) n += c.method == method && c.param == param;
        return n;
    }
    void pressBack() {
        // The key is held for one frame and released for another, so two calls in a row are two
        // separate presses. One call therefore costs two frames of game time.
        input::simulateKey(input::Key::Escape, true);
        frame();
        input::simulateKey(input::Key::Escape, false);
        frame();
    }

    World w;
    content::RideScreen screen;
    Ref<Manager> manager;
    Ref<BikeControl> bike;
    Ref<returnButton> back;
    float speed = 0;
};

}  // namespace ridetest
