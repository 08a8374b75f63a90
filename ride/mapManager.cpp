#include "ride/mapManager.h"

#include "bike/BikeControl.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"

namespace ls {

void mapManager::Awake() {
    Instance.set(this);
}

void mapManager::OnDestroy() {
    Instance.clear(this);
}

void mapManager::Start() {
    Time::setTimeScale(1);
    audioSmap = gameObject().getComponent<AudioSource>();
}

void mapManager::pauseMap() {
    AdShow::AdCom();
    AdShow::AdPause();
    if (pausePanel) pausePanel->setActive(true);
    if (gameGUI) gameGUI->setActive(false);
    if (BikeControl::Instance) BikeControl::Instance->StopPointEventsWhenCrash();
    Time::setTimeScale(0);
    if (audioSmap && sound_plopMap) audioSmap->playOneShot(sound_plopMap);
    AudioListener::setVolume(0);
}

void mapManager::unpauseMap() {
    if (pausePanel) pausePanel->setActive(false);
    if (gameGUI) gameGUI->setActive(true);
    Time::setTimeScale(1);
    if (audioSmap && sound_plopMap) audioSmap->playOneShot(sound_plopMap);
    AudioListener::setVolume(SettingsStore::getFloat(keys::volume, 1.0f));
}

void mapManager::WheelieEnabledMap() {
    if (!SettingsStore::hasKey(keys::UnlockedWheelie) || !button_wheelie_image_map) return;
    button_wheelie_image_map->color.a = 1;
}

void mapManager::WheelieDisabledMap() {
    if (!SettingsStore::hasKey(keys::UnlockedWheelie) || !button_wheelie_image_map) return;
    button_wheelie_image_map->color.a = 0.4f;
}

}  // namespace ls
