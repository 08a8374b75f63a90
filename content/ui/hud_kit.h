// The small kit the ride screens (Desert and city) build their displays with: placed elements,
// bold captions, and the captions' Chinese versions.
#pragma once
#include <map>
#include <string>

#include "platform/ui.h"

namespace content::hud {

// Where an element sits: its anchor on the parent, its offset from there and its size.
struct At {
    ls::Vec2 anchor{0.5f, 0.5f};
    ls::Vec2 pos{0, 0};
    ls::Vec2 size{100, 100};
};

ls::GameObject* node(ls::GameObject& parent, const char* name, At at);
// An element that covers its parent.
ls::GameObject* fill(ls::GameObject& parent, const char* name);
// A caption on o that pointers go through.
ls::ui::Text* text(ls::GameObject& o, const std::string& s, int size, ls::ui::Align align,
                   ls::Color c, bool bold = true);
// Every text below root whose caption the table holds shows in the player's language.
void localise(ls::GameObject& root, const std::map<std::string, std::string>& chinese);

}  // namespace content::hud
