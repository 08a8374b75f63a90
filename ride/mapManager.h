// The city map's ride controller. Only what the back key reaches is here so far: its pause
// and resume; the map's scene start, restart and way back to the garage come with the city
// map itself.
#pragma once
#include "platform/audio.h"
#include "platform/scene.h"

namespace ls {

class mapManager : public Behaviour {
public:
    static inline mapManager* Instance = nullptr;

    // Set by the scene.
    Ref<GameObject> pausePanel, gameGUI;
    AudioClipRef sound_plopMap;
    Ref<AudioSource> audioSmap;  // this object's source, found at Start

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Pause leaves the back key's record at in play.
    void pauseMap();
    void unpauseMap();
};

}  // namespace ls
