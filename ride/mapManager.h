// The city map's ride controller: applies the settings when the map starts, shows the buttons
// the player has unlocked, pauses and resumes, restarts the map (counting the restart for the
// advert pacing) and goes back to the garage. Every scene object is set on it by the scene.
#pragma once
#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class mapManager : public Behaviour {
public:
    static inline InstanceSlot<mapManager> Instance;

    // Set by the scene. The wheelie, handbrake and police-lights buttons start hidden.
    Ref<GameObject> button_wheelie_map, button_handbrake_map, button_policelights_map;
    Ref<GameObject> buttonsArrowsMap;
    Ref<GameObject> loadingScreenMap;
    Ref<GameObject> pausePanel, gameGUI;
    Ref<GameObject> musicObject;
    Ref<ui::Image> button_wheelie_image_map;  // the map's wheelie button
    Ref<AudioSource> audioSmap;               // this object's source, found at Start
    AudioClipRef sound_plopMap;

    // The bike chosen in the garage, as read at Start.
    int selectedCar = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Pause leaves the back key's record at in play.
    void pauseMap();
    void unpauseMap();
    // Reloads the map 0.5 s of game time later behind the loading screen.
    void restartMap();
    void garageMap();
    // The bike dims the map's wheelie button below speed 50 and lights it again above.
    void WheelieEnabledMap();
    void WheelieDisabledMap();
    // Counts the restart for the interstitial pacing, as the Desert's controller does.
    void ShowAdmobInterstitial();

private:
    Sequence reloadAfterDelay();
};

}  // namespace ls
