// The train view. When the rider rides into its trigger volume, the ride camera hands over to
// the train camera, the steering buttons give way to the train view's own, the train runs at
// its running speed with its sound, and the bike's controls are released. The train view's
// buttons call Train_Off (back to the bike), Train_Stop, Train_Start and Train_Horn.
#pragma once
#include "platform/audio.h"
#include "platform/scene.h"

namespace ls {

class CarPath;

class trainCAM : public Behaviour {
public:
    Ref<GameObject> CamMoto;
    Ref<GameObject> CamTrain;
    Ref<GameObject> UI_ButtonsSteering;
    Ref<CarPath> _carPathScript;
    Ref<GameObject> button_Train;
    Ref<AudioSource> trainHorn;
    Ref<AudioSource> trainSoundGlobal;
    AudioClipRef horn;
    bool isTrainOn = false;

    void OnTriggerEnter(Component& other) override;

    void Train_On();
    void Train_Start();
    void Train_Off();
    void Train_Stop();
    void Train_Horn();
};

}  // namespace ls
