// The ride screen of "Desert", laid out for a phone held landscape (reference 1280 x 720,
// scaled to the screen's height): distance and score, the pause button, pedals, arrows and
// the wheelie, handbrake and police buttons, the notices, the Race game-over panel with its
// continue offer, the Demolition count-down, clock, score and end panel, the options panel and
// the loading screen. Every object the ride controller looks up carries its name.
//
// Rules of use:
// - buildRideScreen makes the objects (all active; the ride controller hides what starts
//   hidden); wireRideScreen connects the controls to a Manager and to the ride camera.
// - The returned pointers are valid while the scene lives.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {
class BikeCamera;
class Manager;
}  // namespace ls

namespace content {

struct RideScreen {
    ls::GameObject* canvas = nullptr;
    ls::GameObject* gameUI = nullptr;  // "Game UI", the riding display
    ls::GameObject* gifCanvas = nullptr;
    ls::GameObject* separator = nullptr;
    // Riding
    ls::ui::Button *pause = nullptr, *gas = nullptr, *brake = nullptr, *left = nullptr,
                   *right = nullptr, *wheelie = nullptr, *handbrake = nullptr, *police = nullptr,
                   *view = nullptr;
    // Race game over and its continue offer
    ls::ui::Button *restart = nullptr, *garage = nullptr, *continueVideo = nullptr, *skip = nullptr;
    // Demolition end panel
    ls::ui::Button *restartDem = nullptr, *garageDem = nullptr;
    // Options
    ls::ui::Button *resume = nullptr, *restartOpt = nullptr, *garageOpt = nullptr, *reset = nullptr;
    ls::ui::Slider* volume = nullptr;
    // The reset's confirmation ("reset confirm panel") over the options
    ls::ui::Button *resetYes = nullptr, *resetNo = nullptr;
};

RideScreen buildRideScreen(ls::World& world);

// Buttons to the controller; pedals, arrows, wheelie, handbrake, the police button and the
// camera view button to the ride camera's entry points (none when camera is null).
void wireRideScreen(const RideScreen& screen, ls::Manager& manager, ls::BikeCamera* camera);

}  // namespace content
