// The back key: a record of which screen is showing, and what the key does there.
//
// Rules of use:
// - One per scene; Instance points at the current scene's from Awake until it is destroyed.
// - The garage's screen operations each set their own flag and clear the other garage flags;
//   the ride operations set the two ride flags. Every flag is false when the scene starts.
// - The key acts only in the scenes at positions 1 (the ride with Manager's options panel)
//   and 2 (the city map with its pause panel) of the build's scene list.
#pragma once
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class returnButton : public Behaviour {
public:
    static inline InstanceSlot<returnButton> Instance;

    int currentLevelID = -1;
    bool inMainMenu = false, inMotoChoose = false, inLocation = false, inSteering = false,
         inUnlockCity = false, inSettings = false, inPP = false, inCredits = false, inQuit = false,
         inVideoAds = false, inRate = false, inSkins = false;
    bool inPaused = false, inGamePlay = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ImInMainMenu() { garageScreen(inMainMenu); }
    void ImInMotoChoose() { garageScreen(inMotoChoose); }
    void ImInLocation() { garageScreen(inLocation); }
    void ImInSteering() { garageScreen(inSteering); }
    void ImInUnlockCity() { garageScreen(inUnlockCity); }
    void ImInSettings() { garageScreen(inSettings); }
    void ImInPP() { garageScreen(inPP); }
    void ImInCredits() { garageScreen(inCredits); }
    void ImInQuit() { garageScreen(inQuit); }
    void ImInVideoAds() { garageScreen(inVideoAds); }
    void ImInRate() { garageScreen(inRate); }
    void ImInSkins() { garageScreen(inSkins); }

    void ImInGamePlay() { inGamePlay = true, inPaused = false; }
    void ImInPaused() { inPaused = true, inGamePlay = false; }
    void ImInEndScreen() { inPaused = false, inGamePlay = false; }

    // What the back key does here and now.
    void WhereIam();

private:
    void garageScreen(bool& flag);
};

}  // namespace ls
