// "Start" (position 0): signs in to Play Games where the player once did, and shows the splash
// for 3 s before the garage opens.
#include "content/scenes/desert.h"
#include "content/ui/menu.h"
#include "frontend/StartPanel.h"
#include "platform/app.h"
#include "services/GPautentication.h"
#include "services/serverConnector.h"

namespace content {

using namespace ls;

namespace {

void buildStart(World& w) {
    w.create("GPautentication")->addComponent<GPautentication>();
    w.create("serverConnector")->addComponent<serverConnector>();
    GameObject* canvas = menuBackdrop(w, "Splash");
    menuText(*canvas, "Title", "LANESPLIT", {0.5f, 0.5f}, {0, 40}, {1000, 160}, 120, kMenuGold,
             true);
    menuText(*canvas, "Subtitle", "ride the desert highway", {0.5f, 0.5f}, {0, -70}, {1000, 60}, 36,
             {0.95f, 0.9f, 0.8f, 1}, false);
    w.create("StartPanel")->addComponent<StartPanel>();
}

const app::SceneRegistration kStart(kStartScene, kStartIndex, buildStart);

}  // namespace
}  // namespace content
