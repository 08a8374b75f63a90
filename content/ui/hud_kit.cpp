/*
 * Creates elements and captions for a display, then translates them in one pass: localise looks at
 * what already stands below root, so it has to run after the captions are made.
 */
#include "content/ui/hud_kit.h"

#include "services/LanguageTextComponent.h"

namespace content::hud {

using namespace ls;

GameObject* node(GameObject& parent, const char* name, At at) {
    return ui::createElement(parent, name, at.anchor, at.anchor, at.pos, at.size);
}

// Corner-to-corner anchors with zero size make the element follow its parent's size.
GameObject* fill(GameObject& parent, const char* name) {
    return ui::createElement(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

ui::Text* text(GameObject& o, const std::string& s, int size, ui::Align align, Color c, bool bold) {
    auto* t = o.addComponent<ui::Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->color = c;
    t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    t->raycastTarget = false;
    return t;
}

void localise(GameObject& root, const std::map<std::string, std::string>& chinese) {
    for (auto* t : root.getComponentsInChildren<ui::Text>(true)) {
        // The caption itself is the key and must match exactly; one without an entry is left
        // alone.
        auto it = chinese.find(t->text);
        if (it == chinese.end()) continue;
        auto* c = t->gameObject().addComponent<LanguageTextComponent>();
        c->EnglishText = it->first;
        c->ChineseText = it->second;
    }
}

}  // namespace content::hud
