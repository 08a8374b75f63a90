// Counts the play time of its scene in whole minutes and adds it to "Time_InGame" when the
// scene ends (or the game closes). Only game time counts: a paused game adds nothing.
#pragma once
#include "platform/scene.h"

namespace ls {

class timeInGame : public Behaviour {
public:
    float startupTime = 0;  // seconds: the last sample of the time since the scene loaded
    int timeInGameInt = 0;  // minutes this scene adds, computed when it ends
    int sumTime = 0;        // minutes: the new total

    void Start() override;
    void OnDestroy() override;

private:
    Sequence sampleEverySecond();
};

}  // namespace ls
