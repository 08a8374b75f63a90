/*
 * Publishes the chase through Instance, so that others can end it without a reference, and holds
 * the one-way change to its wrecked state. Nothing here guards against repeats; the caller must.
 */
#include "traffic/policeChase.h"

#include "traffic/CarPath.h"

namespace ls {

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
// Stops the path first, then disables the component; an object without a CarPath is left alone.
void stopFollowing(const Ref<GameObject>& o) {
    if (!o) return;
    if (auto* path = o->getComponent<CarPath>()) {
        path->StopCarPath();
        path->setEnabled(false);
    }
}
}  // namespace

void policeChase::Awake() {
    Instance.set(this);
}

void policeChase::OnDestroy() {
    Instance.clear(this);
}

void policeChase::CarDestroy() {
    if (rend && carBodyMatDestroyed) {
        // Only the first material slot changes, so any further slots keep their look.
        if (rend->sharedMaterials.empty())
            rend->sharedMaterials.push_back(carBodyMatDestroyed);
        else
            rend->sharedMaterials[0] = carBodyMatDestroyed;
    }
    show(fireExplosions, true);
    if (audioSource) audioSource->play();
    stopFollowing(policeCar);
    stopFollowing(busCar);
    show(people1, false);
    show(people2, false);
    show(people3, false);
    show(peopleChase, true);
    show(radarringOff, false);
}

}  // namespace ls
