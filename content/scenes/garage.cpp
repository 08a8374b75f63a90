// "Garage" until the front end is built: the way back from a ride lands here, and two buttons
// choose the next ride's mode (as the garage's level choice writes it) and load "Desert".
#include "content/scenes/desert.h"
#include "content/ui/menu.h"
#include "platform/app.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"

namespace content {

using namespace ls;

namespace {

ui::Button* modeButton(GameObject& canvas, const char* name, const char* caption, float x,
                       Color c) {
    GameObject* o =
        ui::createElement(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -40}, {380, 120});
    auto* img = o->addComponent<ui::Image>();
    img->sprite = "rounded";
    img->color = c;
    auto* b = o->addComponent<ui::Button>();
    GameObject* cap = ui::createElement(*o, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = cap->addComponent<ui::Text>();
    t->text = caption;
    t->fontSize = 40;
    t->alignment = ui::Align::MiddleCenter;
    t->fontStyle = ui::FontStyle::Bold;
    t->raycastTarget = false;
    return b;
}

void buildGarage(World& w) {
    GameObject* canvas = menuBackdrop(w, "Garage UI");
    menuText(*canvas, "Title", "LANESPLIT", {0.5f, 1}, {0, -140}, {900, 120}, 96, kMenuGold, true);
    // The real garage asks for a steering method before the first ride; until it exists the
    // on-screen arrows are taken.
    auto go = [](const char* mode) {
        return [mode] {
            keys::chooseMode(mode);
            if (!SettingsStore::hasKey(keys::Steer_Arrows) &&
                !SettingsStore::hasKey(keys::Steer_Tilt))
                keys::chooseSteering(keys::Steer_Arrows);
            world().loadSceneAsync(kDesertScene);
        };
    };
    modeButton(*canvas, "ButtonRace", "RACE", -220, {0.78f, 0.33f, 0.16f, 1})
        ->onClick.addListener(go(keys::Race_Gameplay));
    modeButton(*canvas, "ButtonDemolition", "DEMOLITION", 220, {0.16f, 0.55f, 0.56f, 1})
        ->onClick.addListener(go(keys::Demolishion_Gameplay));
}

const app::SceneRegistration kGarage(kGarageScene, kGarageIndex, buildGarage);

}  // namespace
}  // namespace content
