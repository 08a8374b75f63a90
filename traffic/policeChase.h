// The police chase set piece: a police car chasing a bus on paths through the streets, with
// onlookers. CarDestroy ends it: the police car burns, both stop for good, the onlookers change.
#pragma once
#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ls {

class policeChase : public Behaviour {
public:
    static inline InstanceSlot<policeChase> Instance;

    Ref<MeshRenderer> rend;
    MaterialRef carBodyMatDestroyed;
    Ref<GameObject> fireExplosions;
    Ref<AudioSource> audioSource;
    Ref<GameObject> policeCar, busCar;
    Ref<GameObject> peopleChase;
    Ref<GameObject> radarringOff;
    Ref<GameObject> people1, people2, people3;

    void Awake() override;
    void OnDestroy() override;

    void CarDestroy();
};

}  // namespace ls
