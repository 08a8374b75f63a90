#include "frontend/StartPanel.h"

#include "services/AdShow.h"

namespace ls {

void StartPanel::Start() {
    AdShow::AdLoad();
    startSequence(splash());
}

Sequence StartPanel::splash() {
    co_await wait::realSeconds(3.0f);  // real time: a paused clock must not hold the splash
    world().loadScene("Garage");
    AdShow::AdLoadEnd();
}

}  // namespace ls
