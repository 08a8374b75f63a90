/*
 * Runs the city map ride on settings read from the store. Start sets time running and fits
 * buttons, music and volume to the stored keys; pausing and resuming then swap two panels and move
 * time scale and listener volume together. Restart and garage both end in an asynchronous scene
 * load behind the loading screen.
 */
#include "ride/mapManager.h"

#include "bike/BikeControl.h"
#include "frontend/returnButton.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"

namespace ls {

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
// Falls back to 1 when no volume is stored, so a resume or restart still lifts the listener from
// the pause's 0.
float storedVolume() {
    return SettingsStore::getFloat(keys::volume, 1.0f);
}
}  // namespace

void mapManager::Awake() {
    Instance.set(this);
}

void mapManager::OnDestroy() {
    Instance.clear(this);
}

void mapManager::Start() {
    Time::setTimeScale(1);
    audioSmap = gameObject().getComponent<AudioSource>();
    if (returnButton::Instance) returnButton::Instance->ImInGamePlay();
    selectedCar = SettingsStore::getInt(keys::selectedCar);
    // The key's presence counts here, not its value: a stored 0 would still show the button.
    if (SettingsStore::hasKey(keys::UnlockedWheelie)) show(button_wheelie_map, true);
    if (SettingsStore::hasKey(keys::UnlockedHandbrake)) show(button_handbrake_map, true);
    if (SettingsStore::hasKey(keys::Steer_Tilt)) show(buttonsArrowsMap, false);
    // Starting this map once marks it as unlocked; a mark already stored is kept.
    if (!SettingsStore::hasKey(keys::City_Unlocked))
        SettingsStore::setString(keys::City_Unlocked, keys::mark::City_Unlocked);
    if (selectedCar == 2) show(button_policelights_map, true);
    if (SettingsStore::hasKey(keys::volume)) AudioListener::setVolume(storedVolume());
    if (SettingsStore::hasKey(keys::MusicOff)) show(musicObject, false);
}

void mapManager::pauseMap() {
    AdShow::AdCom();
    AdShow::AdPause();
    show(pausePanel, true);
    show(gameGUI, false);
    if (BikeControl::Instance) BikeControl::Instance->StopPointEventsWhenCrash();
    Time::setTimeScale(0);
    if (audioSmap && sound_plopMap) audioSmap->playOneShot(sound_plopMap);
    AudioListener::setVolume(0);
    // Recorded, so the back key on the open panel resumes instead of pausing again.
    if (returnButton::Instance) returnButton::Instance->ImInPaused();
}

void mapManager::unpauseMap() {
    show(pausePanel, false);
    show(gameGUI, true);
    Time::setTimeScale(1);
    if (audioSmap && sound_plopMap) audioSmap->playOneShot(sound_plopMap);
    AudioListener::setVolume(storedVolume());
    if (returnButton::Instance) returnButton::Instance->ImInGamePlay();
}

void mapManager::restartMap() {
    // Must come before the sequence: its 0.5 s wait runs on game time, so at the pause's scale of
    // 0 the reload would never come.
    Time::setTimeScale(1);
    AudioListener::setVolume(storedVolume());
    ShowAdmobInterstitial();
    startSequence(reloadAfterDelay());
}

Sequence mapManager::reloadAfterDelay() {
    co_await wait::seconds(0.5f);
    AdShow::AdLoad();
    show(loadingScreenMap, true);
    world().loadSceneAsync(world().activeScene().name);
    AdShow::AdLoadEnd();
}

void mapManager::garageMap() {
    AdShow::AdLoad();
    show(loadingScreenMap, true);
    world().loadSceneAsync("Garage");
    AdShow::AdLoadEnd();
    AdShow::AdHome();
}

void mapManager::ShowAdmobInterstitial() {
    keys::countRestart();
}

void mapManager::WheelieEnabledMap() {
    // Needs both the stored unlock and the image. Alpha alone changes, 1 here and 0.4 when dimmed,
    // so the button stays active.
    if (!SettingsStore::hasKey(keys::UnlockedWheelie) || !button_wheelie_image_map) return;
    button_wheelie_image_map->color.a = 1;
}

void mapManager::WheelieDisabledMap() {
    if (!SettingsStore::hasKey(keys::UnlockedWheelie) || !button_wheelie_image_map) return;
    button_wheelie_image_map->color.a = 0.4f;
}

}  // namespace ls
