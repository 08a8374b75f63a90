#include "content/rider/rider.h"

namespace content::rider {

// Filled in once the renderer's mesh builder is in this branch; the model is complete without
// them for physics and animation.
void addRiderMeshes(ls::GameObject&) {}

}  // namespace content::rider
