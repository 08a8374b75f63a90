/*
 * Puts the static state of the world classes back to its starting values, since statics outlive
 * the objects that set them. A new static in these classes needs its line here.
 */
#include "world/ClassState.h"

#include "platform/instance.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/WorldFigures.h"
#include "world/instantFinder.h"
#include "world/moveroad.h"
#include "world/playerPosition.h"

namespace ls {

void resetWorldClassState() {
    EnvironmentSpawner::Instance.reset();
    instantFinder::Instance.reset();
    moveroad::Instance.reset();
    playerPosition::Instance.reset();
    ScrollTexture::scrollSpeed = 0;
    ScrollTexture::stopScrollCrash = false;
    ScrollTexture::bikeSpeedScroll = 0;
    ScrollTexture::bikeSpeedScrollScore = 0;
    WorldFigures::reset();
}

namespace {
// A static object, so the function is handed over during static initialisation.
const ClassStateReset registered(resetWorldClassState);
}

}  // namespace ls
