// A small ride for world and traffic tests: a bike object with the rider-position recorder,
// the road with its follower, and helpers to move the rider and count clones.
#pragma once
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "world/WorldFigures.h"
#include "world/moveroad.h"
#include "world/playerPosition.h"

struct RideFixture {
    ls::World w;
    ls::GameObject* bike = nullptr;
    ls::playerPosition* pp = nullptr;
    ls::moveroad* road = nullptr;

    explicit RideFixture(std::uint64_t seed = 1) {
        ls::log::setQuiet(true);
        ls::SettingsStore::openInMemory();
        ls::SettingsStore::deleteAll();
        ls::Random::seed(seed);
        ls::resetClassState();
        bike = w.create("Motorbike1");
        bike->tag = "bike";
        pp = bike->addComponent<ls::playerPosition>();
        ls::GameObject* r = w.create("road");
        road = r->addComponent<ls::moveroad>();
    }

    void riderAt(float x) {
        bike->transform().setPosition({x, 0, 2});
        pp->RecordNow();
    }

    std::vector<ls::GameObject*> named(const std::string& name) const {
        std::vector<ls::GameObject*> out;
        w.forEachObject([&](ls::GameObject& o) {
            if (o.name == name && o.alive()) out.push_back(&o);
        });
        return out;
    }
    std::size_t clones() const {
        std::size_t n = 0;
        w.forEachObject([&](ls::GameObject& o) {
            if (o.name.size() > 7 && o.name.ends_with("(Clone)") && !o.transform().parent()) ++n;
        });
        return n;
    }
};
