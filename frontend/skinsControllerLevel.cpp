/*
 * Start reads the selected bike, wornSkin finds the chosen skin in the store, and Skin puts its
 * material on that bike's rider. wornSkin is static so that the garage's chooser dresses its rider
 * by the same lookup.
 */
#include "frontend/skinsControllerLevel.h"

#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

void skinsControllerLevel::Start() {
    // Must come first, because Skin picks the renderer list by this number.
    carNumber = SettingsStore::getInt(keys::selectedCar);
    Check_Skin_OnLevelStart();
}

int skinsControllerLevel::wornSkin() {
    for (int n = 1; n <= keys::kSkinCount; ++n)
        if (SettingsStore::hasKey(keys::skinChosenKey(n))) return n;
    return 1;
}

void skinsControllerLevel::Check_Skin_OnLevelStart() {
    Skin(wornSkin());
}

void skinsControllerLevel::Skin(int n) {
    // The order is that of carNumber: 0, 1, 2.
    std::vector<Ref<MeshRenderer>>* riders[] = {&playerDodge_Renderer, &playerHummer_Renderer,
                                                &playerShelby_Renderer};
    if (carNumber < 0 || carNumber > 2 || n < 1 || n > keys::kSkinCount) return;
    const MaterialRef& skin = skins[std::size_t(n - 1)];
    for (auto& r : *riders[carNumber]) {
        if (!r) continue;
        std::vector<MaterialRef> skins_mat = r->sharedMaterials;
        if (skins_mat.size() < 2) skins_mat.resize(2);
        skins_mat[0] = skins_mat[1] = skin;
        r->setMaterials(std::move(skins_mat));
    }
}

}  // namespace ls
