// Traffic on a small ride: physics, a flat road named "road" with its top at y = 0, the ride
// controller, and a vehicle template shaped like the game's (body box, lights, audio).
#pragma once
#include "platform/audio.h"
#include "platform/physics.h"
#include "ride/Manager.h"
#include "tests/world/fixture.h"
#include "traffic/CarSpawner.h"
#include "traffic/MoveObject.h"
#include "world/ScrollTexture.h"

struct TrafficFixture : RideFixture {
    ls::CarSpawner* spawner = nullptr;
    ls::GameObject* roadObj = nullptr;

    explicit TrafficFixture(bool leftSame = true, bool rightSame = false, std::uint64_t seed = 1)
        : RideFixture(seed) {
        ls::physics::attach(w);
        roadObj = &road->gameObject();
        auto* box = roadObj->addComponent<ls::BoxCollider>();
        box->setSize({4000, 1, 40});
        box->setCenter({0, -0.5f, 0});
        road->userCrash = true;  // keep the road where it is
        w.create("Manager")->addComponent<ls::Manager>();
        spawner = w.create("CarSpawner")->addComponent<ls::CarSpawner>();
        spawner->leftSameDirection = leftSame;
        spawner->rightSameDirection = rightSame;
        spawner->startSpawnWait = 1e6f;  // tests place their own vehicles
        riderAt(0);
    }

    static ls::TemplateRef vehicle(bool car = true, bool switchLine = true, bool body = true) {
        return ls::makeTemplate("TestCar", [=](ls::GameObject& root) {
            auto& w = root.world();
            if (body) {
                root.addComponent<ls::Rigidbody>(ls::BodyDef{.mass = 1200});
                auto* box = root.addComponent<ls::BoxCollider>();
                box->setSize({2, 1.5f, 4.4f});
                box->setCenter({0, 0.75f, 0});
            }
            root.addComponent<ls::AudioSource>()->playOnAwake = false;
            for (const char* n : {"light left", "light right", "light front"})
                w.create(n, &root.transform());
            auto* fire = w.create("fire", &root.transform());
            fire->setActive(false);
            auto* m = root.addComponent<ls::MoveObject>();
            m->car = car;
            m->switchLine = switchLine;
            m->fireExplosions = fire;
            m->horn = std::make_shared<ls::AudioClip>("horn", 8000, std::vector<std::int16_t>(800));
            m->explosion =
                std::make_shared<ls::AudioClip>("explosion", 8000, std::vector<std::int16_t>(800));
        });
    }

    ls::MoveObject* place(const ls::TemplateRef& t, ls::Vec3 at, bool sameDirection = true) {
        auto* o = w.instantiate(t, at, ls::kIdentity);
        auto* m = o->getComponent<ls::MoveObject>();
        m->sameDirection = sameDirection;
        return m;
    }

    void run(float seconds) { w.run(seconds, 1.0f / 60); }
    // Frames of 1/60 s with the rider keeping pace with same-direction traffic (10 units/s
    // toward -x), so what was placed ahead stays in range.
    void rideAlong(int frames) {
        for (int i = 0; i < frames; ++i) {
            riderAt(pp->playerPosXstatic - 10.0f / 60);
            w.step(1.0f / 60);
        }
    }
};
