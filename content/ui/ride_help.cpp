/*
 * Builds the two first-ride dialogs on a canvas of their own, both hidden, and hands them to one
 * firstDialog component, which decides about showing them. A second object is given the pause
 * button, found by its name.
 */
#include "content/ui/ride_help.h"

#include "content/ui/front_widgets.h"
#include "frontend/firstDialog.h"
#include "frontend/getOldBanner.h"

namespace content {

using namespace ls;

namespace {

GameObject* helpDialog(GameObject& canvas, const char* name, const char* en, const char* zh) {
    Place at{{0.5f, 0.5f}, {0, 120}, {760, 130}};
    GameObject* d = frontPanel(canvas, name, &at);
    // The panel lies over the ride, so pointers have to pass through it to whatever is below.
    d->getComponent<ui::Image>()->raycastTarget = false;
    frontText(*d, "text", en, zh, {{0.5f, 0.5f}, {0, 0}, {720, 120}}, 26, kFrontCream, true);
    d->setActive(false);
    return d;
}

}  // namespace

void addFirstRideHelp(World& w) {
    GameObject* canvas = ui::createCanvas(w, "First ride help", {1280, 720}, 1, 40);
    auto* help = w.create("firstDialog")->addComponent<firstDialog>();
    help->raceDialog = helpDialog(
        *canvas, "race dialog",
        "Hold the pedal and weave through the traffic.\nPass close for points, ride far for "
        "new skins!",
        "按住油门前进，在车流中穿梭。\n贴近超车得分，骑得更远解锁新皮肤！");
    help->cityDialog = helpDialog(*canvas, "city dialog",
                                  "Ride the city freely.\nWatch out for the traffic at crossings!",
                                  "在城市中自由骑行。\n注意路口的车辆！");
    auto* pause = w.create("oldPauseButtonPos")->addComponent<oldPauseButtonPos>();
    // This lookup also finds the button while it is inactive, so a hidden pause button is no
    // obstacle.
    pause->pausaButton = w.findIncludingInactive("ButtonPause");
}

}  // namespace content
