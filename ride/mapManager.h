// The city map's ride controller. Only what the back key reaches is here so far: its pause
// and resume; the map's scene start, restart and way back to the garage come with the city
// map itself.
#pragma once
#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class mapManager : public Behaviour {
public:
    static inline InstanceSlot<mapManager> Instance;

    // Set by the scene.
    Ref<GameObject> pausePanel, gameGUI;
    Ref<ui::Image> button_wheelie_image_map;  // the map's wheelie button
    AudioClipRef sound_plopMap;
    Ref<AudioSource> audioSmap;  // this object's source, found at Start

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Pause leaves the back key's record at in play.
    void pauseMap();
    void unpauseMap();
    // The bike dims the map's wheelie button below speed 50 and lights it again above.
    void WheelieEnabledMap();
    void WheelieDisabledMap();
};

}  // namespace ls
