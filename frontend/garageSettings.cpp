// The garage's settings panel: each choice is stored at once and shown by its pair of buttons;
// volume, music and quality also change the running game at once.
#include "frontend/garage.h"
#include "platform/app.h"
#include "platform/render.h"
#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

namespace {

void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

void tint(const Ref<ui::Image>& img, Color c) {
    if (img) img->color = c;
}

// The stored quality reaches the renderer before the first scene draws, wherever the run
// starts (a ride started from the command line included).
const app::StartHook applyStoredQuality([](const app::Config&, World&) {
    // The high key is tested first and wins if both are present. With neither stored, the renderer
    // keeps its own level.
    if (SettingsStore::hasKey(keys::Hi_Quality))
        QualitySettings::setLevel(2, true);
    else if (SettingsStore::hasKey(keys::Low_Quality))
        QualitySettings::setLevel(1, true);
});

}  // namespace

void garage::setQuality(int level) {
    QualitySettings::setLevel(level, true);
}

void garage::CheckSettingsGarage() {
    // Without a stored volume the game plays at full volume. This method applies the stored
    // choices to the running game as the garage starts, while Settings_Selector() only draws them.
    AudioListener::setVolume(
        SettingsStore::hasKey(keys::volume) ? SettingsStore::getFloat(keys::volume) : 1.0f);
    show(musicObject, !SettingsStore::hasKey(keys::MusicOff));
    if (SettingsStore::hasKey(keys::Hi_Quality))
        setQuality(2);
    else if (SettingsStore::hasKey(keys::Low_Quality))
        setQuality(1);
    show(button_gif_on, !SettingsStore::hasKey(keys::GIF_OFF));
    bool mph = SettingsStore::hasKey(keys::MPH);
    show(button_kmh, !mph);
    show(button_mph, mph);
    if (SettingsStore::hasKey(keys::PP)) show(button_cheat, true);
}

void garage::Settings_Selector() {
    // The key must exist before its value counts: a missing volume means full volume, not silence.
    // The exact comparison works because Mute_On() stores exactly 0.
    bool muted =
        SettingsStore::hasKey(keys::volume) && SettingsStore::getFloat(keys::volume) == 0.0f;
    show(button_muteon, muted);
    show(button_muteoff, !muted);
    // Music counts as on until MusicOff is stored, the same rule CheckSettingsGarage() uses for
    // the music object.
    bool musicOff = SettingsStore::hasKey(keys::MusicOff);
    show(button_musicon, !musicOff);
    show(button_musicoff, musicOff);
    // With no choice stored the level is the one the renderer suggested.
    bool hi = SettingsStore::hasKey(keys::Hi_Quality) ||
              (!SettingsStore::hasKey(keys::Low_Quality) && QualitySettings::level() >= 2);
    // With nothing stored, a renderer level of 2 shows high and a level of 1 shows low. A stored
    // low choice without a high one shows low at either level.
    show(button_hiQuality_off, !hi);
    show(button_hiQuality_on, hi);
    bool gifOff = SettingsStore::hasKey(keys::GIF_OFF);
    show(button_gif_on, !gifOff);
    show(button_gif_off, gifOff);
    bool mph = SettingsStore::hasKey(keys::MPH);
    show(button_kmh, !mph);
    show(button_mph, mph);
    // Only the tilt key is tested, so arrows are highlighted both when chosen and when no steering
    // has been chosen yet.
    bool tilt = SettingsStore::hasKey(keys::Steer_Tilt);
    tint(touchControls, tilt ? kNotChosenTint : kChosenTint);
    tint(tiltControls, tilt ? kChosenTint : kNotChosenTint);
    if (SettingsStore::hasKey(keys::PP)) show(button_cheat, true);
}

// Settings_Selector() draws the tints when the panel opens, so a choice made while it is open has
// to change them here as well.
void garage::Arrows_Steering() {
    keys::chooseSteering(keys::Steer_Arrows);
    tint(touchControls, kChosenTint);
    tint(tiltControls, kNotChosenTint);
    click();
}

void garage::Tilt_Steering() {
    keys::chooseSteering(keys::Steer_Tilt);
    tint(touchControls, kNotChosenTint);
    tint(tiltControls, kChosenTint);
    click();
}

// The visible button names the unit in use, so exactly one of the pair is shown. The run summary
// reads the unit from the mph button too.
void garage::Kmh_unit() {
    keys::chooseUnits(keys::KMH);
    show(button_mph, false);
    show(button_kmh, true);
    click();
}

void garage::Mph_unit() {
    keys::chooseUnits(keys::MPH);
    show(button_mph, true);
    show(button_kmh, false);
    click();
}

// On is the default and has no key of its own, so turning it on means deleting GIF_OFF.
void garage::Gif_On() {
    SettingsStore::deleteKey(keys::GIF_OFF);
    show(button_gif_on, true);
    show(button_gif_off, false);
    click();
}

void garage::Gif_Off() {
    keys::setFlag(keys::GIF_OFF);
    show(button_gif_on, false);
    show(button_gif_off, true);
    click();
}

// Level 2 goes with the high key and level 1 with the low key; the start hook and
// CheckSettingsGarage() use the same pairs and must change together with these.
void garage::Quality_Hi() {
    keys::chooseQuality(keys::Hi_Quality);
    setQuality(2);
    show(button_hiQuality_off, false);
    show(button_hiQuality_on, true);
    click();
}

void garage::Quality_Low() {
    keys::chooseQuality(keys::Low_Quality);
    setQuality(1);
    show(button_hiQuality_off, true);
    show(button_hiQuality_on, false);
    click();
}

// Unmuting goes to full volume, because Mute_On() overwrites the stored volume with 0 and keeps no
// earlier level.
void garage::Mute_Off() {
    SettingsStore::setFloat(keys::volume, 1.0f);
    show(button_muteon, false);
    show(button_muteoff, true);
    click();
    AudioListener::setVolume(1.0f);
}

void garage::Mute_On() {
    SettingsStore::setFloat(keys::volume, 0.0f);
    show(button_muteon, true);
    show(button_muteoff, false);
    // The click is started before the listener volume drops to 0.
    click();
    AudioListener::setVolume(0.0f);
}

// Music is switched through its own object and key, apart from the listener volume, so muting and
// unmuting leave this choice as it is.
void garage::Music_Off() {
    show(button_musicon, false);
    show(button_musicoff, true);
    show(musicObject, false);
    click();
    keys::chooseMusic(keys::MusicOff);
}

void garage::Music_On() {
    show(button_musicon, true);
    show(button_musicoff, false);
    show(musicObject, true);
    click();
    keys::chooseMusic(keys::MusicOn);
}

}  // namespace ls
