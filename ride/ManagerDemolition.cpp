// Demolition: the start count-down, the clock with its last-ten-seconds blink, the end panel.
//
// While the count-down runs the clock's end is held at 124 s after the scene loaded, so from
// the end of the count-down (4 s) the clock reads just under two minutes and runs out at
// 123.5 s. It runs on time since the scene loaded, so a pause stops it.
#include "bike/BikeControl.h"
#include "frontend/HudPalette.h"
#include "frontend/returnButton.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "ride/RideFormat.h"
#include "services/AdShow.h"
#include "services/GPautentication.h"

namespace ls {

using namespace ride;

namespace {
// Takes a Demolition ride from scene start to its end panel. demolitionSceneStart hides the ride's
// controls, sets count and starts the count-down and its sounds; while count is set, Update has
// countDownDisplayStep draw the number. CountDown then clears count, sets timerStart and brings
// the controls in. timerStart is the switch the rest depends on: clockStep shows the time only
// while it is set, blinkTimer loops until it is cleared, and running out clears it just before the
// end panel.
constexpr float kClockEnd = 124;
}

void Manager::demolitionSceneStart() {
    count = true;
    setText(bestDistanceText, std::string(pick("最佳分数: ", "BEST SCORE: ")) +
                                  wholeText(SettingsStore::getFloat(keys::bestDestroyedCars)));
    show(buttonsSteering, false);
    show(gameUI, false);
    show(distanceLabelObj, false);
    show(scoreLabelObj, false);
    demolishionScore = world().findIncludingInactive("ScoreDemolishion label");
    scoreDemolishionText = world().findIncludingInactive("ScoreDemolishion text");
    scoreDemolishionEndText = world().findIncludingInactive("ScoreDestroyedCars");
    gameOverDemolishionPanel = world().findIncludingInactive("gameOverDemolishion panel");
    show(gameOverDemolishionPanel, false);
    show(demolishionScore, false);
    startSequence(CountDown());
    startSequence(timerCountdownSound());
}

Sequence Manager::CountDown() {
    co_await wait::seconds(4.0f);
    count = false;
    timerStart = true;
    show(countDownText, false);
    show(buttonsSteering, true);
    show(demolishionScore, true);
    show(timerLabel, true);
    show(timerText, true);
    show(gameUI, true);
}

// Three ticks at 0, 1 and 2 s, then another sound at 3 s, when the count-down text changes to its
// last word.
Sequence Manager::timerCountdownSound() {
    playOnce(sound_timerTick);
    co_await wait::seconds(1.0f);
    playOnce(sound_timerTick);
    co_await wait::seconds(1.0f);
    playOnce(sound_timerTick);
    co_await wait::seconds(1.0f);
    playOnce(sound_slowdown);
}

void Manager::countDownDisplayStep(float dt) {
    countDown -= dt;
    // From 3.5 the value is 2.3 after 1.2 s and shows 2. It reaches 0.5 after 3 s, so the last
    // word stays up for about a second until CountDown hides the text at 4 s.
    if (countDown > 0.5f) {
        setText(countDownText, wholeText(roundHalfEven(countDown)));
    } else {
        setColor(countDownText, hud::flash());
        setText(countDownText, pick("粉碎!", "SMASH!"));
    }
}

void Manager::clockStep() {
    setText(scoreDemolishionText, roundedText(scoreDemolishionPoints));
    guiTime = startTime - Time::timeSinceLevelLoad();
    // timerStart must be tested too: startTime begins at 0, so the first reading is zero or below
    // and would start the blink during the count-down. With the end at 124, the blink starts at
    // 114 s.
    if (guiTime <= 10 && !stopMassBlinking && timerStart) {
        stopMassBlinking = true;
        startSequence(blinkTimer());
    }
    if (guiTime <= 0.5f) {
        // Taken on the first frame, while startTime is still 0, and again on the frames after the
        // clock has run out, so the end panel is opened once.
        if (!timerStart) {
            startTime = kClockEnd;
            return;
        }
        guiTime = 0;
        timerStart = false;
        playOnce(sound_slowdown);
        DemolishionEndScreen();
    }
    if (timerStart)
        setText(timerText, clockText(guiTime));
    else
        startTime = kClockEnd;
}

// The loop tests timerStart every 2 s. Entered at 114 s it ticks about once a second up to 123 s,
// and the test near 124 s finds the clock stopped.
Sequence Manager::blinkTimer() {
    while (timerStart) {
        setColor(timerText, hud::flash());
        playOnce(sound_timerTick);
        co_await wait::seconds(1.0f);
        setColor(timerText, kClockPaleYellow);
        playOnce(sound_timerTick);
        co_await wait::seconds(1.0f);
    }
}

void Manager::DemolishionEndScreen() {
    AdShow::AdWin();
    ++run.demolitionEnds;
    show(gameUI, false);
    show(gameOverDemolishionPanel, true);
    show(buttonsSteering, false);
    show(demolishionScore, false);
    show(timerLabel, false);
    if (BikeControl::Instance) BikeControl::Instance->AccelZero();
    // Only a higher count is a new best; equalling the stored one changes nothing.
    if (scoreDemolishionPoints > SettingsStore::getFloat(keys::bestDestroyedCars)) {
        SettingsStore::raiseFloat(keys::bestDestroyedCars, scoreDemolishionPoints);
        show(bestDistanceLabelDem, true);
        GPautentication::UpdateLeaderboardsEndDemoLevel();
    }
    setText(scoreDemolishionEndText, wholeText(scoreDemolishionPoints));
    if (!SettingsStore::hasKey(keys::MusicOff)) {
        show(musicObject, false);
        playOnce(sound_scratch);
    }
    if (returnButton::Instance) returnButton::Instance->ImInEndScreen();
}

}  // namespace ls
