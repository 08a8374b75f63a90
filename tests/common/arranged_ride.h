// A Desert ride a test arranges: no traffic, the bot leaves the game-over offer alone, and the
// test's own behaviour Crash is added to the scene to end the ride when the test wants it.
// Call before app::run.
#pragma once
#include "platform/app.h"
#include "platform/scene.h"
#include "ride/RideBot.h"
#include "traffic/CarSpawner.h"

namespace arranged {

template <class Crash>
void onTheDesert() {
    static const ls::app::StartHook arrange([](const ls::app::Config&, ls::World& world) {
        world.onSceneLoaded([&world](const ls::SceneInfo& scene) {
            if (scene.name != "Desert") return;
            if (auto* spawner = ls::CarSpawner::Instance.get()) spawner->startSpawnWait = 1e6f;
            for (auto* bot : world.findObjectsOfType<ls::RideBot>()) bot->restartWhenOver = false;
            world.create("arranged crash")->addComponent<Crash>();
        });
    });
}

}  // namespace arranged
