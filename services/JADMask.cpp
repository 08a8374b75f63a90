/*
 * Hides the mask's panel at start and on each SDK request; without a live mask, a request only
 * stores its value.
 */
#include "services/JADMask.h"

namespace ls {

std::string JADMask::lastValue;

void JADMask::Show(const std::string& val) {
    lastValue = val;
    if (Instance && Instance->View) Instance->View->setActive(false);
}

void JADMask::Awake() {
    Instance.set(this);
}

void JADMask::Start() {
    if (View) View->setActive(false);
}

void JADMask::OnDestroy() {
    Instance.clear(this);
}

}  // namespace ls
