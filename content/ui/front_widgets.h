// Building blocks of the front end's screens (start scene and garage): bilingual labels,
// buttons with captions, panels and pictures, in one look.
//
// Rules of use:
// - Every text is given in English and Chinese; the language component on it shows the one of
//   the run's language (after the scene loads and whenever it becomes active). Avoid "*" in
//   texts: it reads as a line break.
// - Positions and sizes are canvas units of a 1280 x 720 canvas scaled to the screen's height;
//   keep centred content within +-460 of the middle so a 4:3 screen shows it whole.
#pragma once
#include <functional>
#include <string>

#include "platform/mathx.h"
#include "platform/ui.h"

namespace content {

inline const ls::Color kFrontGold{0.96f, 0.74f, 0.33f, 1};
inline const ls::Color kFrontCream{0.98f, 0.94f, 0.86f, 1};
inline const ls::Color kFrontPanel{0.1f, 0.07f, 0.05f, 0.88f};
inline const ls::Color kFrontOrange{0.84f, 0.38f, 0.14f, 1};
inline const ls::Color kFrontTeal{0.13f, 0.5f, 0.52f, 1};
inline const ls::Color kFrontGrey{0.3f, 0.27f, 0.25f, 1};
inline const ls::Color kFrontGreen{0.22f, 0.58f, 0.27f, 1};

struct Place {
    ls::Vec2 anchor{0.5f, 0.5f};
    ls::Vec2 position{0, 0};
    ls::Vec2 size{100, 40};
};

// A text that catches no pointer.
ls::ui::Text* frontText(ls::GameObject& parent, const std::string& name, const std::string& en,
                        const std::string& zh, const Place& at, int fontSize,
                        ls::Color color = kFrontCream, bool bold = false,
                        ls::ui::Align align = ls::ui::Align::MiddleCenter);
// A text whose content the code sets (no language component).
ls::ui::Text* codeText(ls::GameObject& parent, const std::string& name, const Place& at,
                       int fontSize, ls::Color color = kFrontCream, bool bold = false,
                       ls::ui::Align align = ls::ui::Align::MiddleCenter);
// A rounded button with a caption; onClick runs fn.
ls::ui::Button* frontButton(ls::GameObject& parent, const std::string& name, const std::string& en,
                            const std::string& zh, const Place& at, ls::Color color,
                            std::function<void()> fn, int fontSize = 30);
// A button showing a sprite (arrows, pictures).
ls::ui::Button* spriteButton(ls::GameObject& parent, const std::string& name,
                             const std::string& sprite, const Place& at, ls::Color color,
                             std::function<void()> fn);
// A panel that swallows the pointers over it; stretched over the parent when at is null.
ls::GameObject* frontPanel(ls::GameObject& parent, const std::string& name, const Place* at,
                           ls::Color color = kFrontPanel, const std::string& sprite = "rounded");
// A plain picture that catches no pointer.
ls::ui::Image* picture(ls::GameObject& parent, const std::string& name, const std::string& sprite,
                       const Place& at, ls::Color color);

// The procedural pictures of the front end: "steer_arrows", "steer_tilt", "lock", "play_video",
// "trophy", "medal". Registered once.
void registerFrontSprites();

}  // namespace content
