/*
 * Builds the front end's basic UI objects and paints its procedural sprites. Most widget helpers
 * share one path: element() makes a fixed-size child around a single anchor, then the helper adds
 * text, image or button components to it. Texts and pictures let pointers through, so a caption
 * never blocks the button it sits on. registerFrontSprites() describes shapes as small coverage
 * functions, which paint() samples into pixels and registers under the names the widgets later
 * refer to.
 */
#include "content/ui/front_widgets.h"

#include <cmath>

#include "services/LanguageTextComponent.h"

namespace content {

using namespace ls;

namespace {

// Passing one anchor as both corners keeps the object at its given size when the parent's size
// changes.
GameObject* element(GameObject& parent, const std::string& name, const Place& at) {
    return ui::createElement(parent, name, at.anchor, at.anchor, at.position, at.size);
}

}  // namespace

ui::Text* codeText(GameObject& parent, const std::string& name, const Place& at, int fontSize,
                   Color color, bool bold, ui::Align align) {
    GameObject* o = element(parent, name, at);
    auto* t = o->addComponent<ui::Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    if (bold) t->fontStyle = ui::FontStyle::Bold;
    t->raycastTarget = false;
    return t;
}

ui::Text* frontText(GameObject& parent, const std::string& name, const std::string& en,
                    const std::string& zh, const Place& at, int fontSize, Color color, bool bold,
                    ui::Align align) {
    ui::Text* t = codeText(parent, name, at, fontSize, color, bold, align);
    // Gives the label a content before the language component has chosen between the two strings.
    t->text = en;
    auto* lang = t->gameObject().addComponent<LanguageTextComponent>();
    lang->EnglishText = en;
    lang->ChineseText = zh;
    return t;
}

ui::Button* frontButton(GameObject& parent, const std::string& name, const std::string& en,
                        const std::string& zh, const Place& at, Color color,
                        std::function<void()> fn, int fontSize) {
    GameObject* o = element(parent, name, at);
    auto* img = o->addComponent<ui::Image>();
    img->sprite = "rounded";
    img->color = color;
    auto* b = o->addComponent<ui::Button>();
    // The caption is 16 units narrower than the button, so a 300-wide button gets a 284-wide text
    // and keeps 8 units free on each side.
    frontText(*o, "Text", en, zh, {{0.5f, 0.5f}, {0, 0}, {at.size.x - 16, at.size.y}}, fontSize,
              kFrontCream, true);
    // Calling an empty std::function throws, so a button without an action gets no listener.
    if (fn) b->onClick.addListener(std::move(fn));
    return b;
}

ui::Button* spriteButton(GameObject& parent, const std::string& name, const std::string& sprite,
                         const Place& at, Color color, std::function<void()> fn) {
    GameObject* o = element(parent, name, at);
    auto* img = o->addComponent<ui::Image>();
    img->sprite = sprite;
    img->color = color;
    auto* b = o->addComponent<ui::Button>();
    if (fn) b->onClick.addListener(std::move(fn));
    return b;
}

GameObject* frontPanel(GameObject& parent, const std::string& name, const Place* at, Color color,
                       const std::string& sprite) {
    GameObject* o = at ? element(parent, name, *at)
                       : ui::createElement(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* img = o->addComponent<ui::Image>();
    // A stretched panel is a plain filled rectangle: the sprite argument counts only when a place
    // is given.
    img->sprite = at ? sprite : "";
    img->color = color;
    return o;
}

ui::Image* picture(GameObject& parent, const std::string& name, const std::string& sprite,
                   const Place& at, Color color) {
    GameObject* o = element(parent, name, at);
    auto* img = o->addComponent<ui::Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

namespace {

using Shader = std::function<float(float x, float y)>;  // coverage 0..1 at (x, y) in 0..1

// Pixels are white and the shape lives in alpha alone, so the colour of the image using the sprite
// decides how it looks. Samples sit at 0.25 and 0.75 of the pixel on both axes; with two of the
// four inside the shape, alpha is 0.5 * 255, stored as 127.
void paint(const std::string& name, int n, const Shader& cover) {
    std::vector<std::uint8_t> px(std::size_t(n * n * 4), 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Four samples a pixel for smooth edges.
            float a = 0;
            for (int s = 0; s < 4; ++s)
                a += cover((float(x) + 0.25f + 0.5f * float(s & 1)) / float(n),
                           (float(y) + 0.25f + 0.5f * float(s >> 1)) / float(n));
            std::uint8_t* p = &px[std::size_t(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(std::clamp(a / 4, 0.0f, 1.0f) * 255);
        }
    ui::registerSprite(name, n, n, px, 0);
}

float box(float x, float y, float cx, float cy, float hw, float hh) {
    return std::fabs(x - cx) <= hw && std::fabs(y - cy) <= hh ? 1.0f : 0.0f;
}

float ring(float x, float y, float cx, float cy, float r0, float r1) {
    float d = std::hypot(x - cx, y - cy);
    return d >= r0 && d <= r1 ? 1.0f : 0.0f;
}

// A triangle pointing left or right, centred at (cx, cy).
float arrowHead(float x, float y, float cx, float cy, float s, bool right) {
    // dx is the distance from the flat side towards the tip, mirrored for a left arrow. With cx
    // 0.27, s 0.17 and right false, the flat side is at x 0.44 and the tip at 0.10, while the half
    // height falls from 0.187 to 0.
    float dx = right ? x - (cx - s) : (cx + s) - x;
    return dx >= 0 && dx <= 2 * s && std::fabs(y - cy) <= (2 * s - dx) * 0.55f ? 1.0f : 0.0f;
}

}  // namespace

void registerFrontSprites() {
    // One name stands for the whole set, because a single call paints all the sprites.
    if (ui::hasSprite("steer_tilt")) return;
    // Two arrow buttons side by side.
    paint("steer_arrows", 96, [](float x, float y) {
        float a = arrowHead(x, y, 0.27f, 0.5f, 0.17f, false);
        float b = arrowHead(x, y, 0.73f, 0.5f, 0.17f, true);
        return std::max(a, b);
    });
    // A phone held landscape, tilted, with a curved arrow above it.
    paint("steer_tilt", 96, [](float x, float y) {
        float c = std::cos(0.35f), s = std::sin(0.35f);
        // Turns the sample point about (0.5, 0.6) into the phone's own axes, so the tilted body
        // can be tested with upright boxes. 0.35 radians is about 20 degrees.
        float u = (x - 0.5f) * c - (y - 0.6f) * s, v = (x - 0.5f) * s + (y - 0.6f) * c;
        // Multiplying by one minus the inner box cuts it out and leaves a frame 0.05 thick.
        float body = box(u, v, 0, 0, 0.36f, 0.17f) * (1 - box(u, v, 0, 0, 0.31f, 0.12f));
        float arc = ring(x, y, 0.5f, 0.62f, 0.44f, 0.49f) * (y < 0.3f ? 1.0f : 0.0f);
        float tip = arrowHead(x, y, 0.86f, 0.3f, 0.07f, true);
        return std::max({body, arc, tip});
    });
    paint("lock", 64, [](float x, float y) {
        float shackle = ring(x, y, 0.5f, 0.4f, 0.17f, 0.25f) * (y < 0.42f ? 1.0f : 0.0f);
        float body = box(x, y, 0.5f, 0.66f, 0.3f, 0.22f);
        float hole = box(x, y, 0.5f, 0.66f, 0.04f, 0.09f);
        return std::max(shackle, body * (1 - hole));
    });
    paint("play_video", 64, [](float x, float y) {
        float frame =
            box(x, y, 0.5f, 0.5f, 0.44f, 0.32f) * (1 - box(x, y, 0.5f, 0.5f, 0.38f, 0.26f));
        return std::max(frame, arrowHead(x, y, 0.52f, 0.5f, 0.13f, true));
    });
    paint("trophy", 64, [](float x, float y) {
        // y grows downwards in these shapes. The cup's half width shrinks from 0.28 at y 0.15 to
        // 0.16 at y 0.55.
        float cup = y < 0.55f && std::fabs(x - 0.5f) <= 0.28f - (y - 0.15f) * 0.3f && y > 0.15f;
        float stem = box(x, y, 0.5f, 0.65f, 0.06f, 0.1f);
        float base = box(x, y, 0.5f, 0.8f, 0.2f, 0.06f);
        float handles = ring(x, y, 0.5f, 0.3f, 0.3f, 0.36f) * (y < 0.4f ? 1.0f : 0.0f);
        return std::max({cup, stem, base, handles});
    });
    paint("medal", 64, [](float x, float y) {
        float disc = std::hypot(x - 0.5f, y - 0.62f) <= 0.3f ? 1.0f : 0.0f;
        float band = box(x, y, 0.5f, 0.18f, 0.12f, 0.16f);
        return std::max(disc, band);
    });
}

}  // namespace content
