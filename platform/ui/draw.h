// Internal to the UI: hands a frame's quads to the renderer, uploading the atlases first.
#pragma once
#include <vector>

#include "platform/ui.h"

namespace ls::ui::detail {

void submit(const DrawList& overlay, const std::vector<WorldItem>& world);
// The active, enabled graphics of the world's canvases in the order they are drawn.
std::vector<Graphic*> graphicsInDrawOrder(const World& world);

}  // namespace ls::ui::detail
