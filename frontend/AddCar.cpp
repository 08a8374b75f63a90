/*
 * Activates the stored choice first, then destroys the others: with 1 stored, slots 0 and 2 go,
 * and empty slots are skipped.
 */
#include "frontend/AddCar.h"

#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

void AddCar::Start() {
    int s = SettingsStore::getInt(keys::selectedCar);
    if (s < 0 || s > 2) return;
    if (bikeObj[std::size_t(s)]) bikeObj[std::size_t(s)]->setActive(true);
    for (int i = 0; i < 3; ++i)
        if (i != s && bikeObj[std::size_t(i)]) world().destroy(bikeObj[std::size_t(i)].get());
}

}  // namespace ls
