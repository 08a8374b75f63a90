// Stand-in for the floating-origin finder, holding only what the bike calls. The world issue
// replaces it; each call leaves a log line ("instantFinder.<call>") until then.
#pragma once
#include "platform/scene.h"

namespace ls {

class instantFinder : public Behaviour {
public:
    static Ref<instantFinder> Instance;

    void Awake() override;
    void OnDestroy() override;

    void StartFind();
    void StartFind_Cars();
    void StartFind_Buildings_Alpha();
};

}  // namespace ls
