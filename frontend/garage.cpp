// The garage's start-up and the bike roster: browsing, lock display, the video unlock, the
// play-time readiness and the hidden grant.
#include "frontend/garage.h"

#include "frontend/animBikerMenu.h"
#include "frontend/skinsController.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"
#include "services/LanguageManager.h"

namespace ls {

namespace {

// Fields may be unwired and lookups may come back empty, so callers pass objects here without a
// check of their own.
void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// The object's own text wins over one in a child. Null means no object or no text, so callers test
// the result before writing.
ui::Text* labelOf(const Ref<GameObject>& o) {
    if (!o) return nullptr;
    if (auto* t = o->getComponent<ui::Text>()) return t;
    return o->getComponentInChildren<ui::Text>(true);
}

void garage::Awake() {
    int stored = SettingsStore::getInt(keys::selectedCar);
    // The cast turns a negative index into a huge unsigned value, so one comparison rejects both
    // ends: -1 becomes 4294967295, which is not below 3.
    if (static_cast<unsigned>(stored) < cars.size()) {
        log::info("garage: bike " + std::to_string(stored) + " owned flag " +
                  std::to_string(SettingsStore::getInt(cars[std::size_t(stored)].carName)));
    } else {
        log::error("garage: selectedCar out of range");
        log::error("garage: selectedCar was " + std::to_string(stored));
        // A bad choice is replaced by bike 1 here, before Start() reads the key again to pick the
        // model, name and lock state.
        SettingsStore::setInt(keys::selectedCar, 1);
    }
    Instance.set(this);
    defineMethod("LoadScene_Desert", [this] { LoadScene_Desert(); });
    defineMethod("LoadScene_MainMap", [this] { LoadScene_MainMap(); });
}

void garage::OnDestroy() {
    Instance.clear(this);
}

void garage::Start() {
    // The answer may arrive after the garage has gone, so the callback tests its Ref before it
    // writes exit.
    Ref<garage> self(this);
    AdShow::AdChannelInfo([self](const ChannelObj& info) {
        if (self) self->exit = info.showExit;
    });
    Time::setTimeScale(1);
    _audioSource = gameObject().getComponent<AudioSource>();
    // Writing the starter's owned flag on every start keeps bike 0 unlocked even with an empty
    // store. It has to come before lockDisplay() below, which reads the flag.
    SettingsStore::setInt(cars[0].carName, 1);

    int minutes = SettingsStore::getInt(keys::Time_InGame);
    // Widening to long long before the subtraction avoids int overflow when the stored minutes are
    // extreme. The result may be negative here; CheckTimeAfterPurchase() is where it is cut off at
    // 0.
    timeLeftBike = saturatedInt(static_cast<long long>(cars[1].carPrice) - minutes);
    timeLeftPolice = saturatedInt(static_cast<long long>(cars[2].carPrice) - minutes);

    carLock = world().findIncludingInactive("locked car panel");
    musicObject = world().findIncludingInactive("MusicObj");
    startPanel = world().findIncludingInactive("Start panel");
    startPanelContent = world().findIncludingInactive("start panel content");
    show(startPanel, true);
    show(startPanelContent, true);
    locationPanel = world().findIncludingInactive("location panel");
    steeringPanel = world().findIncludingInactive("steering panel");
    show(locationPanel, false);
    show(steeringPanel, false);
    leftButton = world().findIncludingInactive("left");
    rightButton = world().findIncludingInactive("right");

    int s = SettingsStore::getInt(keys::selectedCar);
    showBike(s);
    carName = world().findIncludingInactive("car name");
    showCarName();
    lockDisplay();
    // leftRightButtonHandler() decides from selectedMoto, not from the store, so this must be set
    // before it runs.
    selectedMoto = s;
    CheckSettingsGarage();
    leftRightButtonHandler();
}

// An index outside the roster counts as not owned, so a bad stored selection shows as locked and
// never reads past the array.
bool garage::owned(int i) const {
    return i >= 0 && i < 3 && SettingsStore::getInt(cars[std::size_t(i)].carName) != 0;
}

std::string garage::displayName(int i) const {
    if (i < 0 || i > 2) return {};
    const Car& c = cars[std::size_t(i)];
    return LanguageManager::mLanguage == Language::Chinese ? c.carChName : c.carName;
}

void garage::click() {
    if (_audioSource && sound_plop) _audioSource->playOneShot(sound_plop);
}

// The old model is hidden before currentCar moves on, otherwise two bikes would be visible
// together. An index outside the roster leaves the present model standing.
void garage::showBike(int i) {
    if (i < 0 || i > 2) return;
    show(currentCar, false);
    currentCar = cars[std::size_t(i)].carModel;
    show(currentCar, true);
}

void garage::showCarName() {
    if (auto* t = labelOf(carName)) t->text = displayName(SettingsStore::getInt(keys::selectedCar));
}

// The race button and the lock panel exclude each other. For a bike not owned, the two hints
// follow the readiness flags that CheckTimeAfterPurchase() raises; an index other than 1 or 2 is
// shown as not ready.
void garage::lockDisplay() {
    int s = SettingsStore::getInt(keys::selectedCar);
    if (owned(s)) {
        show(raceButton, true);
        show(carLock, false);
        return;
    }
    show(carLock, true);
    show(raceButton, false);
    bool ready = (s == 1 && timeToUnlockBike) || (s == 2 && timeToUnlockPolice);
    show(text_notready_unlock, !ready);
    show(text_ready_unlock, ready);
}

// Steps the selection up by one. The store is written first because lockDisplay() and
// showCarName() read it back, while the arrows use selectedMoto. The upper end is kept by
// leftRightButtonHandler(), which hides the right arrow on bike 2.
void garage::right() {
    AdShow::AdCom();
    int s = SettingsStore::getInt(keys::selectedCar);
    if (s < 0 || s > 2) {
        SetMoto0IfException();
        return;
    }
    click();
    SettingsStore::setInt(keys::selectedCar, s + 1);
    selectedMoto = s + 1;
    showBike(selectedMoto);
    lockDisplay();
    leftRightButtonHandler();
    showCarName();
}

// Mirror of right(), with the same order of steps. On bike 0 the left arrow is hidden, which keeps
// s - 1 from being reached with s at 0.
void garage::left() {
    AdShow::AdCom();
    int s = SettingsStore::getInt(keys::selectedCar);
    if (s < 0 || s > 2) {
        SetMoto0IfException();
        return;
    }
    click();
    SettingsStore::setInt(keys::selectedCar, s - 1);
    selectedMoto = s - 1;
    showBike(selectedMoto);
    lockDisplay();
    leftRightButtonHandler();
    showCarName();
}

void garage::leftRightButtonHandler() {
    show(leftButton, selectedMoto > 0);
    show(rightButton, selectedMoto != 2);
}

// Recovers from a stored index outside the roster. Start() has marked bike 0 as owned, so the race
// button is shown directly without going through lockDisplay().
void garage::SetMoto0IfException() {
    SettingsStore::setInt(keys::selectedCar, 0);
    selectedMoto = 0;
    showBike(0);
    show(raceButton, true);
    show(carLock, false);
    showCarName();
    leftRightButtonHandler();
    log::info("Moto0Excetpion");
}

void garage::buyCar() {
    click();
    Ref<garage> self(this);
    AdShow::AdVideo(AdShow::kVideoUnlockCar, [self](bool watched) {
        if (!self) return;
        if (!watched) {
            AdShow::AdAlert("观看完整视频才能解锁摩托!",
                            "Watch the full video to unlock the bike!");
            return;
        }
        // The selection is read when the video ends, not when the button was pressed, so the flag
        // written belongs to the bike selected by then.
        int s = SettingsStore::getInt(keys::selectedCar);
        if (s >= 0 && s <= 2) SettingsStore::setInt(self->cars[std::size_t(s)].carName, 1);
        show(self->raceButton, true);
        show(self->carLock, false);
        show(self->unlockParticle, true);
        if (animBikerMenu::Instance) animBikerMenu::Instance->PlaySalute();
        if (self->_audioSource && self->sound_unlockedMoto)
            self->_audioSource->playOneShot(self->sound_unlockedMoto);
        self->Check_Moto_GP();
        AdShow::AdAlert("恭喜成功解锁摩托!", "Congratulations on successfully unlocking the bike!");
    });
}

// Bikes 1 and 2 get a flag under a fixed key besides the owned flag stored under their name; bike
// 0 sets nothing.
void garage::Check_Moto_GP() {
    int s = SettingsStore::getInt(keys::selectedCar);
    if (s == 1)
        keys::setFlag(keys::SuperbikeUnlocked);
    else if (s == 2)
        keys::setFlag(keys::PoliceUnlocked);
}

// Recomputes the minutes left for both locked bikes. With a price of 30 and 45 minutes played the
// difference is -15, so it becomes 0 and the bike is ready; with 20 played it is 10 and the flag
// keeps its value. The flags are only raised here, never lowered.
void garage::CheckTimeAfterPurchase() {
    int minutes = SettingsStore::getInt(keys::Time_InGame);
    timeLeftBike = saturatedInt(static_cast<long long>(cars[1].carPrice) - minutes);
    timeLeftPolice = saturatedInt(static_cast<long long>(cars[2].carPrice) - minutes);
    if (timeLeftBike <= 0) timeLeftBike = 0, timeToUnlockBike = true;
    if (timeLeftPolice <= 0) timeLeftPolice = 0, timeToUnlockPolice = true;
    int s = SettingsStore::getInt(keys::selectedCar);
    if (owned(s)) return;
    show(carLock, true);
    show(raceButton, false);
    int left = s == 1 ? timeLeftBike : s == 2 ? timeLeftPolice : 0;
    if (auto* t = labelOf(carPrice)) t->text = std::to_string(left);
    if ((s == 1 && timeToUnlockBike) || (s == 2 && timeToUnlockPolice)) {
        show(text_notready_unlock, false);
        show(text_ready_unlock, true);
    }
}

// Counts calls in the store, so the count carries on across visits. Once the Cheated key exists,
// nothing is counted and only the test object is shown.
void garage::Cheating() {
    if (SettingsStore::hasKey(keys::Cheated)) {
        show(crashlyticsTest, true);
        return;
    }
    int count = saturatedInt(SettingsStore::getInt(keys::CH_COUNT) + 1LL);
    SettingsStore::setInt(keys::CH_COUNT, count);
    SettingsStore::save();
    // With numberToCheat at 6, calls one to six end here and the seventh sets the play time to 120
    // minutes.
    if (count <= numberToCheat) return;
    SettingsStore::setInt(keys::Time_InGame, 120);
    keys::setFlag(keys::Cheated);
    if (_audioSource && sound_accessdenied) _audioSource->playOneShot(sound_accessdenied);
}

void garage::GiveMeMinutes() {
    SettingsStore::setInt(keys::Time_InGame, 120);
}

void garage::GiveMe60Minutes() {
    SettingsStore::setInt(keys::Time_InGame, 60);
}

void garage::DelAllPrefs() {
    SettingsStore::deleteAll();
}

Sequence garage::DecreaseText() {
    show(textDecrease, true);
    co_await wait::seconds(2.0f);
    show(textDecrease, false);
}

}  // namespace ls

namespace ls {

namespace {

// What the garage shows when the run ends, for the run summary: lets a windowed run check that
// a later launch opens on the same choices.
const app::SummaryHook garageSummary([](nlohmann::json& s) {
    // The slot is empty when the run ends outside the garage; the summary then gets no garage
    // entry.
    garage* g = garage::Instance.get();
    if (!g) return;
    nlohmann::json out;
    out["bike"] = g->selectedMoto;
    if (auto* t = labelOf(g->carName)) out["bike_name"] = t->text;
    // Ownership is reported as the screen shows it, from the race button, rather than from the
    // stored flag. A missing button reads as not owned.
    out["bike_owned"] = g->raceButton && g->raceButton->activeSelf();
    if (skinsController* k = skinsController::Instance.get()) out["skin_worn"] = k->dressedIn();
    out["unit"] = g->button_mph && g->button_mph->activeSelf() ? "mph" : "kmh";
    if (g->tiltControls)
        out["steering"] = g->tiltControls->color == garage::kChosenTint ? "tilt" : "arrows";
    s["garage"] = out;
});

}  // namespace

}  // namespace ls
