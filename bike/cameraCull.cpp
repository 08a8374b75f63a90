/*
 * Fills a table of 32 cull distances, one per layer, and hands it to the camera once at start.
 */
#include "bike/cameraCull.h"

#include "platform/render.h"

namespace ls {

void cameraCull::Start() {
    auto* cam = gameObject().getComponent<Camera>();
    if (!cam) return;
    std::array<float, 32> d{};  // 0: the far plane
    d[8] = kLayer8;
    d[9] = kLayers9And10;
    d[10] = kLayers9And10;
    cam->setLayerCullDistances(d);
}

}  // namespace ls
