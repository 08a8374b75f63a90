// "Start" (position 0): signs in to Play Games where the player once did, and shows the splash
// for 3 s before the garage opens.
#include "content/scenes/desert.h"
#include "frontend/StartPanel.h"
#include "platform/app.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "services/GPautentication.h"

namespace content {

using namespace ls;

namespace {

void buildStart(World& w) {
    w.create("GPautentication")->addComponent<GPautentication>();
    GameObject* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    auto* lens = cam->addComponent<Camera>();
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = {0.16f, 0.11f, 0.08f, 1};
    GameObject* canvas = ui::createCanvas(w, "Splash", {1280, 720}, 1);
    GameObject* title = ui::createElement(*canvas, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40},
                                          {1000, 160});
    auto* t = title->addComponent<ui::Text>();
    t->text = "LANESPLIT";
    t->fontSize = 120;
    t->alignment = ui::Align::MiddleCenter;
    t->fontStyle = ui::FontStyle::Bold;
    t->color = {0.93f, 0.72f, 0.38f, 1};
    t->raycastTarget = false;
    GameObject* sub = ui::createElement(*canvas, "Subtitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70},
                                        {1000, 60});
    auto* st = sub->addComponent<ui::Text>();
    st->text = "ride the desert highway";
    st->fontSize = 36;
    st->alignment = ui::Align::MiddleCenter;
    st->color = {0.95f, 0.9f, 0.8f, 1};
    st->raycastTarget = false;
    w.create("StartPanel")->addComponent<StartPanel>();
}

const app::SceneRegistration kStart(kStartScene, kStartIndex, buildStart);

}  // namespace
}  // namespace content
