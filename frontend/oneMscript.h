// The intro's scripted sequence: a racer comes into view at 1 s, an explosion goes off at 3 s,
// a puff of smoke follows at 4.5 s while the sky's atmosphere thins from 1 to 0.53 over 4 s,
// and the music starts at 4.95 s. Meanwhile onemilPitchScript slides a sound's pitch down to
// 0.85 once the racer shows. Everything it shows is prepared, hidden, in the scene.
#pragma once
#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ls {

class oneMscript : public Behaviour {
public:
    static inline InstanceSlot<oneMscript> Instance;

    Ref<GameObject> exlpos, PUFF, musicobject, scigacz;
    MaterialRef sky;  // the scene's sky material ("_AtmosphereThickness")
    float atmos = 1;
    float t = 0;
    bool stopupdate = false;
    bool startScigacz = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Sequence Exp();
    Sequence end();
    Sequence scig();
};

class onemilPitchScript : public Behaviour {
public:
    Ref<AudioSource> auds;
    void Update() override;
};

}  // namespace ls
