// On a streamed piece's trigger volume: a bridge landing on the piece removes the piece; a tram
// running into it is removed instead. The road and the rider never count.
#pragma once
#include "platform/scene.h"

class objectsOverlapDestroy : public ls::Behaviour {
public:
    void OnTriggerEnter(ls::Component& other) override;
};
