// The settings panel's version label: "VER. " and the game's build version.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class checkVer : public Behaviour {
public:
    std::string gameVer;
    Ref<ui::Text> versionInSettings;

    void Start() override;
};

}  // namespace ls
