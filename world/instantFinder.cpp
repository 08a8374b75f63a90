#include "world/instantFinder.h"

#include "bike/BikeControl.h"
#include "traffic/MoveObject.h"
#include "world/destroyBuildings.h"
#include "world/playerPosition.h"

namespace ls {

void instantFinder::Awake() { Instance = this; }

void instantFinder::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void instantFinder::StartFind() {
    // The bike has just moved; pieces place themselves against where the rider is now.
    if (auto* pp = playerPosition::Instance; pp && !pp->userCrashPP && BikeControl::Instance) {
        pp->playerPosStatic = BikeControl::Instance->transform().position();
        pp->playerPosXstatic = pp->playerPosStatic.x;
    }
    for (auto* piece : world().findObjectsOfType<destroyBuildings>()) {
        piece->ResetPos_FloatingPrecision();
        const std::string& n = piece->gameObject().name;
        if (n == "TramObject(Clone)" || n == "BridgeDoubleObj(Clone)")
            piece->gameObject().broadcastMessage("RecalculatePath");
    }
}

void instantFinder::StartFind_Cars() {
    for (auto* car : world().findObjectsOfType<MoveObject>()) car->ResetPos_FloatingPrecision_Cars();
}

void instantFinder::StartFind_Buildings_Alpha() {
    // The fading pieces (destroyBuildingsAlpha) join here once they exist.
}

}  // namespace ls
