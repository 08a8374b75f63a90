// The controller of one ride in "Desert": Race and Demolition.
//
// Rules of use:
// - One Manager per ride scene. Instance points at it from Awake until it is destroyed; other
//   behaviours call it through Instance when it is non-null.
// - The class-wide values (distance, scores, count, gameOver, the two new-best labels) outlive
//   the scene; scene start resets distance and gameOver, restart() and garage() reset the
//   scores.
// - The scene objects it drives are looked up by name at Start (see lookUpSceneObjects); the
//   sounds, camPos2 and volumeSlider are set on the object by the scene builder.
// - Units: distance in km, bike speed in km/h (BikeControl::speed), times in game seconds.
#pragma once
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/instance.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

// What the rides of one run add up to, for the run summary.
struct RideRunFigures {
    int rides = 0, crashes = 0, continues = 0, restarts = 0, wrecks = 0, demolitionEnds = 0,
        coolDrivers = 0, coins = 0, jumps = 0, closePasses = 0;
    std::vector<int> milestones;  // km of each milestone reached, in order
    float furthestKm = 0, bestScore = 0;
};

class Manager : public Behaviour {
public:
    // --- class-wide
    static inline InstanceSlot<Manager> Instance;
    static inline float distance = 0;
    static inline float scorePoints = 0;
    static inline float scoreDemolishionPoints = 0;
    static inline bool count = false;
    static inline bool gameOver = false;
    static inline Ref<GameObject> bestDistanceLabel;
    static inline Ref<GameObject> bestDistanceLabelDem;

    // --- set by the scene
    Vec3 camPos2{8, 5, 0};
    AudioClipRef sound_slowdown, sound_jumpbonus, sound_survived, sound_timerTick, sound_plop,
        sound_unlockeWheelie, sound_scratch, sound_photo;
    Ref<ui::Slider> volumeSlider;
    // The continue offer's element of the game-over panel (its name is ours).
    static constexpr const char* kVideoRetryName = "video_retry";
    // The coin pickup effect shown by AddPoints_Coins.
    static constexpr const char* kCoinsParticleName = "coins_particle";
    // Purpose sent with the continue's rewarded video.
    static constexpr const char* kVideoContinue = "ContinueRide";
    // The reset's confirmation over the options panel (its name is ours).
    static constexpr const char* kResetConfirmName = "reset confirm panel";

    // --- found at Start
    Ref<AudioSource> audioS;
    Ref<GameObject> musicObject, loadingScreen, gameUI, distanceLabelObj, scoreLabelObj,
        distanceText, scoreText, gameOverPanel, distanceObject, gameOverButtons, coinText,
        videoRetry, Loading_ProgressBar, optionsPanel, buttonsSteering, button_wheelie,
        button_handbrake, buttonsArrows, countDownText, bestDistanceText, closePassText,
        slowdown_dialog, jumpBonus_dialog, slowdown_1KM, speedlimit_flash, cooldriver_dialog,
        coinsParticle, policeSiren, timerLabel, timerText, demolishionScore, scoreDemolishionText,
        scoreDemolishionEndText, gameOverDemolishionPanel, closePassComboText, resetConfirm;
    Ref<ui::Image> button_wheelie_image;

    // --- per ride
    Vec3 camPos1{0, 0, 0};
    float camJourneyLength = 0;
    float camStartTime = 0;
    bool goToCamPos1 = false, goToCamPos2 = false;
    float timeLeft = 1;
    bool stopMassRetry = false;
    bool stopWhenButtonsRetry = false;
    bool adWatched = false;
    bool StartWatchingVidAd = false;
    // Demolition clock
    float countDown = 3.5f;
    float startTime = 0;
    float guiTime = 0;
    bool timerStart = false;
    bool stopMassBlinking = false;
    // Milestones reached in this ride
    // Close passes in a row (each within kComboSeconds of the one before)
    static constexpr float kComboSeconds = 3;
    int closePassCombo = 0;
    bool dist1KM = false, dist2KM = false, dist5KM = false, dist10KM = false, dist15KM = false,
         dist20KM = false, dist50KM = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- ride lifecycle
    void Crash();
    void StartWatchingVideoAd();
    void SkipContinue();
    void ContinueAfterWatchVideo();
    void restart();
    void garage();
    // The class-wide distance and scores back to 0, as every way into a new ride needs.
    static void clearRideScores() { distance = scorePoints = scoreDemolishionPoints = 0; }
    void ShowAdmobInterstitial();
    void changeCameraPosition();
    bool isDemolition() const { return demolition_; }

    // --- scoring events
    void AddPoints_ClosePass();
    void AddPoints_Demolishion();
    void AddPoints_Coins();
    void _showDialog_JumpBonus();
    void _showDialog_SlowDown();
    void CoolDriverFake();
    // What the close pass notice's combo line says after `passes` passes in a row.
    static std::string comboText(int passes);
    void AddPoints_JumpBonus() { scorePoints += 25; }
    void AddPoints_1KM() { scorePoints += 5; }
    void AddPoints_2KM() { scorePoints += 10; }
    void AddPoints_5KM() { scorePoints += 25; }
    void AddPoints_10KM() { scorePoints += 50; }
    void AddPoints_15KM() { scorePoints += 75; }
    void AddPoints_20KM() { scorePoints += 100; }
    void AddPoints_50KM() { scorePoints += 500; }
    void AddPoints_CoolDrive() { scorePoints += 40; }
    void Unlock_Wheelie();
    void Unlock_Handbrake();
    void Unlock_Trucker();
    void Unlock_Robber();
    void Unlock_Chick();
    void Unlock_Emo();
    void Unlock_Firefigher();
    void scoreTextColorBasic();

    // --- Demolition
    void DemolishionEndScreen();

    // --- pause, options and ride buttons
    void openOptionsPanel();
    void closeOptionsPanel();
    void resetAllSettings();       // the reset action, once confirmed; closes the confirmation
    void askToResetAllSettings();  // the options panel's reset button
    void cancelReset();
    // The back key while paused: closes the confirmation when it is up, else resumes.
    void backWhilePaused();
    // A panel (pause, game over, continue, Demolition's end, the confirmation) has the keys.
    bool panelUp() const;
    // The options panel's volume slider moved: the player hears the new volume at once and it
    // is stored, as the garage's slider stores it; the resume plays at the stored "volume".
    void VolumeSliderChanged(float value);
    void WheelieEnabled();
    void WheelieDisabled();
    void policeLightsGUI();

    // --- figures of the whole run, for its summary (not game state)
    using RunFigures = RideRunFigures;
    static inline RideRunFigures run;

private:
    void lookUpSceneObjects();
    void applyInitialStates();
    void raceStep(float dt);
    void continueOfferStep(float dt);
    void restoreGameOverButtons();
    void cameraMove();
    void startMilestoneAt(int hundredths);

    // Demolition pieces
    void demolitionSceneStart();
    void countDownDisplayStep(float dt);
    void clockStep();

    Sequence delayScratch();
    Sequence reloadAfterDelay();
    Sequence showClosePassText();
    Sequence showDemolishionText();
    Sequence showDialog_Coins();
    Sequence showDialog_JumpBonus();
    Sequence showDialog_SlowDown();
    Sequence showDialog_CoolDriver();
    Sequence showMilestone(int index);
    Sequence CountDown();
    Sequence timerCountdownSound();
    Sequence blinkTimer();

    void playOnce(const AudioClipRef& clip);
    bool* milestoneFlag(int index);

    bool demolition_ = false;
    float lastClosePass_ = 0;
    GameObject* mainCamera() const;
};

}  // namespace ls
