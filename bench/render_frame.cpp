// The renderer's CPU side per frame for the benchmark load (300 static boxes, 40 vehicles
// moving): culling, sorting and batching, headless. The GPU side is measured by a windowed run
// (bench/run: RenderLab --bench).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/log.h"
#include "platform/render.h"

using namespace ls;

// Counts heap allocations, so the benchmark shows whether a frame allocates.
static std::atomic<long> gAllocs{0};
// Replaces the program's global allocator, so allocations by the benchmark library count too, not
// just the renderer's. A request for zero bytes asks for one, because malloc(0) may return null
// and that would be thrown as bad_alloc.
void* operator new(std::size_t n) {
    ++gAllocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Must release with free, since the memory came from malloc above; the sized form below does the
// same.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

static void BM_RenderPlan300Boxes40Vehicles(benchmark::State& state) {
    log::setQuiet(true);
    World w;
    render::install(w);
    GameObject* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>()->farClipPlane = 1000;
    cam->transform().setPosition({0, 3, -10});

    MeshRef box = MeshBuilder().box({1, 1, 1}, {}).build("box");
    MeshBuilder cb;
    // The cabin's base meets the body's top at y = 1.0, and wheels of radius 0.38 centred at 0.38
    // touch the ground. All parts go into one mesh, so a car is a single renderer.
    cb.box({1.9f, 0.7f, 4.2f}, {}, {{0, 0.65f, 0}}).box({1.7f, 0.6f, 2.2f}, {}, {{0, 1.3f, -0.2f}});
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.35f, 1.35f})
            cb.cylinder(0.38f, 0.3f, {}, {{x, 0.38f, z}, {0, 0, 90}}, 8);
    MeshRef car = cb.build("car");
    // Four shared materials over two meshes make eight pairings, with 75 boxes and 10 cars to each
    // material.
    std::vector<MaterialRef> mats = {Material::make({1, 0, 0, 1}), Material::make({0, 0, 1, 1}),
                                     Material::make({1, 1, 1, 1}),
                                     Material::make({0.5f, 0.5f, 0.5f, 1})};
    for (int i = 0; i < 300; ++i) {
        GameObject* b = w.create("box");
        // Boxes come in pairs, one on each side, 2.6 apart in z: the last pair stands at 149 * 2.6
        // = 387.4, well within the far plane of 1000.
        b->transform().setPosition(
            {(i % 2 ? 1.0f : -1.0f) * (12.0f + float(i % 13)), 0.5f, float(i / 2) * 2.6f});
        addMeshRenderer(*b, box, mats[std::size_t(i) % 4]);
    }
    std::vector<Transform*> cars;
    for (int i = 0; i < 40; ++i) {
        GameObject* c = w.create("car");
        c->transform().setPosition({float(i % 4) * 4.0f - 6.0f, 0, float(i / 4) * 38.0f});
        addMeshRenderer(*c, car, mats[std::size_t(i) % 4])->blobShadow = 2;
        cars.push_back(&c->transform());
    }
    for (int i = 0; i < 10; ++i) w.step(1.0f / 60.0f);  // warm the frame's buffers
    // Read after the warm-up, so scene building and the first growth of buffers stay out of the
    // per-frame count.
    long before = gAllocs.load();
    for (auto _ : state) {
        for (auto* t : cars) {
            Vec3 p = t->position();
            // At 60 steps a second, 0.2 a frame is 12 units a second.
            p.z = p.z > 400 ? 0 : p.z + 0.2f;  // drive and come round again
            t->setPosition(p);
        }
        w.step(1.0f / 60.0f);
    }
    // Divides as doubles to keep fractions: 50 allocations over 200 frames show as 0.25. The floor
    // of 1 avoids dividing by zero.
    state.counters["allocs_per_frame"] =
        double(gAllocs.load() - before) / double(std::max<std::int64_t>(state.iterations(), 1));
    // These figures describe the final frame only; they are not averages over the run.
    const auto& st = render::lastFrameStats();
    state.counters["visible"] = st.renderersVisible;
    state.counters["batches"] = st.batches;
    state.counters["instances"] = st.instances;
}
BENCHMARK(BM_RenderPlan300Boxes40Vehicles)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
