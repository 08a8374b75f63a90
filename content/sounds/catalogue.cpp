// Hands every recipe to the audio library before main runs, so the clips are known by name
// (and by length) from the first frame, in one fixed order.
#include "content/sounds/sounds.h"

namespace ls::synth {

std::vector<Recipe> allRecipes() {
    std::vector<Recipe> r;
    addLoopRecipes(r);
    addEffectRecipes(r);
    r.push_back({"music", makeMusic, kMusicSeconds});
    return r;
}

namespace {
const bool registered = [] {
    for (Recipe& r : allRecipes()) audio::registerClip(std::move(r));
    return true;
}();
}  // namespace

}  // namespace ls::synth
