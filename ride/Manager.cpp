// Scene start, the per-frame step, crash and continue, leaving the ride, the camera move.
#include "ride/Manager.h"

#include <algorithm>

#include "bike/BikeControl.h"
#include "frontend/Bindings.h"
#include "frontend/offCanvasGif.h"
#include "frontend/returnButton.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/RideFormat.h"
#include "services/AdShow.h"
#include "services/GPautentication.h"
#include "world/ScrollTexture.h"

namespace ls {

using namespace ride;

// Runs one ride from scene start to the way out. Start finds the scene objects, hides the panels
// and picks Race or Demolition; Update then drives the matching step each frame while gameOver is
// false. Crash sets gameOver, stores new bests and puts up the end panel, and from then on Update
// runs the continue offer instead. A watched video clears gameOver and the same ride goes on with
// its distance and score; otherwise the player leaves by restart or garage, which clear the scores
// and load a scene.
void Manager::Awake() {
    Instance.set(this);
}

void Manager::OnDestroy() {
    Instance.clear(this);
}

GameObject* Manager::mainCamera() const {
    return world().findWithTag("MainCamera");
}

void Manager::Start() {
    ++run.rides;
    Time::setTimeScale(1);
    distance = 0;
    countDown = 3.5f;
    // gameOver is class-wide and may still be true from a crash in the previous scene; left so,
    // Update would run the continue offer and not the ride.
    gameOver = false;

    if (GameObject* cam = mainCamera()) camPos1 = cam->transform().localPosition();
    // The ls:: is needed because the member distance hides the function. From (0,0,0) to (8,5,0)
    // the length is about 9.43, from which cameraMove gets its travel time.
    camJourneyLength = ls::distance(camPos1, camPos2);
    audioS = gameObject().getComponent<AudioSource>();

    musicObject = world().findIncludingInactive("MusicObj");
    if (SettingsStore::hasKey(keys::volume))
        AudioListener::setVolume(SettingsStore::getFloat(keys::volume));
    if (SettingsStore::hasKey(keys::MusicOff)) show(musicObject, false);

    // The lookup must come first: applyInitialStates and the show calls below work on the
    // references it fills.
    lookUpSceneObjects();
    applyInitialStates();
    if (!SettingsStore::hasKey(keys::Steer_Arrows)) show(buttonsArrows, false);

    // The presence of the key picks the mode, whatever its value, and the choice holds until the
    // next scene start.
    demolition_ = SettingsStore::hasKey(keys::Demolishion_Gameplay);
    if (demolition_) {
        demolitionSceneStart();
    } else {
        show(gameUI, true);
        show(countDownText, false);
        show(demolishionScore, false);
        show(gameOverDemolishionPanel, false);
    }
    if (!SettingsStore::hasKey(keys::UnlockedWheelie)) show(button_wheelie, false);
    if (!SettingsStore::hasKey(keys::UnlockedHandbrake)) show(button_handbrake, false);
    if (returnButton::Instance) returnButton::Instance->ImInGamePlay();
}

// A missing object asked for through need is logged and its reference left null; optional leaves
// it null without a message. Inactive objects are searched too, so a panel that starts hidden is
// still found.
void Manager::lookUpSceneObjects() {
    auto need = [](const char* name) {
        GameObject* o = world().findIncludingInactive(name);
        if (!o) log::error(std::string("ride scene has no object named '") + name + "'");
        return Ref<GameObject>(o);
    };
    auto optional = [](const char* name) {
        return Ref<GameObject>(world().findIncludingInactive(name));
    };
    loadingScreen = need("loading");
    gameUI = need("Game UI");
    distanceLabelObj = need("Distance label");
    scoreLabelObj = need("Score label");
    distanceText = need("Distance text");
    scoreText = need("Score text");
    bestDistanceLabel = need("best_distance_l");
    bestDistanceLabelDem = need("best_distance_l_dem");
    gameOverPanel = need("game_over_panel");
    distanceObject = need("Distance");
    gameOverButtons = need("buttons");
    coinText = need("coin text");
    videoRetry = optional(kVideoRetryName);
    Loading_ProgressBar = need("loading_progress");
    optionsPanel = need("options panel");
    buttonsSteering = need("Buttons_Steering");
    button_wheelie = need("ButtonWheelie");
    button_handbrake = need("ButtonHandbrake");
    buttonsArrows = need("Button_arrows");
    countDownText = need("count down text");
    bestDistanceText = need("best");
    closePassText = need("ClosePass_Text");
    closePassComboText = optional("ClosePass_Combo");
    resetConfirm = optional(kResetConfirmName);
    slowdown_dialog = need("Dialog_SlowDown");
    jumpBonus_dialog = need("Dialog_JumpBonus");
    slowdown_1KM = need("Dialog_1KM");
    speedlimit_flash = need("ImageFlash");
    cooldriver_dialog = need("Dialog_CoolDriver");
    coinsParticle = optional(kCoinsParticleName);
    policeSiren = optional("ButtonPolice");
    timerLabel = need("TimeDemolishion label");
    timerText = need("TimeDemolishion text");
    demolishionScore = need("ScoreDemolishion label");
    gameOverDemolishionPanel = need("gameOverDemolishion panel");
    // Kept so that WheelieEnabled and WheelieDisabled can change the button's opacity without a
    // lookup each time.
    if (button_wheelie) button_wheelie_image = button_wheelie->getComponent<ui::Image>();
}

void Manager::applyInitialStates() {
    for (auto* o : {&loadingScreen, &bestDistanceLabel, &bestDistanceLabelDem, &gameOverPanel,
                    &videoRetry, &optionsPanel, &closePassText, &slowdown_dialog, &jumpBonus_dialog,
                    &slowdown_1KM, &speedlimit_flash, &cooldriver_dialog, &coinsParticle,
                    &timerLabel, &timerText, &resetConfirm})
        show(*o, false);
}

void Manager::Update() {
    float dt = Time::deltaTime();
    if (!gameOver) {
        if (demolition_)
            clockStep();
        else
            raceStep(dt);
    }
    // Once the buttons are back stopWhenButtonsRetry stays set, so the offer step does not run
    // again in this ride.
    if (gameOver && !stopWhenButtonsRetry) continueOfferStep(dt);
    if (count) countDownDisplayStep(dt);
    if (gameOver) return;
    cameraMove();
}

void Manager::raceStep(float dt) {
    // 0.000277 is close to 1/3600, so a bikeSpeedScroll of 100 adds about 0.0277 km in a second.
    // The score line below adds 1 point a second for a value of 100.
    distance += ScrollTexture::bikeSpeedScroll * 0.000277f * dt;
    scorePoints += ScrollTexture::bikeSpeedScrollScore * 0.01f * dt;
    setText(distanceText, kmText(distance));
    setText(scoreText, roundedText(scorePoints));
    // Milestones are matched on whole hundredths of a km: 0.996 and 1.004 km both round to 100.
    // Several frames in a row can give the same number, and showMilestone drops the repeats.
    startMilestoneAt(static_cast<int>(roundHalfEven(distance * 100)));
}

// A ride can crash a second time after a continue. Distance and score carry on from the first
// crash, so the stored bests are then compared with the longer total.
void Manager::Crash() {
    bindings::rumbleEvent(true);
    AdShow::AdWin();
    gameOver = true;
    ++run.crashes;
    run.furthestKm = std::max(run.furthestKm, distance);
    run.bestScore = std::max(run.bestScore, scorePoints);
    if (distance > SettingsStore::getFloat(keys::bestDistance)) {
        SettingsStore::raiseFloat(keys::bestDistance, distance);
        GPautentication::UpdateLeaderboardsEndLevel_distance();
    }
    if (scorePoints > SettingsStore::getFloat(keys::bestScore)) {
        SettingsStore::raiseFloat(keys::bestScore, scorePoints);
        show(bestDistanceLabel, true);
        GPautentication::UpdateLeaderboardsEndLevel();
    }
    show(gameUI, false);
    show(gameOverPanel, true);
    setText(distanceObject, kmText(distance));
    setText(coinText, wholeText(scorePoints));
    if (!SettingsStore::hasKey(keys::MusicOff)) {
        show(musicObject, false);
        startSequence(delayScratch());
    }
    if (BikeControl::Instance) BikeControl::Instance->StopPointEventsWhenCrash();
    if (returnButton::Instance) returnButton::Instance->ImInEndScreen();
}

Sequence Manager::delayScratch() {
    co_await wait::seconds(0.4f);
    playOnce(sound_scratch);
}

// timeLeft is both the timer and the x scale of the progress bar. It falls by 0.25 a second, so
// from 1 the offer lasts 4 seconds.
void Manager::continueOfferStep(float dt) {
    timeLeft = moveTowards(timeLeft, 0.0f, dt * 0.25f);
    if (Loading_ProgressBar) {
        Transform& t = Loading_ProgressBar->transform();
        Vec3 s = t.localScale();
        t.setLocalScale({timeLeft, s.y, s.z});
    }
    // Done on the first offer step only. After a continue stopMassRetry is still true and the
    // buttons still hidden, so a second crash skips this block and gets the buttons back at once
    // through adWatched.
    if (!stopMassRetry) {
        show(gameOverButtons, false);
        // The offer itself: shown while the buttons make way for it.
        if (!adWatched) show(videoRetry, true);
        stopMassRetry = true;
    }
    // When time is up the buttons return, unless a video was started and has not been watched yet:
    // then its callback decides.
    if (timeLeft <= 0) {
        if (adWatched || !StartWatchingVidAd) restoreGameOverButtons();
    } else if (adWatched) {
        restoreGameOverButtons();
    }
}

// Both the offer step and the video callback can end the offer; the first to do so clears
// stopMassRetry, and a later call does nothing.
void Manager::restoreGameOverButtons() {
    if (!stopMassRetry) return;
    show(gameOverButtons, true);
    show(videoRetry, false);
    stopMassRetry = false;
    stopWhenButtonsRetry = true;
}

void Manager::StartWatchingVideoAd() {
    if (StartWatchingVidAd || adWatched || stopWhenButtonsRetry) return;
    StartWatchingVidAd = true;
    // The callback can come after this ride is gone, so it tests its own reference before touching
    // the Manager.
    Ref<Manager> self(this);
    AdShow::AdVideo(kVideoContinue, [self](bool watched) {
        if (!self) return;
        if (watched) self->ContinueAfterWatchVideo();
        // Not watched to the end: the offer closes and the way out comes back.
        else
            self->restoreGameOverButtons();
    });
}

// Only empties the timer; the next offer step brings the buttons back. With a video already
// started, that step goes on waiting for the callback.
void Manager::SkipContinue() {
    timeLeft = 0;
}

void Manager::ContinueAfterWatchVideo() {
    gameOver = false;
    ++run.continues;
    show(gameUI, true);
    show(videoRetry, false);
    show(gameOverPanel, false);
    // Stays set for the rest of the ride, which keeps the offer from appearing after the next
    // crash.
    adWatched = true;
    if (!SettingsStore::hasKey(keys::MusicOff)) show(musicObject, true);
    if (returnButton::Instance) returnButton::Instance->ImInGamePlay();
}

void Manager::restart() {
    // A restart from the pause panel arrives with the time scale at 0, and the half-second wait in
    // reloadAfterDelay needs game time to move.
    Time::setTimeScale(1);
    ++run.restarts;
    // Must come before clearRideScores, which zeroes both values. It also counts a ride that is
    // left without a crash.
    run.furthestKm = std::max(run.furthestKm, distance);
    run.bestScore = std::max(run.bestScore, scorePoints);
    clearRideScores();
    if (offCanvasGif::Instance) offCanvasGif::Instance->Switch_off_canvas();
    // Pausing sets the volume to 0, so the stored one is put back, or full volume when none is
    // stored.
    AudioListener::setVolume(
        SettingsStore::hasKey(keys::volume) ? SettingsStore::getFloat(keys::volume) : 1.0f);
    ShowAdmobInterstitial();
    startSequence(reloadAfterDelay());
}

Sequence Manager::reloadAfterDelay() {
    co_await wait::seconds(0.5f);
    AdShow::AdLoad();
    show(loadingScreen, true);
    world().loadSceneAsync(world().activeScene().name);
    AdShow::AdLoadEnd();
}

void Manager::garage() {
    AdShow::AdLoad();
    clearRideScores();
    show(loadingScreen, true);
    if (offCanvasGif::Instance) offCanvasGif::Instance->Switch_off_canvas();
    world().loadSceneAsync("Garage");
    AdShow::AdLoadEnd();
    AdShow::AdHome();
}

// Shows nothing itself: it only counts the restart.
void Manager::ShowAdmobInterstitial() {
    keys::countRestart();
}

void Manager::changeCameraPosition() {
    AdShow::AdCom();
    GameObject* cam = mainCamera();
    if (!cam) return;
    // Anywhere other than camPos1, part way included, counts as being at the second position and
    // sends the camera back.
    if (approx(cam->transform().localPosition(), camPos1)) {
        goToCamPos2 = true;
        goToCamPos1 = false;
    } else {
        goToCamPos1 = true;
        goToCamPos2 = false;
    }
    camStartTime = Time::time();
}

void Manager::cameraMove() {
    if (!goToCamPos1 && !goToCamPos2) return;
    GameObject* cam = mainCamera();
    if (!cam) return;
    // Moves at 10 units a second: a length of 9.43 takes about 0.94 s, and after 0.47 s t is about
    // 0.5. A zero length goes straight to the end instead of dividing by it. The flags stay set on
    // arrival, so the clamp holds the camera at its end point.
    float t = camJourneyLength > 0 ? (Time::time() - camStartTime) * 10 / camJourneyLength : 1;
    t = clamp01(t);
    Vec3 p = goToCamPos2 ? lerp(camPos1, camPos2, t) : lerp(camPos2, camPos1, t);
    cam->transform().setLocalPosition(p);
}

void Manager::playOnce(const AudioClipRef& clip) {
    if (audioS && clip) audioS->playOneShot(clip);
}

}  // namespace ls
