#include "traffic/ClassState.h"

#include "platform/instance.h"
#include "traffic/CarSpawner.h"

namespace ls {

void resetTrafficClassState() {
    CarSpawner::Instance.reset();
}

namespace {
const ClassStateReset registered(resetTrafficClassState);
}

}  // namespace ls
