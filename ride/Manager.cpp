#include "ride/Manager.h"

#include "bike/BikeControl.h"
#include "platform/log.h"

namespace ls {

Ref<Manager> Manager::Instance;
bool Manager::gameOver = false;

void Manager::Awake() { Instance = this; }
void Manager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void Manager::policeLightsGUI() { log::info("Manager.policeLightsGUI"); }
void Manager::WheelieEnabled() { log::info("Manager.WheelieEnabled"); }
void Manager::WheelieDisabled() { log::info("Manager.WheelieDisabled"); }
void Manager::CoolDriverFake() { log::info("Manager.CoolDriverFake"); }

void Manager::Crash() {
    log::info("Manager.Crash");
    gameOver = true;
    if (auto* bike = BikeControl::Instance.get()) bike->StopPointEventsWhenCrash();
}

}  // namespace ls
