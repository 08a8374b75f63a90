#include "world/respawner.h"

namespace ls {

void respawner::OnTriggerEnter(Component&) {
    world().loadScene(world().activeScene().name);
}

}  // namespace ls
