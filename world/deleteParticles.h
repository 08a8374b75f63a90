// On one-shot effects: the effect's object removes itself 1 s after it starts.
#pragma once
#include "platform/scene.h"

class deleteParticles : public ls::Behaviour {
public:
    void Start() override;
};
