// Stand-in for the scenery spawner, holding only what the bike calls. The world issue replaces
// it; each call leaves a log line ("EnvironmentSpawner.<call>") until then.
#pragma once
#include "platform/scene.h"

namespace ls {

class EnvironmentSpawner : public Behaviour {
public:
    static Ref<EnvironmentSpawner> Instance;

    void Awake() override;
    void OnDestroy() override;

    void CleanSpawnerFor_FloatPrecision();
};

}  // namespace ls
