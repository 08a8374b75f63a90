// Stand-in for the ride controller, holding only what the bike calls. The ride issue replaces
// it with the real one; each call leaves a log line ("Manager.<call>") until then.
#pragma once
#include "platform/scene.h"

namespace ls {

class Manager : public Behaviour {
public:
    static Ref<Manager> Instance;
    static bool gameOver;

    void Awake() override;
    void OnDestroy() override;

    void policeLightsGUI();
    void WheelieEnabled();
    void WheelieDisabled();
    void CoolDriverFake();
    // Ends the ride: game over, and the bike's controls are released.
    void Crash();
};

}  // namespace ls
