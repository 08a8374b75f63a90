#include "frontend/ClassState.h"

#include "frontend/offCanvasGif.h"
#include "frontend/returnButton.h"
#include "platform/instance.h"

namespace ls {

void resetFrontendClassState() {
    offCanvasGif::Instance.reset();
    returnButton::Instance.reset();
}

namespace {
const ClassStateReset registered(resetFrontendClassState);
}

}  // namespace ls
