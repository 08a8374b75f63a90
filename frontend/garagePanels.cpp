// The garage's panels: the main menu, settings, credits, privacy policy, quit, logout, rate
// and the skin chooser's ways in and out, each keeping the back key's screen record.
#include "frontend/garage.h"
#include "frontend/returnButton.h"
#include "frontend/rotateCar.h"
#include "frontend/skinsController.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"

namespace ls {

namespace {

void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

void enable(const Ref<rotateCar>& r, bool on) {
    if (r) r->setEnabled(on);
}

template <class F>
void record(F op) {
    // A scene without a returnButton skips the record, and the panels still open and close.
    if (returnButton::Instance) op(*returnButton::Instance);
}

}  // namespace

// Leaves the main menu for the bike choice. Both the start panel and its content are hidden, since
// other panels hide the content alone and MainMenu() shows both again.
void garage::play() {
    AdShow::AdLevelChoose();
    click();
    show(garageMenu, true);
    show(startPanelContent, false);
    show(startPanel, false);
    record([](returnButton& r) { r.ImInMotoChoose(); });
}

// Hides the garage menu as well as the settings, so the same call leads back from either of them.
void garage::MainMenu() {
    AdShow::AdHome();
    show(startPanelContent, true);
    show(startPanel, true);
    show(startPanelImage, true);
    show(garageMenu, false);
    show(settingsPanel, false);
    record([](returnButton& r) { r.ImInMainMenu(); });
    click();
}

void garage::SettingsMenu() {
    AdShow::AdCom();
    click();
    show(settingsPanel, true);
    show(startPanelContent, false);
    // The buttons are set from the store at each opening, so they also show choices changed
    // elsewhere since the last time.
    Settings_Selector();
    record([](returnButton& r) { r.ImInSettings(); });
}

void garage::Open_PP_Panel() {
    click();
    show(ppPanel, true);
    record([](returnButton& r) { r.ImInPP(); });
}

// Open_PP_Panel() left the settings panel showing underneath, so only the policy panel has to go
// and the record returns to settings.
void garage::Exit_PP_Panel() {
    click();
    show(ppPanel, false);
    record([](returnButton& r) { r.ImInSettings(); });
}

void garage::Open_Credits_Panel() {
    click();
    show(CreditsObj, true);
    show(Credits_background, true);
    show(settingsPanel, false);
    record([](returnButton& r) { r.ImInCredits(); });
}

// Unlike the policy panel, the credits replaced the settings panel, so it has to be shown again
// here.
void garage::Exit_Credits_Panel() {
    click();
    show(settingsPanel, true);
    show(CreditsObj, false);
    show(Credits_background, false);
    record([](returnButton& r) { r.ImInSettings(); });
}

void garage::Open_Quit_Panel() {
    AdShow::AdCom();
    click();
    if (!exit) {
        AdShow::AdQuit();  // the channel's own quit flow
        return;
    }
    show(quitPanel, true);
    record([](returnButton& r) { r.ImInQuit(); });
}

void garage::Exit_Quit_Panel() {
    AdShow::AdHome();
    click();
    show(quitPanel, false);
    record([](returnButton& r) { r.ImInMainMenu(); });
}

// Uses the same record as the quit panel, ImInQuit(), so the back key's record alone does not tell
// the two apart.
void garage::Open_LogOut_Panel() {
    AdShow::AdCom();
    click();
    show(logoutPanel, true);
    record([](returnButton& r) { r.ImInQuit(); });
}

void garage::Exit_LogOut_Panel() {
    AdShow::AdHome();
    click();
    show(logoutPanel, false);
    record([](returnButton& r) { r.ImInMainMenu(); });
}

// Only the content of the start panel is hidden; the panel itself stays, and Exit_Rate_Panel()
// brings the content back.
void garage::Open_Rate_Panel() {
    click();
    show(ratePanel, true);
    show(startPanelContent, false);
    record([](returnButton& r) { r.ImInRate(); });
}

void garage::Exit_Rate_Panel() {
    click();
    show(startPanelContent, true);
    show(ratePanel, false);
    record([](returnButton& r) { r.ImInMainMenu(); });
}

void garage::quit() {
    AdShow::AdQuit();
}

void garage::logout() {
    AdShow::AdLogout();
}

// The camera and the turning control change over as a pair: the skin view's go on and the bike
// view's go off. Both ways out must undo both, or input would turn a model that is not in view.
void garage::Open_Skins_Panel() {
    AdShow::AdCom();
    click();
    show(cameraDefault, false);
    show(cameraSkins, true);
    show(skinsPanel, true);
    show(startPanelContent, false);
    show(garageMenu, false);
    enable(_rotateCar, false);
    enable(_rotateSkins, true);
    show(startPanelImage, false);
    if (skinsController::Instance) skinsController::Instance->showAvailability();
    record([](returnButton& r) { r.ImInSkins(); });
}

// The way out to the main menu: the start panel's content and image return and the record says
// main menu. Check_Skin_OnLevelStart() runs last, once the bike view is back.
void garage::Exit_Skins_Panel() {
    AdShow::AdHome();
    click();
    show(cameraDefault, true);
    show(cameraSkins, false);
    show(garageMenu, true);
    show(skinsPanel, false);
    show(startPanelContent, true);
    show(startPanelImage, true);
    record([](returnButton& r) { r.ImInMainMenu(); });
    enable(_rotateCar, true);
    enable(_rotateSkins, false);
    if (skinsController::Instance) skinsController::Instance->Check_Skin_OnLevelStart();
}

// The way out to the bike choice. It undoes the cameras and turning controls like
// Exit_Skins_Panel(), but leaves the start panel's content and image hidden and records the bike
// choice instead.
void garage::Exit_Skins_SelectButton_Panel() {
    AdShow::AdLevelChoose();
    click();
    show(cameraDefault, true);
    show(cameraSkins, false);
    show(garageMenu, true);
    show(skinsPanel, false);
    record([](returnButton& r) { r.ImInMotoChoose(); });
    enable(_rotateCar, true);
    enable(_rotateSkins, false);
    if (skinsController::Instance) skinsController::Instance->Check_Skin_OnLevelStart();
}

void garage::ShowRewardedAd_Skin() {
    // The callback captures nothing of the garage and reaches the skin controller through its
    // slot, so it still works if the garage has gone by the time of the answer.
    AdShow::AdVideo(AdShow::kVideoUnlockCar, [](bool watched) {
        if (!watched) {
            AdShow::AdAlert("观看完整视频才能解锁皮肤!",
                            "Watch the full video to unlock the skin!");
            return;
        }
        int k = SettingsStore::getInt(keys::selectedSkin);
        // The stored choice and the unlock number differ by one: choice 1 unlocks skin 2 and
        // choice 33 unlocks skin 34. Choice 0 unlocks nothing.
        if (k >= 1 && k <= 33) keys::unlockSkin(k + 1);
        AdShow::AdAlert("恭喜成功解锁皮肤!", "Congratulations on successfully unlocking the skin!");
        // Runs after the unlock is stored, so that the controller's check can find it.
        if (skinsController::Instance) skinsController::Instance->Skin_Checker();
    });
}

}  // namespace ls
