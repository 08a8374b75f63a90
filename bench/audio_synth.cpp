// Start-up cost of the synthesized sounds (target: well under 100 ms for all of them).
#include <benchmark/benchmark.h>

#include "platform/audio/recipes.h"

// As the game does it: every clip on the library's few threads, then the music (made on
// first use of its samples, so a run without a device never pays for it).
static void BM_SynthesizeAllClips(benchmark::State& state) {
    auto recipes = ls::synth::allRecipes();
    for (auto _ : state)
        for (auto& clip : ls::synth::makeAll(recipes)) benchmark::DoNotOptimize(clip->samples());
    state.SetLabel(std::to_string(recipes.size()) + " clips");
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work on one thread: the figure to watch when a recipe grows.
static void BM_SynthesizeAllClipsOneThread(benchmark::State& state) {
    auto recipes = ls::synth::allRecipes();
    for (auto _ : state)
        for (auto& r : recipes) benchmark::DoNotOptimize(r.make());
}
BENCHMARK(BM_SynthesizeAllClipsOneThread)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
