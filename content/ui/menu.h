// The plain menu screens (splash, garage): a dark backdrop, a full-screen canvas, centred texts.
#pragma once
#include "platform/mathx.h"
#include "platform/ui.h"

namespace content {

// A camera clearing to the menus' dark brown and a 1280x720 canvas; returns the canvas.
ls::GameObject* menuBackdrop(ls::World& world, const char* canvasName);

// A centred, non-blocking text on the canvas, anchored at `anchor`.
ls::ui::Text* menuText(ls::GameObject& canvas, const char* name, const char* text, ls::Vec2 anchor,
                       ls::Vec2 position, ls::Vec2 size, int fontSize, ls::Color color, bool bold);

inline const ls::Color kMenuGold{0.93f, 0.72f, 0.38f, 1};

}  // namespace content
