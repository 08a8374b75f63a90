// A ride camera on a bike in a small scene of a chosen name; the bike's own steps are switched
// off so a test sets its speed, gear and crash by hand.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace camtest {

using namespace ls;

inline constexpr float kFrame = 1.0f / 60;

struct Ride {
    GameObject* bike = nullptr;
    BikeControl* control = nullptr;
    GameObject* cam = nullptr;
    BikeCamera* camera = nullptr;
    Camera* lens = nullptr;
    GameObject* speedometer = nullptr;
    ui::Text* speedText = nullptr;
    ui::Text* gearText = nullptr;
};

class CameraWorld : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
    }
    void TearDown() override { SettingsStore::deleteAll(); }

    // Builds the scene `name` with the bike facing along the road at `bikePos`, started at
    // `startPos`, riding at `speed`, with `anchors` mounted views; runs the first frame (Start).
    Ride& load(const std::string& name, Vec3 bikePos = {0, 0, 0}, Vec3 startPos = {0, 0, 0},
               float yaw = 270, float speed = 0, int anchors = 2) {
        world.registerScene(name, int(++scenes), [=, this](World& w) {
            Ride r;
            r.bike = w.create("Motorbike1");
            r.bike->transform().setPosition(bikePos);
            r.bike->transform().setEulerAngles({0, yaw, 0});
            r.control = r.bike->addComponent<BikeControl>();
            r.control->setEnabled(false);
            r.control->myPositionBike = startPos;
            r.control->myRotationBike = euler(0, 270, 0);
            r.control->startCamRestart = true;
            r.control->speed = speed;
            for (int i = 0; i < anchors; ++i) {
                auto* a = w.create("View" + std::to_string(i), &r.bike->transform());
                a->transform().setLocalPosition({0, 1.2f, 0.3f * float(i)});
                r.control->bikeSetting.cameraSwitchView.push_back(a);
            }
            auto* s = w.create("BikeSpeedometer");
            r.speedText = s->addComponent<ui::Text>();
            auto* g = w.create("BikeSpeedometer_Shift");
            r.gearText = g->addComponent<ui::Text>();
            r.speedometer = w.create("Speedometer");
            r.cam = w.create("Main Camera");
            r.cam->transform().setEulerAngles({20, yaw, 0});
            r.lens = r.cam->addComponent<Camera>();
            r.cam->addComponent<AudioSource>()->playOnAwake = false;
            r.camera = r.cam->addComponent<BikeCamera>();
            r.camera->rotSound =
                std::make_shared<AudioClip>(std::string("put back"), 22050, std::size_t(11025),
                                            [] { return std::vector<std::int16_t>(11025, 4000); });
            r.camera->moto1 = r.bike;
            r.camera->moto2 = r.bike;
            r.camera->moto3 = r.bike;
            r.camera->SpeedometerGUI = r.speedometer;
            ride = r;
        });
        world.loadSceneNow(name);
        world.step(kFrame);
        return ride;
    }

    World world;
    Ride ride;
    unsigned scenes = 0;
};

}  // namespace camtest
