// The city map's ride controller. Only what the back key and the bike reach is here so far:
// pause and resume, and the wheelie button's dimming; the map's scene start, restart and way
// back to the garage come with the city map itself.
#pragma once
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class mapManager : public Behaviour {
public:
    static inline Ref<mapManager> Instance;

    // Set by the scene.
    Ref<GameObject> pausePanel, gameGUI;
    Ref<ui::Image> button_wheelie_image_map;
    AudioClipRef sound_plopMap;
    Ref<AudioSource> audioSmap;  // this object's source, found at Start

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Pause leaves the back key's record at in play.
    void pauseMap();
    void unpauseMap();
    // Once the wheelie is unlocked its button is drawn at full or 40 % opacity.
    void WheelieEnabledMap();
    void WheelieDisabledMap();
};

}  // namespace ls
