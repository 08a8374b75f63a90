// The game's synthesized sounds, one recipe each, registered with the audio library by name
// at start-up (audio::clip(name) answers to these names).
//
// Loops (made to join seamlessly): "engine_low", "engine_mid", "engine_high" (the same engine
// at rising rpm: blend them with volume and pitch), "nitro", "siren1" (wail), "siren2" (yelp),
// "skid" (tyre squeal), "tyre_roll" (tyres on the road), "wind" (wind past the helmet),
// "train_running", "music" (24 s). One-shots: "gear", "crash", "crash_low", "horn", "explosion",
// "click", "coin", "jump_bonus", "slow_down", "close_pass", "timer_tick", "scratch", "photo",
// "unlock", "access_denied", "train_horn".
#pragma once
#include <vector>

#include "platform/synth.h"

namespace ls::synth {

// Loops (engine, nitro, sirens, skid, train running) and one-shot effects, in library order.
void addLoopRecipes(std::vector<Recipe>& out);
void addEffectRecipes(std::vector<Recipe>& out);
AudioClipRef makeMusic(float seconds);  // twelve bars at 120 bpm: 24 s
constexpr float kMusicSeconds = 24.0f;

// Every recipe, in library order. Recipes are independent, so they run on a few threads.
std::vector<Recipe> allRecipes();

}  // namespace ls::synth
