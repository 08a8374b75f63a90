// The splash step before the menu: shows the title for 3 s of real time, then opens "Garage".
#pragma once
#include "platform/scene.h"

namespace ls {

class StartPanel : public Behaviour {
public:
    void Start() override;

private:
    Sequence splash();
};

}  // namespace ls
