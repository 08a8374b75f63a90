/*
 * Starts a one-second timer on touching an obstacle, and lifts the object if no obstacle contact
 * ends before it runs out.
 */
#include "traffic/passThroughCar.h"

#include "traffic/CityFigures.h"

namespace ls {

void passThroughCar::Awake() {
    defineMethod("JumpMoto", [this] { JumpMoto(); });
}

void passThroughCar::OnCollisionEnter(const Collision& c) {
    if (c.gameObject && c.gameObject->layer == kObstacleLayer) invoke("JumpMoto", 1);
}

void passThroughCar::OnCollisionExit(const Collision& c) {
    // JumpMoto is the only call delayed here, so cancelling without a name is enough.
    if (c.gameObject && c.gameObject->layer == kObstacleLayer) cancelInvoke();
}

void passThroughCar::JumpMoto() {
    ++CityFigures::lifts;
    Vec3 p = transform().position();
    transform().setPosition({p.x, p.y + 5, p.z});
}

}  // namespace ls
