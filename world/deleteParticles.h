// On one-shot effects: the effect's object removes itself 1 s after it starts.
#pragma once
#include "platform/scene.h"

namespace ls {

class deleteParticles : public Behaviour {
public:
    void Start() override;
};

}  // namespace ls
