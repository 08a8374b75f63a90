// The synthesized clips, one recipe each. Names are the ones audio::clip() answers to.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace ls::synth {

// A clip's length is part of its recipe, so the clip can be handed out before it is made.
struct Recipe {
    const char* name;
    std::function<AudioClipRef(float seconds)> make;
    float seconds;
    AudioClipRef operator()() const { return make(seconds); }
};

// Loops (engine, nitro, sirens, skid, train running) and one-shot effects, in library order.
void addLoopRecipes(std::vector<Recipe>& out);
void addEffectRecipes(std::vector<Recipe>& out);
AudioClipRef makeMusic(float seconds);  // twelve bars at 120 bpm: 24 s
constexpr float kMusicSeconds = 24.0f;

// Every recipe, in library order. Recipes are independent, so they run on a few threads.
std::vector<Recipe> allRecipes();
// Clips of the recipes' lengths, each made on the first use of its samples.
std::vector<AudioClipRef> deferAll(const std::vector<Recipe>& recipes);
// Makes the samples of every clip not made yet, on up to four threads.
void makeAll(const std::vector<AudioClipRef>& clips);

}  // namespace ls::synth
