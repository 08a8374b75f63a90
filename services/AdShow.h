// The advertising and service commands of the channel SDK, by the game's occasions.
#pragma once
#include <string>

#include "services/ClientIdeMessage.h"

namespace ls {

class AdShow {
public:
    // Purposes of a rewarded video, sent as its parameter.
    static constexpr const char* kVideoUnlockCar = "unlockcar";
    static constexpr const char* kVideoDemolition = "GoDemolishonLevel";
    static constexpr const char* kVideoCity = "GoCityLevel";

    static void AdCom();  // menus, pause
    static void AdPause();
    static void AdLoad();     // a scene load starts
    static void AdLoadEnd();  // ...and has ended
    static void AdWin();      // game over
    static void AdLevelChoose();
    static void AdHome();
    static void AdQuit();  // the SDK ends the app
    static void AdLogout();
    static void AdMore();
    static void AdYscl();  // the SDK shows the privacy policy
    // Shows a message to the player: the Chinese text when the game is in Chinese.
    static void AdAlert(const std::string& ch, const std::string& en);
    // A rewarded video for `purpose`; the callback gets true when it was watched to the end.
    static void AdVideo(const std::string& purpose, RewardCallback callback);
    static void AdChannelInfo(ChannelCallback callback);
    static void AdIcon();
};

}  // namespace ls
