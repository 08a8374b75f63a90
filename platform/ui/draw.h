// Internal to the UI: hands a frame's quads to the renderer, uploading the atlases first.
#pragma once
#include <vector>

#include "platform/ui.h"

namespace ls::ui::detail {

void submit(const DrawList& overlay, const std::vector<WorldItem>& world);

}  // namespace ls::ui::detail
