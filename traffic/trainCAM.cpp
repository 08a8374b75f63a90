/*
 * Switches between the ride view and the train view and passes the view's buttons on to the train.
 * Train_Off restores only the view: path and sound carry on until Train_Stop.
 */
#include "traffic/trainCAM.h"

#include "bike/BikeControl.h"
#include "traffic/CarPath.h"
#include "traffic/CityFigures.h"

namespace ls {

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void trainCAM::OnTriggerEnter(Component& other) {
    // The flag blocks a second entry while the view is open; Train_Off clears it, so riding in
    // again reopens the view.
    if (other.gameObject().compareTag("bike") && !isTrainOn) Train_On();
}

void trainCAM::Train_On() {
    if (CityFigures::train_views++ == 0)
        CityFigures::first_train_view_at = Time::timeSinceLevelLoad();
    show(CamMoto, false);
    show(CamTrain, true);
    show(UI_ButtonsSteering, false);
    // Enabled before Train_Start calls into the path.
    if (_carPathScript) _carPathScript->setEnabled(true);
    Train_Start();
    show(button_Train, true);
    isTrainOn = true;
    if (BikeControl* bike = BikeControl::Instance.get()) bike->StopPointEventsWhenCrash();
}

void trainCAM::Train_Start() {
    // Path and sound are each optional, so either works alone.
    if (_carPathScript) _carPathScript->TrainStart_CarPath();
    if (trainSoundGlobal) trainSoundGlobal->play();
}

void trainCAM::Train_Stop() {
    if (_carPathScript) _carPathScript->TrainStop_CarPath();
    if (trainSoundGlobal) trainSoundGlobal->stop();
}

void trainCAM::Train_Off() {
    show(CamMoto, true);
    show(CamTrain, false);
    show(UI_ButtonsSteering, true);
    show(button_Train, false);
    isTrainOn = false;
}

void trainCAM::Train_Horn() {
    if (trainHorn && horn) trainHorn->playOneShot(horn);
}

}  // namespace ls
