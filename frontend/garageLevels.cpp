// The level choice: Race at once, City and Demolition after a full rewarded video, the
// steering method asked for once, and the ride scene loaded behind the loading screen.
#include "frontend/garage.h"
#include "frontend/returnButton.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"

namespace ls {

namespace {

// Race and Demolition share this scene; the stored mode key tells them apart.
constexpr const char* kDesert = "Desert";
constexpr const char* kCity = "A_MainMap";
constexpr float kLoadDelay = 0.5f;

void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

// The presence of either key counts, whatever its value.
bool steeringChosen() {
    return SettingsStore::hasKey(keys::Steer_Arrows) || SettingsStore::hasKey(keys::Steer_Tilt);
}

// Has to follow each switch to this panel, or the back key would act on the previous one. Without
// a returnButton nothing is recorded.
void recordLocation() {
    if (returnButton::Instance) returnButton::Instance->ImInLocation();
}

void recordSteering() {
    if (returnButton::Instance) returnButton::Instance->ImInSteering();
}

}  // namespace

void garage::race() {
    AdShow::AdLevelChoose();
    click();
    show(locationPanel, true);
    recordLocation();
}

void garage::loadAfterHalfSecond(bool city) {
    // These names have to match the ones garage::Awake registers.
    invoke(city ? "LoadScene_MainMap" : "LoadScene_Desert", kLoadDelay);
}

// With steering chosen, the location panel stays up while the load waits. Otherwise no load is
// scheduled and the city argument is not kept: ChooseLevel later works out the scene from the
// stored mode.
void garage::steeringGate(bool city, bool clickFirst) {
    if (steeringChosen()) {
        if (clickFirst) click();
        show(steeringPanel, false);
        loadAfterHalfSecond(city);
        return;
    }
    show(locationPanel, false);
    show(steeringPanel, true);
    recordSteering();
    click();
}

// Leaves the mode key alone; Race_Gameplay stores it in a call of its own.
void garage::Race_Level() {
    steeringGate(false, true);
}

void garage::City_Level() {
    Ref<garage> self(this);
    AdShow::AdVideo(AdShow::kVideoCity, [self](bool watched) {
        if (!watched) {
            AdShow::AdAlert("观看完整视频才能游玩该关卡!",
                            "You can only play this level by watching the full video!");
            return;
        }
        AdShow::AdAlert("恭喜开始游玩该关卡!", "Congratulations on starting to play this level!");
        // The alerts need no garage, but everything after this does, and it may have gone while
        // the video played.
        if (!self) return;
        // The mode is stored before the gate because, if steering still has to be chosen,
        // ChooseLevel has only this key to find the scene by.
        self->City_Gameplay();
        // City_Unlocked affects only the click sound, and only when steering is already chosen;
        // the branch that asks for steering clicks either way.
        self->steeringGate(true, SettingsStore::hasKey(keys::City_Unlocked));
    });
}

void garage::Demolishion_Level() {
    Ref<garage> self(this);
    AdShow::AdVideo(AdShow::kVideoDemolition, [self](bool watched) {
        if (!watched) {
            AdShow::AdAlert("观看完整视频才能游玩该关卡!",
                            "You can only play this level by watching the full video!");
            return;
        }
        AdShow::AdAlert("恭喜开始游玩该关卡!", "Congratulations on starting to play this level!");
        if (!self) return;
        self->Demolishion_Gameplay();
        // False selects the Desert scene, which Demolition shares with Race.
        self->steeringGate(false, true);
    });
}

void garage::Race_Gameplay() {
    keys::chooseMode(keys::Race_Gameplay);
}

void garage::City_Gameplay() {
    keys::chooseMode(keys::City_Gameplay);
}

void garage::Demolishion_Gameplay() {
    keys::chooseMode(keys::Demolishion_Gameplay);
}

void garage::Choose_Steering() {
    // Once a method is stored, further calls do nothing, not even the click.
    if (steeringChosen()) return;
    show(steeringPanel, true);
    recordSteering();
    click();
}

// Carries on after the steering choice. Race and Demolition are tested ahead of City, so Desert
// would win if both kinds of key were stored. With no mode stored the panels stay open and nothing
// loads.
void garage::ChooseLevel() {
    bool desertRide = SettingsStore::hasKey(keys::Race_Gameplay) ||
                      SettingsStore::hasKey(keys::Demolishion_Gameplay);
    if (!desertRide && !SettingsStore::hasKey(keys::City_Gameplay)) return;
    show(steeringPanel, false);
    show(locationPanel, false);
    loadAfterHalfSecond(!desertRide);
}

void garage::desert() {
    loadAfterHalfSecond(false);
}

void garage::village() {
    loadAfterHalfSecond(true);
}

void garage::LoadScene_Desert() {
    AdShow::AdLoad();
    // The loading screen goes up before the load starts, so it covers the wait.
    show(loading, true);
    world().loadSceneAsync(kDesert);
    AdShow::AdLoadEnd();
}

void garage::LoadScene_MainMap() {
    AdShow::AdLoad();
    show(loading, true);
    // When the scene is absent only a warning is logged, and AdLoadEnd still runs, so each AdLoad
    // has its matching end. That end follows the start of the asynchronous load, not its
    // completion.
    if (world().hasScene(kCity))
        world().loadSceneAsync(kCity);
    else
        log::warn("garage: the city map is not in this build; the loading screen stays");
    AdShow::AdLoadEnd();
}

void garage::backFromLocation() {
    click();
    show(locationPanel, false);
    if (returnButton::Instance) returnButton::Instance->ImInMotoChoose();
}

void garage::backFromSteering() {
    click();
    // steeringGate hid this panel when it asked for steering, so going back has to show it again
    // and record it as the current one.
    show(locationPanel, true);
    show(steeringPanel, false);
    recordLocation();
}

void garage::backFromVideoPanel() {
    click();
    show(locationPanel, true);
    show(videoAdsPanel, false);
    recordLocation();
}

// Hides the panel without the click or the screen record that backFromLocation adds.
void garage::back() {
    AdShow::AdHome();
    show(locationPanel, false);
}

}  // namespace ls
