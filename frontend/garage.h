// The garage's controller: the bike roster and its unlocks, the settings, the skin panel's
// opening and closing, the level choice with its video gates and the scene load, and the
// screen record the back key keeps (returnButton).
//
// Rules of use:
// - One per "Garage" scene. Instance is set on creation (after the "selectedCar" check) and
//   clears itself when the controller goes.
// - The scene wires every field before the controller wakes; the named objects ("locked car
//   panel", "MusicObj", "Start panel", "start panel content", "location panel", "steering
//   panel", "left", "right", "car name") are looked up by name, shown or hidden, before the
//   first frame, so they must exist by then.
// - Every operation is started by a control of the scene (a button's click); a rewarded video's
//   answer arrives in a later frame and applies to what is shown at that moment.
// - The roster holds exactly three bikes: 0 starter, 1 superbike, 2 police bike.
#pragma once
#include <array>
#include <string>

#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

class rotateCar;

// One bike of the roster. carName is also the key of the bike's owned flag (an int key).
struct Car {
    Ref<GameObject> carModel;
    std::string carName;    // English display name
    std::string carChName;  // Chinese display name
    int carPrice = 0;       // minutes of play before bike 1 or 2 is ready to unlock
};

class garage : public Behaviour {
public:
    static inline InstanceSlot<garage> Instance;
    static inline Ref<GameObject> startPanel, startPanelContent;

    bool exit = false;  // the channel offers its own quit panel
    std::array<Car, 3> cars;
    Ref<GameObject> currentCar;
    Ref<GameObject> leftButton, rightButton, raceButton;
    Ref<GameObject> carName, carLock, carPrice;  // carName and carPrice carry a ui::Text
    Ref<GameObject> text_notready_unlock, text_ready_unlock;
    Ref<GameObject> crashlyticsTest;
    int numberToCheat = 6;
    int timeLeftBike = 0, timeLeftPolice = 0;
    bool timeToUnlockBike = false, timeToUnlockPolice = false;
    Ref<GameObject> textDecrease, unlockParticle;
    Ref<AudioSource> _audioSource;
    AudioClipRef sound_accessdenied, sound_plop, sound_unlockedMoto;
    int selectedMoto = 0;

    // Settings
    Ref<GameObject> musicObject;
    Ref<GameObject> button_muteoff, button_muteon, button_hiQuality_off, button_hiQuality_on,
        button_musicoff, button_musicon, button_gif_off, button_gif_on, button_kmh, button_mph,
        button_cheat;
    Ref<ui::Image> touchControls, tiltControls;
    Ref<GameObject> settingsPanel;

    // Skins
    Ref<GameObject> skinsPanel, cameraDefault, cameraSkins, garageMenu, startPanelImage;
    Ref<rotateCar> _rotateCar, _rotateSkins;

    // Level choice
    Ref<GameObject> locationPanel, steeringPanel, videoAdsPanel, loading;

    // Small panels
    Ref<GameObject> ppPanel, CreditsObj, Credits_background, quitPanel, logoutPanel, ratePanel;

    static constexpr Color kChosenTint{0.984f, 1.0f, 0.0f, 1.0f};
    static constexpr Color kNotChosenTint{0.705f, 0.705f, 0.705f, 1.0f};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- bikes
    void right();
    void left();
    void leftRightButtonHandler();
    void SetMoto0IfException();
    void buyCar();
    void Check_Moto_GP();
    void CheckTimeAfterPurchase();
    void Cheating();
    void GiveMeMinutes();
    void GiveMe60Minutes();
    void DelAllPrefs();
    Sequence DecreaseText();

    // --- settings
    void CheckSettingsGarage();
    void Settings_Selector();
    void Arrows_Steering();
    void Tilt_Steering();
    void Kmh_unit();
    void Mph_unit();
    void Quality_Hi();
    void Quality_Low();
    void Music_On();
    void Music_Off();
    void Mute_On();
    void Mute_Off();
    void Gif_On();
    void Gif_Off();

    // --- skin panel
    void Open_Skins_Panel();
    void Exit_Skins_Panel();
    void Exit_Skins_SelectButton_Panel();
    void ShowRewardedAd_Skin();

    // --- level choice
    void race();
    void Race_Level();
    void City_Level();
    void Demolishion_Level();
    void Race_Gameplay();
    void City_Gameplay();
    void Demolishion_Gameplay();
    void Choose_Steering();
    void ChooseLevel();
    void desert();
    void village();
    void LoadScene_Desert();
    void LoadScene_MainMap();
    void backFromLocation();
    void backFromSteering();
    void backFromVideoPanel();
    void back();

    // --- main menu and small panels
    void play();
    void MainMenu();
    void SettingsMenu();
    void Open_PP_Panel();
    void Exit_PP_Panel();
    void Open_Credits_Panel();
    void Exit_Credits_Panel();
    void Open_Quit_Panel();
    void Exit_Quit_Panel();
    void Open_LogOut_Panel();
    void Exit_LogOut_Panel();
    void Open_Rate_Panel();
    void Exit_Rate_Panel();
    void quit();
    void logout();

    // The display name of bike i in the current language.
    std::string displayName(int i) const;
    // Whether bike i is owned (its flag is non-zero).
    bool owned(int i) const;

private:
    void click();
    void lockDisplay();
    void showCarName();
    void showBike(int i);
    // The steering gate of the level choice: load `scene` after 0.5 s when steering is chosen,
    // otherwise ask for it. clickFirst: the click plays before the panel hides.
    void steeringGate(bool city, bool clickFirst);
    void loadAfterHalfSecond(bool city);
    void setQuality(int level);
};

// The label on an object: its ui::Text, or null.
ui::Text* labelOf(const Ref<GameObject>& o);

}  // namespace ls
