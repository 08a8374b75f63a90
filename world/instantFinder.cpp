/*
 * Finds the pieces and vehicles by type and has each one place itself again after the bike has
 * moved. StartFind also counts the reset, so it must run once per reset.
 */
#include "world/instantFinder.h"

#include "traffic/MoveObject.h"
#include "world/WorldFigures.h"
#include "world/destroyBuildings.h"
#include "world/destroyBuildingsAlpha.h"
#include "world/playerPosition.h"

namespace ls {

void instantFinder::Awake() {
    Instance.set(this);
}

void instantFinder::OnDestroy() {
    Instance.clear(this);
}

void instantFinder::StartFind() {
    ++WorldFigures::origin_shifts;
    // With a stale rider x of -3600, a piece already shifted to -100 would measure 3500 behind and
    // be removed.
    if (playerPosition::Instance) playerPosition::Instance->RecordNow();
    for (auto* piece : world().findObjectsOfType<destroyBuildings>(true)) {
        piece->ResetPos_FloatingPrecision();
        const std::string& n = piece->gameObject().name;
        // Sent after the move, so the receivers see the shifted position.
        if (n == "TramObject(Clone)" || n == "BridgeDoubleObj(Clone)")
            piece->gameObject().broadcastMessage("RecalculatePath");
    }
}

void instantFinder::StartFind_Cars() {
    for (auto* v : world().findObjectsOfType<MoveObject>(true))
        v->ResetPos_FloatingPrecision_Cars();
}

void instantFinder::StartFind_Buildings_Alpha() {
    for (auto* piece : world().findObjectsOfType<destroyBuildingsAlpha>(true))
        piece->ResetPos_FloatingPrecision();
}

}  // namespace ls
