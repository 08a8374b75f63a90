// Dresses the chosen bike's rider in the worn skin when a ride starts.
//
// The worn skin is the first of "1_choosed" ... "34_choosed" present, skin 1 (Rocker) when
// none is. Applying skin n puts its material into material slots 0 and 1 of the chosen bike's
// rider renderers ("selectedCar" 0, 1, 2; any other value dresses nobody). Every rider renderer
// needs at least two slots.
#pragma once
#include <array>
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

namespace ls {

class skinsControllerLevel : public Behaviour {
public:
    // The riders of bikes 0, 1 and 2: every renderer of each rider model (one per limb).
    std::vector<Ref<MeshRenderer>> playerDodge_Renderer, playerHummer_Renderer,
        playerShelby_Renderer;
    // One material per skin, skin 1 (Rocker) first.
    std::array<MaterialRef, 34> skins;
    int carNumber = 0;

    void Start() override;
    void Check_Skin_OnLevelStart();
    // Skin n in 1..34.
    void Skin(int n);
    // The skin worn in rides, by the store's markers.
    static int wornSkin();
};

}  // namespace ls
