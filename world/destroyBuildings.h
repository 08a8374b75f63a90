// Clean-up of a streamed building or road piece that needs no fade: removed once it is more
// than 15 units behind the rider or 360 ahead; shifted by the floating-origin reset.
#pragma once
#include "world/StreamedPiece.h"

namespace ls {

class destroyBuildings : public StreamedPiece {
public:
    void Start() override;
    void Update() override;
};

}  // namespace ls
