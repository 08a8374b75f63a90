// The first-ride help of the ride scenes: the Race help on the first Race ride, the City help on
// the first city ride, each shown for 2 s and then marked as seen. Leaving the scene during
// those 2 s leaves it unmarked, so it shows again next time.
#pragma once
#include "platform/scene.h"

namespace ls {

class firstDialog : public Behaviour {
public:
    Ref<GameObject> raceDialog, cityDialog;  // either may be missing

    void Start() override;

private:
    Sequence help(Ref<GameObject> dialog, const char* key);
};

}  // namespace ls
