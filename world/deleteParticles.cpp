/*
 * Schedules the whole object's removal at start, so no per-frame timer is needed.
 */
#include "world/deleteParticles.h"

namespace ls {

void deleteParticles::Start() {
    world().destroy(&gameObject(), 1);
}

}  // namespace ls
