/*
 * Keeps the previewed index in the settings store and redraws the chooser from it. An arrow press
 * goes through browse(), which stores the neighbouring index, then has Skin_Checker() dress the
 * rider and refresh the lock. Stored indices count from 0 while wearSkin() and the keys functions
 * take skin numbers from 1, so index 4 is skin 5. Start() labels the stored preview but dresses
 * the rider in the worn skin.
 */
#include "frontend/skinsController.h"

#include "frontend/garage.h"
#include "frontend/skinsControllerLevel.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"
#include "services/LanguageManager.h"

namespace ls {

namespace {

void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void skinsController::Awake() {
    Instance.set(this);
}

void skinsController::OnDestroy() {
    Instance.clear(this);
}

void skinsController::Start() {
    selectedSkin = SettingsStore::getInt(keys::selectedSkin);
    leftRightButtonHandler();
    Check_Skin_OnLevelStart();
    showLabels();
    // A locked skin previewed in an earlier visit is still previewed: it shows its lock.
    showAvailability();
}

std::string skinsController::displayName(int k) const {
    if (k < 0 || k >= int(skins.size())) return {};
    const auto& s = skins[std::size_t(k)];
    return LanguageManager::mLanguage == Language::Chinese ? s.skinChName : s.skinName;
}

void skinsController::showLabels() {
    if (selectedSkin < 0 || selectedSkin >= int(skins.size())) return;
    if (auto* t = labelOf(skinNumber))
        t->text = std::to_string(skins[std::size_t(selectedSkin)].skinNumber) + "/34";
    if (auto* t = labelOf(skinName)) t->text = displayName(selectedSkin);
}

void skinsController::leftRightButtonHandler() {
    show(upButton, selectedSkin > 0);
    show(downButton, selectedSkin != kLast);
}

void skinsController::browse(int step) {
    AdShow::AdCom();
    int k = SettingsStore::getInt(keys::selectedSkin);
    // A stored index outside 0..33 is replaced by 0, and this press takes no step.
    if (k < 0 || k > kLast) {
        SetMoto0IfException();
        return;
    }
    // The sum is not clamped: it relies on leftRightButtonHandler() hiding the up arrow at 0 and
    // the down arrow at 33.
    SettingsStore::setInt(keys::selectedSkin, k + step);
    selectedSkin = k + step;
    if (selectedSkin >= 0 && selectedSkin < int(skins.size()))
        if (auto* t = labelOf(skinNumber))
            t->text = std::to_string(skins[std::size_t(selectedSkin)].skinNumber) + "/34";
    // Reads the index back from the store, so the new value must already be written.
    Skin_Checker();
    leftRightButtonHandler();
    if (auto* t = labelOf(skinName)) t->text = displayName(selectedSkin);
}

void skinsController::Down_Arrow() {
    browse(+1);
}

void skinsController::Up_Arrow() {
    browse(-1);
}

void skinsController::SetMoto0IfException() {
    SettingsStore::setInt(keys::selectedSkin, 0);
    selectedSkin = 0;
    if (auto* t = labelOf(skinName); t && !skins.empty()) t->text = skins[0].skinName;
}

void skinsController::wearSkin(int n) {
    if (n < 1 || n > keys::kSkinCount || !player_Renderer) return;
    // Edits a copy of the whole list, so materials in slots after the second are handed back
    // unchanged.
    skins_mat = player_Renderer->sharedMaterials;
    if (skins_mat.size() < 2) skins_mat.resize(2);
    skins_mat[0] = skins_mat[1] = skinMaterials[std::size_t(n - 1)];
    player_Renderer->setMaterials(skins_mat);
    dressed_ = n;
}

void skinsController::Skin_Checker() {
    int k = SettingsStore::getInt(keys::selectedSkin);
    if (k < 0 || k > kLast) return;
    wearSkin(k + 1);
    showAvailability();
}

bool skinsController::previewAvailable() {
    int k = SettingsStore::getInt(keys::selectedSkin);
    // Index 0 needs no unlock entry; index 9 asks about skin 10. An index out of range counts as
    // locked.
    return k == 0 || (k > 0 && k <= kLast && keys::skinUnlocked(k + 1));
}

void skinsController::showAvailability() {
    const bool available = previewAvailable();
    show(select_button, available);
    show(skinLock, !available);
    show(watchVideo_button, !available);
}

void skinsController::Select_Skin_Button() {
    int k = SettingsStore::getInt(keys::selectedSkin);
    // Never a locked skin, whatever button was left showing.
    if (k < 0 || k > kLast || !previewAvailable()) return;
    keys::chooseSkin(k + 1);
}

void skinsController::Check_Skin_OnLevelStart() {
    // wornSkin() already gives a number from 1, so nothing is added. The previewed index stays as
    // it was.
    wearSkin(skinsControllerLevel::wornSkin());
}

}  // namespace ls
