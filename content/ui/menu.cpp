/*
 * Sets up what a plain menu screen stands on: menuBackdrop makes the camera and the canvas, and
 * menuText then places captions on that canvas.
 */
#include "content/ui/menu.h"

#include "platform/render.h"

namespace content {

using namespace ls;

GameObject* menuBackdrop(World& w, const char* canvasName) {
    GameObject* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    auto* lens = cam->addComponent<Camera>();
    lens->clearFlags = CameraClear::SolidColor;
    lens->backgroundColor = {0.16f, 0.11f, 0.08f, 1};
    return ui::createCanvas(w, canvasName, {1280, 720}, 1);
}

ui::Text* menuText(GameObject& canvas, const char* name, const char* text, Vec2 anchor,
                   Vec2 position, Vec2 size, int fontSize, Color color, bool bold) {
    // One anchor serves as both minimum and maximum, so the text keeps its given size and only its
    // position follows the canvas.
    GameObject* o = ui::createElement(canvas, name, anchor, anchor, position, size);
    auto* t = o->addComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = ui::Align::MiddleCenter;
    if (bold) t->fontStyle = ui::FontStyle::Bold;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

}  // namespace content
