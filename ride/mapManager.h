// Stand-in for the City ride's controller, holding only what the bike calls. The ride issue
// replaces it; each call leaves a log line ("mapManager.<call>") until then.
#pragma once
#include "platform/scene.h"

namespace ls {

class mapManager : public Behaviour {
public:
    static Ref<mapManager> Instance;

    void Awake() override;
    void OnDestroy() override;

    void WheelieEnabledMap();
    void WheelieDisabledMap();
};

}  // namespace ls
