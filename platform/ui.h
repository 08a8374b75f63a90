// On-screen UI as components on scene objects: canvases and their scalers, anchored
// rectangles, images, texts, buttons and sliders, 3D text, and the UISystem that routes
// pointers to them and draws them.
//
// Rules of use:
// - A UI element is a scene object with a RectTransform; its parent chain of RectTransforms ends
//   at an object with a Canvas. Units inside a canvas are "canvas units": screen pixels divided
//   by the canvas's scale factor (its CanvasScaler's, or 1). Screen rectangles are pixels,
//   origin bottom-left, y up (platform/rect.h), like input positions.
// - Placement follows the familiar anchor model: the parent's rectangle gives the anchor
//   rectangle (anchorMin..anchorMax as fractions), the element's size is the anchor
//   rectangle's size plus sizeDelta, and its pivot sits at the anchor rectangle's pivot point
//   plus anchoredPosition. The object's localScale (x, y) scales it and its children about
//   its pivot.
// - Every canvas covers the whole screen (a canvas below another canvas is drawn on its own,
//   in its own sorting order, not placed inside its parent).
// - Drawing order: canvases by sortingOrder (ties: the order the canvases were created), inside
//   a canvas depth first with later siblings on top of earlier ones and children on top of
//   their parent. Pointers hit the top-most element first.
// - Only active objects with enabled components draw or receive pointers; only graphics with
//   raycastTarget set catch pointers. A caught pointer goes to the nearest Selectable (Button,
//   Slider) at or above the graphic that caught it; a graphic without one swallows it.
// - Each pointer (finger or mouse) is tracked on its own, so two controls can be held at once.
//   A press delivers onPointerDown; the release delivers onPointerUp to the same control
//   (wherever the pointer is, while the control is still active) and onClick when the pointer
//   is released over it. A control that is not interactable takes no new presses and gives no
//   clicks (a press already held still gets its onPointerUp).
// - Pointer events are delivered in the UISystem's late-frame step, after every Update.
// - The components implement the localisation targets (platform/textsink.h).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mathx.h"
#include "platform/rect.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "platform/textsink.h"

namespace ls {
class Texture;  // platform/render.h
}

namespace ls::ui {

using text::Align;
enum class FontStyle { Normal, Bold };

// A list of callbacks. A listener added with an owner is skipped once the owner is destroyed.
// Listeners added while the signal runs are called from the next invoke().
template <class... Args>
class Signal {
public:
    int addListener(std::function<void(Args...)> fn, std::shared_ptr<Life> owner = nullptr) {
        listeners_.push_back({nextId_, std::move(fn), owner, owner != nullptr});
        return nextId_++;
    }
    void removeListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void removeAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.fn && (!l.hasOwner || (l.owner && l.owner->alive));
        return n;
    }
    void invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& l : snapshot)
            if (l.fn && (!l.hasOwner || (l.owner && l.owner->alive))) l.fn(args...);
        std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
    }

private:
    struct Listener {
        int id;
        std::function<void(Args...)> fn;
        std::shared_ptr<Life> owner;
        bool hasOwner;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};
using Event = Signal<>;

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    // Scales the units of everything under this element (their offsets, sizes and font sizes)
    // but not this element's own rectangle: a full-screen group keeps the screen while its
    // contents grow or shrink about their own anchors (the player's HUD scale).
    float contentScale = 1;

    void setAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // Anchors at the parent's corners and no size delta: fills the parent.
    void stretch();
    // The element's size in canvas units.
    Vec2 size() const;
    // The element's rectangle on the screen, pixels (after every scale up the chain).
    Rect screenRect() const;
    // Screen pixels per unit of this element's own size (its canvas's scale factor, every
    // localScale from here up and the content scales above it); font sizes are in these units.
    float pixelsPerUnit() const;
    // The canvas this element belongs to (nearest Canvas at or above it), or null.
    Canvas* canvas() const;
    RectTransform* parentRect() const;
};

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
public:
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    // From the CanvasScaler on the same object, else 1.
    float scaleFactor() const;
    // The whole screen in canvas units.
    Vec2 size() const;
    std::uint64_t creationIndex() const { return created_; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t created_ = 0;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;               // ConstantPixelSize
    Vec2 referenceResolution{800, 600};  // ScaleWithScreenSize
    float matchWidthOrHeight = 0;        // 0: match width, 1: match height, between: blend

    // Convenience for layouts: scale with screen size at this reference and match.
    void setScaleWithScreenSize(Vec2 reference, float match);
    float scaleFactorFor(Vec2 screenPixels) const;
    // Blends the width and height ratios in log2 space, so a screen twice as wide and half as
    // high scales by 1 at match 0.5.
    static float scaleWithScreenSize(Vec2 screen, Vec2 reference, float match);
};

struct DrawList;

// Something drawn in a RectTransform.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void setColor(Color c) { color = c; }
    RectTransform* rectTransform() const;
    // The colour the element draws with: color times the tint its Selectable applies.
    Color drawColor() const;
    void setTint(Color tint) { tint_ = tint; }

    // Adds this element's quads (only called for active, enabled elements).
    virtual void draw(DrawList& out) const = 0;

private:
    Color tint_{1, 1, 1, 1};
};

// A sprite of the UI sprite atlas (procedural, see sprite()).
struct SpriteRegion {
    Rect uv;
    int width = 0, height = 0;
    int border = 0;  // pixels kept unscaled at each edge (nine-slice); 0 stretches the whole
    bool found = false;
    bool plain = false;  // no picture: plain white (an image with no sprite draws its colour)
    std::optional<Color> middle;  // a nine-slice sprite's middle, when it is of one colour
    // With a plain middle: the texels of each border (top, bottom, left, right) from its outer
    // side that need the atlas; further in, the edge is drawn as the middle's plain colour.
    std::array<int, 4> edgeTextured{};
    // Where the sprite has any cover: a convex outline of up to 8 corners (fractions across and
    // down the sprite), its bounds with the corners cut at 45 degrees. Drawn whole, a sprite is
    // drawn only inside it; 0 corners when it would save little.
    std::array<Vec2, 8> outline{};
    int outlineCorners = 0;
};

class Image : public Graphic, public ImageTarget {
public:
    enum class FillMethod { Horizontal, Vertical };
    std::string sprite;  // "" draws a plain colour ("white")
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;    // 0: fills from the left (or bottom), 1: from the right (or top)
    float fillAmount = 1;  // 0..1 of the rectangle shown
    // A picture of its own (a downloaded advert picture): when set it is drawn whole over the
    // rectangle instead of the sprite, without fill or slicing.
    std::shared_ptr<Texture> texture;

    void setSprite(const std::string& name) override { sprite = name; }
    void draw(DrawList& out) const override;
};

class Text : public Graphic, public TextTarget {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    Align alignment = Align::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    bool wrap = true;  // break lines to the rectangle's width
    float lineSpacing = 1;

    void setText(const std::string& s) override { text = s; }
    // Size the text takes at its font size, canvas units.
    Vec2 preferredSize() const;
    void draw(DrawList& out) const override;

private:
    // The last layout, reused while nothing it depends on changes.
    struct Cache {
        std::string text;
        text::LayoutParams params;
        text::Layout layout;
        bool valid = false;
    };
    mutable Cache cache_;
};

struct PointerEvent {
    int pointerId = 0;    // the touch's finger id
    Vec2 position{0, 0};  // pixels, y up
    Vec2 delta{0, 0};
};

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// A control that takes pointers. Its tint goes to targetGraphic (by default the Graphic on
// the same object).
class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    bool colorTint = true;
    ColorBlock colors;

    bool pressed() const { return !pressedBy_.empty(); }
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Called by the UISystem.
    virtual void pointerDown(const PointerEvent& e);
    virtual void pointerDrag(const PointerEvent&) {}
    // over: released while over this control.
    virtual void pointerUp(const PointerEvent& e, bool over);
    // The press ends without a release (the control went away).
    void pointerLost(int pointerId);

protected:
    std::vector<int> pressedBy_;
    void applyTint();
};

class Button : public Selectable {
public:
    Event onClick;
    Event onPointerDown;  // press: a pedal goes down
    Event onPointerUp;    // release: the pedal comes up

    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e, bool over) override;
};

class Slider : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;    // its anchorMax.x follows the value
    Ref<RectTransform> handleRect;  // its anchors follow the value
    Ref<RectTransform> dragArea;    // where the pointer maps onto the range; default: own rect
    Signal<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);  // clamps, notifies when it changes
    void setValueWithoutNotify(float v);
    float normalizedValue() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    void Start() override;

private:
    void valueFromPointer(Vec2 screen);
    void updateVisuals();
    float value_ = 0;
};

// Text in the 3D world (the speedometer). One em is characterSize * fontSize / 10 world units
// (fontSize 0 means 13); the text lies in the object's local xy plane reading along +x,
// facing -z (readable from a camera looking along +z).
class TextMesh : public Component, public TextTarget {
public:
    enum class Alignment { Left, Center, Right };
    std::string text;
    float characterSize = 1;
    int fontSize = 0;
    Align anchor = Align::UpperLeft;  // which point of the text block sits at the origin
    Alignment alignment = Alignment::Left;
    Color color{1, 1, 1, 1};
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;

    void setText(const std::string& s) override { text = s; }
    void setColor(Color c) { color = c; }
    void OnEnable() override;
    void OnDisable() override;
};

// --- sprites: a small registry of procedural images in one RGBA atlas.
// Built in: "white", "circle", "ring", "rounded" (nine-slice); content registers the rest.
// An unknown name logs once and gives "white" with found = false.
SpriteRegion sprite(const std::string& name);
bool hasSprite(const std::string& name);
// rgba: width * height * 4 bytes, row 0 at the top. Replaces a sprite of the same name.
void registerSprite(const std::string& name, int width, int height,
                    const std::vector<std::uint8_t>& rgba, int border = 0);
// A shape by its signed distance in pixels (negative inside) at pixel centres, y up from the
// bottom edge: drawn white with anti-aliased edges, so a tint colours it.
using SpriteShape = std::function<float(float x, float y)>;
void registerShape(const std::string& name, int width, int height, const SpriteShape& d,
                   int border = 0);
namespace shapes {
// Distance to a box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
float box(float x, float y, float cx, float cy, float hx, float hy, float r);
// Distance to a convex polygon given counter-clockwise (exact enough for arrow heads).
float polygon(float x, float y, const std::vector<Vec2>& pts);
}  // namespace shapes
struct SpriteAtlasView {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;  // RGBA, row 0 first; valid until the next change
    std::uint64_t version = 0;
};
SpriteAtlasView spriteAtlas();

// --- drawing: what the UI hands the renderer, also kept for tests.
enum class Atlas { Sprites, Text, None, Own };  // None: the colour alone; Own: `texture`
struct DrawItem {
    Rect screen;
    Rect uv;
    Atlas atlas = Atlas::Sprites;
    Color color;
    const Component* source = nullptr;  // the element that drew it
    // Drawn only inside this outline (the sprite's, see SpriteRegion) when it has corners.
    std::array<Vec2, 8> outline{};
    int outlineCorners = 0;
    std::uint32_t texture = 0;  // Atlas::Own: the render texture drawn
};
struct DrawList {
    std::vector<DrawItem> items;
    void add(Rect screen, Rect uv, Atlas atlas, Color c, const Component* source,
             const SpriteRegion* shape = nullptr) {
        items.push_back({screen, uv, atlas, c, source});
        if (shape)
            items.back().outline = shape->outline,
            items.back().outlineCorners = shape->outlineCorners;
    }
};

// A glyph of a TextMesh: the render's unit quad placed by model (see render::drawWorldQuad).
struct WorldItem {
    Mat4 model{1.0f};
    Rect uv;
    Color color;
    const Component* source = nullptr;
};
// Quads of one 3D text in world space (also used by the UISystem's render step).
void drawTextMesh(const TextMesh& t, std::vector<WorldItem>& out);

// Routes pointers to the controls and draws the canvases and 3D texts each frame.
class UISystem : public EngineSystem {
public:
    explicit UISystem(World& w) : world_(&w) {}
    void lateFrame(float dt) override;
    void render(float interpolation) override;
    void sceneLoaded() override;

    // The top-most raycast target under a screen point (pixels, y up), or null.
    Graphic* raycast(Vec2 screen) const;
    // True when a pointer at this point would be caught by the UI.
    bool overUI(Vec2 screen) const { return raycast(screen) != nullptr; }
    // What the last render() drew, in order.
    const DrawList& lastDraw() const { return last_; }
    const std::vector<WorldItem>& lastWorldDraw() const { return lastWorld_; }

private:
    struct Press {
        int pointerId;
        Ref<Selectable> target;
    };
    std::vector<Graphic*> graphicsInDrawOrder() const;
    World* world_;
    std::vector<Press> presses_;
    DrawList last_;
    std::vector<WorldItem> lastWorld_;
};

// --- checking a layout: what the screen shows, and whether it is laid out well.
// A shown box: a text by the glyphs it draws, a control (Button, Slider) by its rectangle;
// screen pixels. A caption inside its own control belongs to it (owner).
struct LayoutBox {
    std::string name;  // the object's name, and a text's words
    Rect rect;
    const GameObject* owner = nullptr;  // the control it belongs to (itself for a control)
};
// Every box the screen shows now, in draw order over all canvases. What is drawn under a
// later element that covers the whole screen and hides or blocks what is under it (a modal's
// dim, a loading screen) is not shown.
std::vector<LayoutBox> shownBoxes(World& w);
// What is wrong with these boxes on a screen of this size: each box not wholly on it, each
// two boxes that overlap (a caption and its own control excepted), one line each.
std::vector<std::string> layoutFaults(const std::vector<LayoutBox>& boxes, Vec2 screen);
// Sets the content scale of groups shown together (see RectTransform::contentScale) to the
// largest of wanted, wanted - step, ... down to least at which every graphic under them stays
// on the screen and no two of their texts and controls meet that are apart as designed (at
// scale 1 on their canvas's reference screen), shown or not (a notice or a panel that opens
// later must fit too); least when none does.
// Every group gets the same scale, so what they show keeps its proportions. Returns it.
float fitContentScale(const std::vector<RectTransform*>& groups, float wanted, float least,
                      float step = 0.05f);
// Whether a graphic hides or blocks everything drawn before it (see shownBoxes).
bool coversScreen(const Graphic& g);

// Adds a UISystem to the world (once) and removes it again.
void install(World& w);
void uninstall(World& w);
UISystem* system(World& w);

// --- building layouts in code
// A canvas object with a scaler that scales with the screen size.
GameObject* createCanvas(World& w, const std::string& name, Vec2 referenceResolution,
                         float matchWidthOrHeight, int sortingOrder = 0);
// A child UI object with a RectTransform placed by these values.
GameObject* createElement(GameObject& parent, const std::string& name, Vec2 anchorMin,
                          Vec2 anchorMax, Vec2 anchoredPosition, Vec2 sizeDelta,
                          Vec2 pivot = {0.5f, 0.5f});

}  // namespace ls::ui
