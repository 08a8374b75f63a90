// A catch volume: anything falling into it restarts the ride by reloading the active scene.
#pragma once
#include "platform/scene.h"

class respawner : public ls::Behaviour {
public:
    void OnTriggerEnter(ls::Component& other) override;
};
