/*
 * Empties the BikeControl instance slot through a reset function registered during static
 * initialisation.
 */
#include "bike/ClassState.h"

#include "bike/BikeControl.h"
#include "platform/instance.h"

namespace ls {

void resetBikeClassState() {
    BikeControl::Instance.reset();
}

namespace {
const ClassStateReset registered(resetBikeClassState);
}

}  // namespace ls
