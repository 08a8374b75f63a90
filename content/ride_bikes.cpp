/*
 * Sets all three bikes on one start point with their riders, leaves them switched off, and hands
 * the bikes to AddCar and the riders' renderers to skinsControllerLevel. The stored choice is
 * brought into range first, because it picks the ridden bike at the end. One index, 0 to 2, runs
 * through the bikes, the renderer lists and both components, so their orders must stay in step.
 */
#include "content/ride_bikes.h"

#include <string>

#include "bike/BikeControl.h"
#include "content/bikes/bikes.h"
#include "content/rider/mount.h"
#include "content/skins/skins.h"
#include "frontend/AddCar.h"
#include "frontend/skinsControllerLevel.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"

namespace content {

using namespace ls;

RideBikes placeRideBikes(World& w, Vec3 start, float yaw) {
    // Repaired before anything of the ride reads it: every reader expects 0, 1 or 2.
    const int chosen = SettingsStore::getInt(keys::selectedCar);
    if (chosen < 0 || chosen > 2) {
        log::warn("ride: selectedCar " + std::to_string(chosen) + " is no bike; riding bike 0");
        SettingsStore::setInt(keys::selectedCar, 0);
    }
    RideBikes b;
    for (int i = 0; i < 3; ++i) {
        GameObject* bike = spawnBike(w, i, start, euler(0, yaw, 0));
        if (Transform* body = bike->transform().findDeep("Body"))
            rider::mountRider(*bike, body->gameObject());
        if (auto* control = bike->getComponent<BikeControl>()) control->activeControl = true;
        // Searched for after mounting; a bike with no "Rider" keeps an empty list.
        if (Transform* r = bike->transform().findDeep("Rider"))
            for (auto* mr : r->gameObject().getComponentsInChildren<MeshRenderer>(true))
                b.riders[std::size_t(i)].push_back(mr);
        // AddCar shows the chosen one; the others never wake.
        bike->setActive(false);
        b.bike[std::size_t(i)] = bike;
    }
    auto* add = w.create("AddCar")->addComponent<AddCar>();
    auto* skins = w.create("skinsControllerLevel")->addComponent<skinsControllerLevel>();
    for (std::size_t i = 0; i < 3; ++i) add->bikeObj[i] = b.bike[i];
    skins->playerDodge_Renderer = b.riders[0];
    skins->playerHummer_Renderer = b.riders[1];
    skins->playerShelby_Renderer = b.riders[2];
    for (int n = 1; n <= kSkinCount; ++n) skins->skins[std::size_t(n - 1)] = skinMaterial(n);
    // Read again because `chosen` still holds the bad value after a repair: a stored 5 is 0 by
    // now.
    b.ridden = b.bike[std::size_t(SettingsStore::getInt(keys::selectedCar))];
    return b;
}

}  // namespace content
