// Keeps WorldFigures::live_objects_max up to date: counts the scene's objects twice a second.
#pragma once
#include "platform/scene.h"

namespace content {

class WorldFiguresProbe : public ls::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    float next_ = 0;
};

}  // namespace content
