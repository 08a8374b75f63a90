// The pedestrian walking her path across the street. The rider's first touch knocks her over:
// her body falls freely, the effect and the sound play, and her path stops for good.
#pragma once
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace ls {

class grannyDestroy : public Behaviour {
public:
    Ref<GameObject> fireExplosions;
    Ref<AudioSource> audioSource;
    AudioClipRef clipExplo;
    Ref<GameObject> GrannyCarPath;  // carries her CarPath
    bool once = false;
    Ref<Rigidbody> rigidGranny;  // kinematic until hit
    Ref<Animator> animatorGranny;

    void OnCollisionEnter(const Collision& c) override;

    void Granny_Destroy();
    void PlayDeathFalling();
};

}  // namespace ls
