// A catch volume: anything falling into it restarts the ride by reloading the active scene.
#pragma once
#include "platform/scene.h"

namespace ls {

class respawner : public Behaviour {
public:
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
