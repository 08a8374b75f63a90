#include "world/destroyBuildings.h"

void destroyBuildings::Start() { startPiece(); }

void destroyBuildings::Update() { cleanUp(); }
