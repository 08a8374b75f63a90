/*
 * Compares the train's horizontal distance with the warning radius each frame and switches the
 * warning group only when the result changes.
 */
#include "traffic/CrossingWatch.h"

#include "traffic/CityFigures.h"

namespace ls {

void CrossingWatch::Start() {
    near_ = false;
    show(false);
}

void CrossingWatch::show(bool on) {
    for (auto& o : warnings)
        if (o) o->setActive(on);
}

void CrossingWatch::Update() {
    if (!train) return;
    Vec3 d = train->transform().position() - transform().position();
    d.y = 0;
    bool nearNow = length(d) < warnDistance;
    // Along the rails: the crossing's own z axis.
    float side = dot(d, transform().forward()) >= 0 ? 1.0f : -1.0f;
    // near_ still holds the previous frame's result, so a change of side far away is not counted.
    if (near_ && side_ != 0 && side != side_) ++CityFigures::trains_passed;
    side_ = side;
    if (nearNow != near_) {
        near_ = nearNow;
        show(near_);
    }
}

}  // namespace ls
