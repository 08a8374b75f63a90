// A catch volume under the world: the ridden bike or its rider falling into it restarts the
// ride by reloading the active scene. Anything else that falls in (a wreck blown off the road,
// a traffic car) falls on and is cleaned up as usual: a ride must not restart for it.
#pragma once
#include "platform/scene.h"

namespace ls {

class respawner : public Behaviour {
public:
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
