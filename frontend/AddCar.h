// Keeps the bike chosen in the garage ("selectedCar") and removes the other two from the ride.
#pragma once
#include <array>

#include "platform/scene.h"

namespace ls {

class AddCar : public Behaviour {
public:
    // The ride's bikes in roster order: 0 starter bike, 1 superbike, 2 police bike.
    std::array<Ref<GameObject>, 3> bikeObj;

    // An out-of-range choice leaves the bikes as the scene has them.
    void Start() override;
};

}  // namespace ls
