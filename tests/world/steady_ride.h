// The desert world ridden by a stand-in rider: a kinematic box tagged "bike" on lane 2 at a
// steady speed, which publishes that speed after the road scroller (it has no bike controller
// to read) and shifts the world back at -3600 as the bike controller does. Shared by the world
// soak test and the world benchmark.
#pragma once
#include "content/desert_world.h"
#include "platform/physics.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/instantFinder.h"

namespace steady {

struct Rider : ls::Behaviour {
    float speed = 150;  // game speed units (km/h)
    void FixedUpdate() override {
        ls::Vec3 p = transform().position();
        p.x -= speed / 2.7f * ls::Time::fixedDeltaTime();
        transform().setPosition(p);
    }
    void Update() override {
        ls::Vec3 p = transform().position();
        if (p.x > -3600) return;
        transform().setPosition({p.x + 3600, p.y, p.z});
        ls::instantFinder::Instance->StartFind();
        ls::instantFinder::Instance->StartFind_Cars();
        ls::instantFinder::Instance->StartFind_Buildings_Alpha();
        ls::EnvironmentSpawner::Instance->CleanSpawnerFor_FloatPrecision();
    }
};

struct SpeedPublisher : ls::Behaviour {
    float speed = 150;
    void Update() override { ls::ScrollTexture::bikeSpeedScroll = speed; }
};

// Builds the ride into the world being loaded.
inline void buildRide(ls::World& w, float speed) {
    ls::GameObject* bike = w.create("Motorbike1");
    bike->tag = "bike";
    bike->transform().setPosition({0, 0.6f, 2});
    bike->addComponent<ls::Rigidbody>()->setKinematic(true);
    bike->addComponent<ls::BoxCollider>(ls::BoxDef{.size = {2, 1.2f, 0.8f}});
    content::DesertWorldRefs refs;
    refs.moto1 = bike;
    content::buildDesertWorld(w, refs);
    bike->addComponent<Rider>()->speed = speed;
    w.create("speed")->addComponent<SpeedPublisher>()->speed = speed;
}

}  // namespace steady
