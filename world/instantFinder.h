// The floating-origin reset's reach into the world: shifts every streamed piece and traffic
// vehicle to its offset from the rider. The bike controller calls, in this order, after moving
// itself by +3600 in x: StartFind(), StartFind_Cars(), StartFind_Buildings_Alpha(), then
// EnvironmentSpawner::Instance->CleanSpawnerFor_FloatPrecision() and
// Manager::Instance->CoolDriverFake().
#pragma once
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class instantFinder : public Behaviour {
public:
    static inline InstanceSlot<instantFinder> Instance;

    // Every destroyBuildings piece; tram and double-bridge pieces are told "RecalculatePath".
    // Also re-records the rider's position, so clean-ups later in the frame see the shifted bike.
    void StartFind();
    // Every traffic vehicle (MoveObject).
    void StartFind_Cars();
    // Every destroyBuildingsAlpha piece.
    void StartFind_Buildings_Alpha();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ls
