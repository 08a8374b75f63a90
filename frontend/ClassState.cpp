/*
 * Clears the static references that can outlast a scene: the controllers' Instance slots and the
 * garage's two start panel references. The constant at the end registers the function during
 * static initialisation, so a static added to these classes needs its reset here too.
 */
#include "frontend/ClassState.h"

#include "frontend/animBikerMenu.h"
#include "frontend/garage.h"
#include "frontend/offCanvasGif.h"
#include "frontend/oneMscript.h"
#include "frontend/returnButton.h"
#include "frontend/skinsController.h"
#include "platform/instance.h"

namespace ls {

void resetFrontendClassState() {
    animBikerMenu::Instance.reset();
    garage::Instance.reset();
    garage::startPanel.reset();
    garage::startPanelContent.reset();
    offCanvasGif::Instance.reset();
    oneMscript::Instance.reset();
    returnButton::Instance.reset();
    skinsController::Instance.reset();
}

namespace {
const ClassStateReset registered(resetFrontendClassState);
}

}  // namespace ls
