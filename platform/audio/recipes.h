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
};

// Loops (engine, nitro, sirens, skid, train running) and one-shot effects, in library order.
void addLoopRecipes(std::vector<Recipe>& out);
void addEffectRecipes(std::vector<Recipe>& out);
AudioClipRef makeMusic();

// Every recipe, in library order. Recipes are independent, so they run on a few threads.
std::vector<Recipe> allRecipes();
std::vector<AudioClipRef> makeAll(const std::vector<Recipe>& recipes);

}  // namespace ls::synth
