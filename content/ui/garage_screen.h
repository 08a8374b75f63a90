// The garage's screens on one canvas: the main menu, the bike garage with its lock overlay, the
// skin chooser, the settings, the level choice with its video and steering panels, the loading
// screen, credits, privacy policy, quit, logout, rate, the diagnostics panel and the
// leaderboard and achievement screens. Every control is wired to the garage's operations.
//
// Rules of use:
// - Call while the scene builds, after the controllers are made and before they wake; the
//   builder sets their scene fields (panels, buttons, labels).
// - The returned pointers live as long as the scene.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {
class garage;
class skinsController;
class GPautentication;
class MenuFocus;
}  // namespace ls

namespace content {

struct GarageControllers {
    ls::garage* garage = nullptr;
    ls::skinsController* skins = nullptr;
    ls::GPautentication* games = nullptr;
    ls::MenuFocus* focus = nullptr;
};

struct GarageScreen {
    ls::GameObject* canvas = nullptr;
    ls::GameObject *leaderboards = nullptr, *achievements = nullptr;  // the social screens
};

GarageScreen buildGarageScreen(ls::World& world, const GarageControllers& c);

// Fills and shows the social screen (leaderboards or achievements) from the kept results.
void showSocialScreen(const GarageScreen& screen, bool leaderboards);

}  // namespace content
