// Start-up cost of the synthesized sounds (target: well under 100 ms for all of them).
#include <benchmark/benchmark.h>

#include "content/sounds/sounds.h"

// As the game does it when a device opens: every clip, on the library's few threads.
static void BM_SynthesizeAllClips(benchmark::State& state) {
    auto recipes = ls::synth::allRecipes();
    for (auto _ : state) ls::synth::makeAll(ls::synth::deferAll(recipes));
    state.SetLabel(std::to_string(recipes.size()) + " clips");
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work on one thread: the figure to watch when a recipe grows.
static void BM_SynthesizeAllClipsOneThread(benchmark::State& state) {
    auto recipes = ls::synth::allRecipes();
    for (auto _ : state)
        for (auto& r : recipes) benchmark::DoNotOptimize(r());
}
BENCHMARK(BM_SynthesizeAllClipsOneThread)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
