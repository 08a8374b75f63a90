// Flashing red and blue lights and the siren of a police bike or car.
//
// Rules of use:
// - While activeLight is set the lights step through twelve steps of 1 / time seconds each:
//   red, dark, red, dark, blue, dark, blue, dark, then four dark steps, and again.
// - The siren is optional: without policeAudioSource the lights flash in silence.
#pragma once
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace ls {

class PoliceLights : public Behaviour {
public:
    bool activeLight = true;
    float time = 20;  // flash steps per second
    Ref<AudioSource> policeAudioSource;
    std::vector<AudioClipRef> policeAudioClips;
    std::vector<Ref<GameObject>> Redlights;
    std::vector<Ref<GameObject>> Bluelights;
    float timer = 0;
    int lightNum = 0;  // the step shown, 1..12 (0 before the first)

    void Start() override;
    void Update() override;

private:
    void pickSiren();
    void showRed(bool on);
    void showBlue(bool on);
    bool wasOff_ = false;
};

}  // namespace ls
