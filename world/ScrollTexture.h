// Publishes the bike's speed for the rest of the ride and scrolls the road's texture with it,
// since the road itself only follows the rider.
//
// Class-wide values outlive the scene; each ride's ScrollTexture refreshes them every frame.
#pragma once
#include <vector>

#include "bike/BikeControl.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ls {

class ScrollTexture : public Behaviour {
public:
    // This frame's texture advance: bike speed x 0.025 x frame time.
    static inline float scrollSpeed = 0;
    // While set (the rider is down) the offsets are not written. Written by the bike controller.
    static inline bool stopScrollCrash = false;
    // The bike's speed (game speed units), and the same when above 50, else 0.
    static inline float bikeSpeedScroll = 0;
    static inline float bikeSpeedScrollScore = 0;

    // Road materials whose main texture offset is scrolled.
    std::vector<MaterialRef> materials;
    Ref<BikeControl> _bikeControl;
    float offsetX = 0;
    // The bike in use, and the scene's three bikes ("selectedCar" 0: moto2, 1: moto1, 2: moto3).
    Ref<GameObject> targetObject, moto1, moto2, moto3;

    void Start() override;
    void Update() override;
};

}  // namespace ls
