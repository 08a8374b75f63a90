#include "ride/mapManager.h"

#include "platform/log.h"

namespace ls {

Ref<mapManager> mapManager::Instance;

void mapManager::Awake() { Instance = this; }
void mapManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void mapManager::WheelieEnabledMap() { log::info("mapManager.WheelieEnabledMap"); }
void mapManager::WheelieDisabledMap() { log::info("mapManager.WheelieDisabledMap"); }

}  // namespace ls
