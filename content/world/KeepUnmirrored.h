// The spawner mirrors a parked emergency vehicle on the far roadside by a negative x scale on
// its root. The renderer draws mirrored models inside out, so the model lives on a child that
// cancels the mirror once placed: what is seen is the vehicle turned round, as intended.
#pragma once
#include "platform/scene.h"

namespace content {

class KeepUnmirrored : public ls::Behaviour {
public:
    ls::Ref<ls::GameObject> model;
    void Start() override;
};

}  // namespace content
