// Scoring events and their notices, the milestones and their unlocks.
//
// Every notice is a sequence in game time; several may run at once and share the score
// text, so whichever sets its colour last wins.
#include "bike/BikeControl.h"
#include "frontend/Bindings.h"
#include "frontend/HudPalette.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "ride/Milestones.h"
#include "ride/RideFormat.h"
#include "services/GPautentication.h"

namespace ls {

using namespace ride;

// Turns ride events into points and short notices. Most events change the class-wide score and the
// run figures at once, then start a sequence that flashes the score text and calls this to restore
// its colour; the jump and cool driver bonuses add their points inside the sequence instead.
// Milestones come from raceStep through startMilestoneAt, and showMilestone pays the points and
// grants the reward if it is not yet owned. Demolition keeps a count of its own, apart from the
// race score.
void Manager::scoreTextColorBasic() {
    setColor(scoreText, hud::score());
}

void Manager::AddPoints_ClosePass() {
    bindings::rumbleEvent(false);
    scorePoints += 20;
    // Passes in a row, each within kComboSeconds of the last, count up a combo.
    const float now = Time::timeSinceLevelLoad();
    // Passes at 10, 12 and 16 s give combos of 1, 2 and 1, as the last gap is 4 s; a gap of
    // exactly 3 s still counts. The combo changes the notice only, each pass being worth 20
    // points.
    closePassCombo =
        closePassCombo > 0 && now - lastClosePass_ <= kComboSeconds ? closePassCombo + 1 : 1;
    lastClosePass_ = now;
    setText(closePassComboText, comboText(closePassCombo));
    ++run.closePasses;
    startSequence(showClosePassText());
}

// The first pass reads just +1; three in a row add COMBO x3, or its Chinese form, after it.
std::string Manager::comboText(int passes) {
    if (passes <= 1) return "+1";
    return std::string("+1   ") + pick("连击 x", "COMBO x") + std::to_string(passes);
}

Sequence Manager::showClosePassText() {
    show(closePassText, true);
    setColor(scoreText, hud::flash());
    playOnce(sound_survived);
    co_await wait::seconds(0.5f);
    scoreTextColorBasic();
    co_await wait::seconds(1.0f);
    show(closePassText, false);
}

void Manager::AddPoints_Demolishion() {
    scoreDemolishionPoints += 1;
    ++run.wrecks;
    startSequence(showDemolishionText());
}

Sequence Manager::showDemolishionText() {
    setColor(scoreDemolishionText, hud::flash());
    playOnce(sound_survived);
    co_await wait::seconds(0.25f);
    setColor(scoreDemolishionText, kWhite);
    co_await wait::seconds(0.5f);
}

void Manager::AddPoints_Coins() {
    ++run.coins;
    scorePoints += 10;
    startSequence(showDialog_Coins());
    show(coinsParticle, true);
}

Sequence Manager::showDialog_Coins() {
    setColor(scoreText, hud::flash());
    playOnce(sound_jumpbonus);
    co_await wait::seconds(0.35f);
    scoreTextColorBasic();
}

void Manager::_showDialog_JumpBonus() {
    if (demolition_ || !BikeControl::Instance) return;
    // The speed is tested here, when the jump is reported, and not on landing; exactly 75 is
    // enough.
    if (BikeControl::Instance->speed >= 75) startSequence(showDialog_JumpBonus());
}

Sequence Manager::showDialog_JumpBonus() {
    // Wait for the landing (or the end of the ride), then check the rider is still up.
    co_await wait::until(
        [] { return gameOver || (BikeControl::Instance && BikeControl::Instance->grounded); });
    // A short pause after touching down, so that a crash on landing has time to show in the checks
    // below.
    co_await wait::seconds(0.1f);
    // Fetched after the waits, because the bike may have gone while the sequence was suspended.
    BikeControl* bike = BikeControl::Instance.get();
    if (!bike || !bike->grounded || bike->crash) co_return;
    ++run.jumps;
    show(jumpBonus_dialog, true);
    playOnce(sound_jumpbonus);
    AddPoints_JumpBonus();
    setColor(scoreText, hud::flash());
    co_await wait::seconds(0.5f);
    scoreTextColorBasic();
    co_await wait::seconds(0.5f);
    show(jumpBonus_dialog, false);
}

void Manager::_showDialog_SlowDown() {
    if (demolition_) return;
    startSequence(showDialog_SlowDown());
}

Sequence Manager::showDialog_SlowDown() {
    show(slowdown_dialog, true);
    playOnce(sound_slowdown);
    co_await wait::seconds(1.0f);
    show(slowdown_dialog, false);
}

void Manager::CoolDriverFake() {
    ++run.coolDrivers;
    startSequence(showDialog_CoolDriver());
}

Sequence Manager::showDialog_CoolDriver() {
    show(cooldriver_dialog, true);
    playOnce(sound_photo);
    show(speedlimit_flash, true);
    co_await wait::seconds(0.1f);
    show(speedlimit_flash, false);
    // Paid after the 0.1 s flash rather than in CoolDriverFake, so the points and the coloured
    // score text appear together.
    AddPoints_CoolDrive();
    setColor(scoreText, hud::flash());
    co_await wait::seconds(0.4f);
    scoreTextColorBasic();
    co_await wait::seconds(0.4f);
    show(cooldriver_dialog, false);
}

// --- milestones

bool* Manager::milestoneFlag(int index) {
    // The index is a position in kMilestones, so this list must keep the same order and length as
    // that table. Valid indexes are 0 to 6.
    std::array<bool*, 7> flags = {&dist1KM,  &dist2KM,  &dist5KM, &dist10KM,
                                  &dist15KM, &dist20KM, &dist50KM};
    return flags[static_cast<std::size_t>(index)];
}

// Called every race frame with the distance in hundredths of a km, so one milestone can start
// several sequences; its flag lets only the first go on.
void Manager::startMilestoneAt(int hundredths) {
    for (std::size_t i = 0; i < kMilestones.size(); ++i)
        if (kMilestones[i].hundredths == hundredths) startSequence(showMilestone(int(i)));
}

Sequence Manager::showMilestone(int index) {
    bool* flag = milestoneFlag(index);
    // The flag is tested and set with no wait between, so two sequences for the same milestone
    // cannot both pay out.
    if (*flag) co_return;
    *flag = true;
    const Milestone& m = kMilestones[static_cast<std::size_t>(index)];
    // Stored as whole km: 500 hundredths become 5.
    run.milestones.push_back(m.hundredths / 100);
    show(slowdown_1KM, true);
    setText(slowdown_1KM, pick(m.chinese, m.english));
    setColor(scoreText, hud::flash());
    (this->*m.addPoints)();
    playOnce(sound_jumpbonus);
    // Looked at now, so a reward bought meanwhile in the garage is not granted twice.
    bool owned = SettingsStore::hasKey(m.rewardKey);
    // An owned reward leaves the notice up for 2 s. A new one is granted after those 2 s and keeps
    // it up for 2 more.
    co_await wait::seconds(2.0f);
    if (!owned) {
        playOnce(sound_unlockeWheelie);
        (this->*m.unlock)();
        scoreTextColorBasic();
        co_await wait::seconds(2.0f);
    }
    scoreTextColorBasic();
    show(slowdown_1KM, false);
}

void Manager::Unlock_Wheelie() {
    // The stored flag keeps the button visible at the next Start; showing it below makes it
    // available in this ride as well.
    keys::setFlag(keys::UnlockedWheelie);
    show(button_wheelie, true);
    GPautentication::GP_Wheelie_Unlocked();
}

void Manager::Unlock_Handbrake() {
    keys::setFlag(keys::UnlockedHandbrake);
    show(button_handbrake, true);
    GPautentication::GP_Handbrake_Unlocked();
}

// A skin has no ride button to bring up, so the skin unlocks just pass on their skin number.
void Manager::Unlock_Trucker() {
    keys::unlockSkin(16);
}
void Manager::Unlock_Robber() {
    keys::unlockSkin(7);
}
void Manager::Unlock_Chick() {
    keys::unlockSkin(10);
}
void Manager::Unlock_Emo() {
    keys::unlockSkin(31);
}
void Manager::Unlock_Firefigher() {
    keys::unlockSkin(15);
}

}  // namespace ls
