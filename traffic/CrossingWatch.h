// The level crossing's keeper: while the train is within `warnDistance` of the crossing it
// shows the crossing's warning group (the blinking lamps, the "CarStopperForTrain" volumes
// that stop the traffic coming up to the rails, the train view's trigger), and hides it again
// once the train has gone. Counts every train that passes.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace ls {

class CrossingWatch : public Behaviour {
public:
    Ref<GameObject> train;
    // Shown while the train is near. Blinkers belong on objects that stay active, with their
    // lamps in here: a hidden object's sequences end.
    std::vector<Ref<GameObject>> warnings;
    float warnDistance = 80;

    bool trainNear() const { return near_; }

    void Start() override;
    void Update() override;

private:
    void show(bool on);
    bool near_ = false;
    float side_ = 0;  // which side of the crossing the train was on
};

}  // namespace ls
