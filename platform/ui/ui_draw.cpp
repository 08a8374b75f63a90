// The only file of the UI that talks to the renderer.
#include "platform/ui/draw.h"

namespace ls::ui::detail {

void submit(const DrawList&, const std::vector<WorldItem>&) {}

}  // namespace ls::ui::detail
