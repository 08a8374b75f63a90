// The synthesized clips, one recipe each. Names are the ones audio::clip() answers to.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace ls::synth {

struct Recipe {
    const char* name;
    std::function<AudioClipRef()> make;
    // Above 0: the clip's length, which lets it be made on first use of its samples.
    float seconds = 0;
};

// Loops (engine, nitro, sirens, skid, train running) and one-shot effects, in library order.
void addLoopRecipes(std::vector<Recipe>& out);
void addEffectRecipes(std::vector<Recipe>& out);
AudioClipRef makeMusic();
constexpr float kMusicSeconds = 24.0f;  // twelve bars at 120 bpm

// Every recipe, in library order. Recipes are independent, so they run on a few threads.
std::vector<Recipe> allRecipes();
std::vector<AudioClipRef> makeAll(const std::vector<Recipe>& recipes);

}  // namespace ls::synth
