/*
 * Publishes itself through Instance while it exists and, on request, hides the GIF canvas, finding
 * the canvas component on first use and keeping it.
 */
#include "frontend/offCanvasGif.h"

#include "platform/ui.h"

namespace ls {

void offCanvasGif::Awake() {
    Instance.set(this);
}

void offCanvasGif::OnDestroy() {
    Instance.clear(this);
}

void offCanvasGif::Switch_off_canvas() {
    if (canvasGif && !_canvasRenderer) _canvasRenderer = canvasGif->getComponent<ui::Canvas>();
    if (canvasGif) canvasGif->setActive(false);
    if (_canvasRenderer) _canvasRenderer->setEnabled(false);
}

}  // namespace ls
