#include "services/JADMask.h"

namespace ls {

Ref<JADMask> JADMask::Instance;
std::string JADMask::lastValue;

void JADMask::Show(const std::string& val) {
    lastValue = val;
    if (Instance && Instance->View) Instance->View->setActive(false);
}

void JADMask::Awake() {
    Instance = this;
}

void JADMask::Start() {
    if (View) View->setActive(false);
}

void JADMask::OnDestroy() {
    if (Instance == this) Instance.reset();
}

}  // namespace ls
