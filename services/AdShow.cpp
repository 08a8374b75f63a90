/*
 * Turns occasions in the game into named commands for ClientIdeSystem::Control, some with a
 * parameter. No state is kept here, so the order lies with the caller: AdLoad goes before a scene
 * load and AdLoadEnd after it. Answers come back through the callbacks handed on.
 */
#include "services/AdShow.h"

#include "services/ClientIdeSystem.h"
#include "services/LanguageManager.h"

namespace ls {

void AdShow::AdCom() {
    ClientIdeSystem::Control("ADShowNative", "101");
}

// Sends two commands, the native advert first and then the interstitial.
void AdShow::AdPause() {
    AdCom();
    ClientIdeSystem::Control("ADInterstitial", "", true);
}

void AdShow::AdLoad() {
    ClientIdeSystem::Control("ADShowNative", "102");
}
void AdShow::AdLoadEnd() {
    ClientIdeSystem::Control("ADShowNative", "144");
}
void AdShow::AdWin() {
    ClientIdeSystem::Control("ADShowNative", "103", true);
}
void AdShow::AdLevelChoose() {
    ClientIdeSystem::Control("ADShowNative", "105");
}
void AdShow::AdHome() {
    ClientIdeSystem::Control("ADShowNative", "106");
}
void AdShow::AdQuit() {
    ClientIdeSystem::Control("ADShowQuit");
}
void AdShow::AdLogout() {
    ClientIdeSystem::Control("onLogout");
}
void AdShow::AdMore() {
    ClientIdeSystem::Control("ADShowMoreExciting");
}
void AdShow::AdYscl() {
    ClientIdeSystem::Control("YinSiZhengCe");
}

// The language is read at each call, so a change applies from the next message.
void AdShow::AdAlert(const std::string& ch, const std::string& en) {
    ClientIdeSystem::Control("ADShowAlert",
                             LanguageManager::mLanguage == Language::Chinese ? ch : en);
}

void AdShow::AdVideo(const std::string& purpose, RewardCallback callback) {
    ClientIdeSystem::Control("ADShowVideo", purpose, true, std::move(callback));
}

void AdShow::AdChannelInfo(ChannelCallback callback) {
    ClientIdeSystem::Control("onChannelInfo", std::move(callback));
}

void AdShow::AdIcon() {
    ClientIdeSystem::Control("showIconNavtive", "0_500");
}

}  // namespace ls
