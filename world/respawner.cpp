#include "world/respawner.h"

void respawner::OnTriggerEnter(ls::Component&) {
    ls::world().loadScene(ls::world().activeScene().name);
}
