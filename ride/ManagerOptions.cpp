// Pause and the options panel, the reset action, and the ride buttons that depend on unlocks.
//
// After the ride has ended the options panel is a plain panel: it neither pauses nor touches
// the volume or the back key.
#include "bike/BikeControl.h"
#include "frontend/returnButton.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "ride/RideFormat.h"
#include "services/AdShow.h"

namespace ls {

using namespace ride;

void Manager::openOptionsPanel() {
    AdShow::AdPause();
    if (gameOver) {
        show(gameUI, false);
        show(gameOverPanel, false);
        show(optionsPanel, true);
        return;
    }
    if (BikeControl::Instance) BikeControl::Instance->StopPointEventsWhenCrash();
    Time::setTimeScale(0);
    show(gameUI, false);
    show(gameOverPanel, false);
    show(optionsPanel, true);
    playOnce(sound_plop);
    if (returnButton::Instance) returnButton::Instance->ImInPaused();
    AudioListener::setVolume(0);
}

void Manager::closeOptionsPanel() {
    show(resetConfirm, false);
    if (gameOver) {
        show(optionsPanel, false);
        return;
    }
    show(optionsPanel, false);
    show(gameUI, true);
    Time::setTimeScale(1);
    playOnce(sound_plop);
    if (returnButton::Instance) returnButton::Instance->ImInGamePlay();
    AudioListener::setVolume(
        SettingsStore::hasKey(keys::volume) ? SettingsStore::getFloat(keys::volume) : 1.0f);
}

void Manager::VolumeSliderChanged(float value) {
    const float v = clamp(value, 0.0f, 1.0f);
    SettingsStore::setFloat(keys::volume, v);
    AudioListener::setVolume(v);
}

void Manager::resetAllSettings() {
    float v = volumeSlider ? volumeSlider->value() : SettingsStore::getFloat(keys::volume, 1.0f);
    SettingsStore::deleteAll();
    SettingsStore::setFloat(keys::volume, v);
    show(resetConfirm, false);
}

void Manager::askToResetAllSettings() {
    playOnce(sound_plop);
    show(resetConfirm, true);
}

void Manager::cancelReset() {
    playOnce(sound_plop);
    show(resetConfirm, false);
}

void Manager::backWhilePaused() {
    if (resetConfirm && resetConfirm->activeSelf())
        cancelReset();
    else
        closeOptionsPanel();
}

bool Manager::panelUp() const {
    for (const Ref<GameObject>* p :
         {&optionsPanel, &gameOverPanel, &gameOverDemolishionPanel, &resetConfirm})
        if (*p && (*p)->activeInHierarchy()) return true;
    return false;
}

void Manager::WheelieEnabled() {
    if (!SettingsStore::hasKey(keys::UnlockedWheelie) || !button_wheelie_image) return;
    button_wheelie_image->color.a = 1;
}

void Manager::WheelieDisabled() {
    if (!SettingsStore::hasKey(keys::UnlockedWheelie) || !button_wheelie_image) return;
    button_wheelie_image->color.a = 0.4f;
}

void Manager::policeLightsGUI() {
    // The bike calls this from its own set-up, which may come before ours.
    if (!policeSiren) policeSiren = world().findIncludingInactive("ButtonPolice");
    show(policeSiren, false);
}

}  // namespace ls
