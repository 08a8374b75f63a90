// The starter bike of the roster, ridden on a long flat road with the real physics, the ride
// camera following it and a bare ride controller (for the crash report). Tests drive it only
// through the camera's entry points.
#pragma once
#include <gtest/gtest.h>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Manager.h"

namespace camtest {

using namespace ls;

class RoadRide : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60;

    void SetUp() override {
        log::setQuiet(true);
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
        input::reset();
        input::install(world);
    }
    void TearDown() override {
        input::uninstall(world);
        input::reset();
        SettingsStore::deleteAll();
    }

    // Keys written before this are what the bike reads when it picks its control mode.
    void load() {
        world.registerScene("Desert", 1, [this](World& w) { build(w); });
        world.loadSceneNow("Desert");
        world.step(kStep);
    }
    void run(float seconds) {
        for (int i = 0, n = int(seconds / kStep + 0.5f); i < n; ++i) world.step(kStep);
    }

    void build(World& w) {
        GameObject* road = w.create("Road");
        road->tag = "street";
        road->transform().setPosition({-400, -0.5f, 0});
        road->addComponent<BoxCollider>(BoxDef{.size = {1000, 1, 40}});

        GameObject* b = content::spawnBike(w, content::kStarterBike, {0, content::kRideHeight, 0},
                                           euler(0, 270, 0));
        bike = b->getComponent<BikeControl>();
        bike->activeControl = true;

        GameObject* cam = w.create("Main Camera");
        cam->tag = "MainCamera";
        cam->addComponent<Camera>();
        camera = cam->addComponent<BikeCamera>();
        camera->moto1 = camera->moto2 = camera->moto3 = b;

        w.create("Manager")->addComponent<Manager>();
    }

    World world;
    Ref<BikeControl> bike;
    Ref<BikeCamera> camera;
};

}  // namespace camtest
