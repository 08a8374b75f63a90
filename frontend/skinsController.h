// The skin chooser of the garage: previews one of the 34 skins at a time on the garage rider,
// with its number over "/34", its name, and either the select button (available) or the lock
// and the watch-video button (locked).
//
// Rules of use:
// - One per garage. Instance is set on creation and clears itself when the chooser goes.
// - Browsing changes only the previewed skin ("selectedSkin"); Select_Skin_Button makes it the
//   one worn in rides (the "n_choosed" group). Check_Skin_OnLevelStart dresses the rider in
//   the worn skin again (every way out of the panel calls it).
// - The rider's renderer needs two material slots (0 jacket and trousers, 1 helmet).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ls {

// One skin of the roster.
struct Skin {
    std::string skinName;    // English display name
    std::string skinChName;  // Chinese display name
    int skinNumber = 0;      // shown before "/34"
};

class skinsController : public Behaviour {
public:
    static inline InstanceSlot<skinsController> Instance;
    static constexpr int kLast = 33;  // the last index (skin 34)

    Ref<MeshRenderer> player_Renderer;
    std::vector<MaterialRef> skins_mat;
    std::array<MaterialRef, 34> skinMaterials;  // skin 1 (Rocker) first
    int selectedSkin = 0;
    std::vector<Skin> skins;  // 34, in skin order
    Ref<GameObject> downButton, upButton;
    Ref<GameObject> skinName, skinNumber;  // each carries a ui::Text
    Ref<GameObject> skinLock, select_button, watchVideo_button;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Down_Arrow();
    void Up_Arrow();
    void leftRightButtonHandler();
    void SetMoto0IfException();
    // Skin_<Name> of skin n (1..34), by number: puts its material into the rider's slots 0 and 1.
    void wearSkin(int n);
    void Skin_Checker();
    void Select_Skin_Button();
    void Check_Skin_OnLevelStart();
    // The select button for an available previewed skin, the lock and the video otherwise
    // (every entry to the chooser and every browse); the rider is not dressed here.
    void showAvailability();
    static bool previewAvailable();

    // The skin worn by the rider now (the last wearSkin() applied), 0 before any.
    int dressedIn() const { return dressed_; }
    // The display name of roster entry k in the current language.
    std::string displayName(int k) const;

private:
    void browse(int step);
    void showLabels();
    int dressed_ = 0;
};

}  // namespace ls
