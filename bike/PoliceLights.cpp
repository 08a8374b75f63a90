/*
 * Runs a countdown that advances a step number, and derives both lamp groups and the siren from
 * activeLight and that step on every update. Switching off hides the lamps and mutes the siren but
 * keeps the step, so the pattern resumes where it stopped.
 */
#include "bike/PoliceLights.h"

#include "platform/mathx.h"
#include "platform/time.h"

namespace ls {

void PoliceLights::Start() {
    pickSiren();
    if (policeAudioSource) policeAudioSource->play();
}

void PoliceLights::pickSiren() {
    if (!policeAudioSource || policeAudioClips.empty()) return;
    policeAudioSource->clip = policeAudioClips[Random::range(0, int(policeAudioClips.size()))];
}

void PoliceLights::showRed(bool on) {
    for (auto& l : Redlights)
        if (l) l->setActive(on);
}

void PoliceLights::showBlue(bool on) {
    for (auto& l : Bluelights)
        if (l) l->setActive(on);
}

void PoliceLights::Update() {
    if (!activeLight) {
        // Each switch-off readies a different siren for the next switch-on.
        if (!wasOff_) {
            wasOff_ = true;
            pickSiren();
            if (policeAudioSource) policeAudioSource->mute = true;
        }
        showRed(false);
        showBlue(false);
        return;
    }
    wasOff_ = false;
    // With time at 20 and 0.02 s frames, timer goes 1, 0.6, 0.2, 0, so the step changes on the
    // third frame. The remainder is dropped, so a step lasts at least one frame.
    timer = moveTowards(timer, 0.0f, Time::deltaTime() * time);
    if (timer == 0) {
        timer = 1;
        lightNum = lightNum >= 12 ? 1 : lightNum + 1;
    }
    if (policeAudioSource) {
        policeAudioSource->mute = false;
        if (!policeAudioSource->isPlaying()) policeAudioSource->play();
    }
    const bool red = lightNum == 1 || lightNum == 3;
    const bool blue = lightNum == 5 || lightNum == 7;
    showRed(red);
    showBlue(blue);
}

}  // namespace ls
