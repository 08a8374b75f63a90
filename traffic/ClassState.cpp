/*
 * Empties the class-wide Instance slots of CarSpawner and policeChase through a reset function
 * registered during static initialisation.
 */
#include "traffic/ClassState.h"

#include "platform/instance.h"
#include "traffic/CarSpawner.h"
#include "traffic/policeChase.h"

namespace ls {

void resetTrafficClassState() {
    CarSpawner::Instance.reset();
    policeChase::Instance.reset();
}

namespace {
const ClassStateReset registered(resetTrafficClassState);
}

}  // namespace ls
