/*
 * Runs the inherited start step once and the inherited distance check each frame.
 */
#include "world/destroyBuildings.h"

namespace ls {

void destroyBuildings::Start() {
    startPiece();
}

void destroyBuildings::Update() {
    cleanUp();
}

}  // namespace ls
