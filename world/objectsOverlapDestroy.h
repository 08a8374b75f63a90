// On a streamed piece's trigger volume: a bridge landing on the piece removes the piece; a tram
// running into it is removed instead. The road and the rider never count.
#pragma once
#include "platform/scene.h"

namespace ls {

class objectsOverlapDestroy : public Behaviour {
public:
    void OnTriggerEnter(Component& other) override;
};

}  // namespace ls
