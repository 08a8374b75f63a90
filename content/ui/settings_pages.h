// Layouts of the two settings pages, the controls and the display page: a panel of rows over
// a dimmed screen, drawn on a canvas of their own above the garage's or the ride's screens.
//
// Rules of use:
// - buildSettingsPages makes both pages hidden, with their behaviours on one object; open them
//   with the returned behaviours' open(). The pointers live as long as the scene.
#pragma once
#include "platform/scene.h"

namespace ls {
class ControlsPage;
class DisplayPage;
}  // namespace ls

namespace content {

struct SettingsPages {
    ls::ControlsPage* controls = nullptr;
    ls::DisplayPage* display = nullptr;
};

SettingsPages buildSettingsPages(ls::World& world);

}  // namespace content
