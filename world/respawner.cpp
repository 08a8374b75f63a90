#include "world/respawner.h"

#include "bike/BikeControl.h"

namespace ls {

void respawner::OnTriggerEnter(Component& other) {
    // The rider's limbs hang under the bike while seated and keep its tag when thrown off.
    GameObject& o = other.gameObject();
    bool player = o.compareTag("bike") || o.getComponentInParent<BikeControl>() != nullptr;
    if (!player)
        for (Transform* t = &o.transform(); t && !player; t = t->parent())
            player = t->gameObject().name == "Rider";
    if (player) world().loadScene(world().activeScene().name);
}

}  // namespace ls
