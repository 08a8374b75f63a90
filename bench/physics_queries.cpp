// Ray casts and steps in a scene the size of a ride: a road, a few thousand static colliders
// (scenery), a few dozen bodies (traffic).
#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "platform/physics.h"

namespace {

struct Scene {
    ls::World w;
    Scene() {
        ls::log::setQuiet(true);
        auto* road = w.create("road");
        road->transform().setPosition({-2000, -0.5f, 0});
        road->addComponent<ls::BoxCollider>(ls::BoxDef{.size = {4000, 1, 40}});
        // Buildings stand every 2 units from x 0 to -3998, on alternating sides at z 25 and -25.
        // Each has two colliders, its own and its child wing's, which makes 4000 without a body.
        for (int i = 0; i < 2000; ++i) {
            auto* b = w.create("building");
            b->transform().setPosition({-2.0f * i, 5, (i % 2 ? 25.0f : -25.0f)});
            auto* part = w.create("wing", &b->transform());
            part->transform().setLocalPosition({0, 6, 0});
            part->addComponent<ls::BoxCollider>(ls::BoxDef{.size = {6, 4, 6}});
            b->addComponent<ls::BoxCollider>(ls::BoxDef{.size = {8, 10, 8}});
        }
        // The cars cycle through z -6, -2, 2 and 6, 10 units apart in x, so neighbours don't
        // overlap.
        for (int i = 0; i < 40; ++i) {
            auto* car = w.create("car");
            car->transform().setPosition({-10.0f * i, 0.8f, (i % 4) * 4.0f - 6});
            car->addComponent<ls::BoxCollider>(ls::BoxDef{.size = {2, 1.4f, 4.5f}});
            car->addComponent<ls::Rigidbody>(ls::BodyDef{.mass = 1200});
        }
        // Lets the cars settle on the road before anything is timed.
        w.run(0.5f);
    }
};

void BM_Raycast(benchmark::State& state) {
    Scene s;
    ls::RaycastHit hit;
    // Runs along z 0 from x -100 to -150, through traffic: car 13, at x -130 and z -2, is 4.5 deep
    // and so reaches z 0.25.
    for (auto _ : state)
        benchmark::DoNotOptimize(ls::physics::raycast({-100, 1, 0}, {-1, 0, 0}, hit, 50));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep(benchmark::State& state) {
    Scene s;
    auto* pw = s.w.system<ls::physics::PhysicsWorld>();
    // Steps the physics system directly, leaving the rest of a world step out of the figure.
    for (auto _ : state) pw->fixedStep(0.02f);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
