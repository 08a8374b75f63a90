// On the train's trigger volume: a tram it meets is taken away with the train's own piece,
// and a police car in its way is removed.
#pragma once
#include "platform/scene.h"

namespace ls {

class trainOverlap : public Behaviour {
public:
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
