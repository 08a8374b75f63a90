// Buttons and sliders. A control remembers which pointers hold it so two fingers on one pedal
// release it only when the last one lifts.
#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace ls::ui {

// ------------------------------------------------------------------ Selectable
void Selectable::Start() {
    applyTint();
}
// Polls every update because interactable, colors and colorTint are read as they stand, so a
// direct change to one of them shows at the next Update without a setter.
void Selectable::Update() {
    applyTint();
}

void Selectable::OnDisable() {
    // Forgets every held pointer, so a finger that was down when the control was disabled does not
    // count as a hold once it is enabled again.
    pressedBy_.clear();
    applyTint();
}

void Selectable::applyTint() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
    if (!targetGraphic || !colorTint) return;
    // Disabled is tested before pressed, so a held control whose interactable turns false shows
    // the disabled colour at once.
    targetGraphic->setTint(!interactable ? colors.disabled
                           : pressed()   ? colors.pressed
                                         : colors.normal);
}

void Selectable::pointerDown(const PointerEvent& e) {
    if (std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId) == pressedBy_.end())
        pressedBy_.push_back(e.pointerId);
    applyTint();
}

void Selectable::pointerUp(const PointerEvent& e, bool) {
    pointerLost(e.pointerId);
}

void Selectable::pointerLost(int pointerId) {
    // Erasing an id that is not in the list does nothing, so a repeated release is harmless.
    std::erase(pressedBy_, pointerId);
    applyTint();
}

// ------------------------------------------------------------------ Button
void Button::pointerDown(const PointerEvent& e) {
    Selectable::pointerDown(e);
    onPointerDown.invoke();
}

void Button::pointerUp(const PointerEvent& e, bool over) {
    Selectable::pointerUp(e, over);
    onPointerUp.invoke();
    // The click is decided after the onPointerUp listeners have run, so a listener that clears
    // interactable also stops the click.
    if (over && interactable) onClick.invoke();
}

// ------------------------------------------------------------------ Slider
void Slider::Start() {
    Selectable::Start();
    setValueWithoutNotify(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: min 10, max 0 and value 8 give (8 - 10) / (0 - 10) = 0.2.
    return clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setValueWithoutNotify(float v) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    value_ = v;
    updateVisuals();
}

void Slider::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    // Compares the stored values, after clamping and rounding: with wholeNumbers, a drag from 3.2
    // to 3.4 stays at 3 and notifies nobody.
    if (value_ != before) onValueChanged.invoke(value_);
}

void Slider::pointerDown(const PointerEvent& e) {
    Selectable::pointerDown(e);
    valueFromPointer(e.position);
}

void Slider::pointerDrag(const PointerEvent& e) {
    valueFromPointer(e.position);
}

void Slider::valueFromPointer(Vec2 screen) {
    RectTransform* area = dragArea ? dragArea.get() : gameObject().getComponent<RectTransform>();
    if (!area) return;
    Rect r = area->screenRect();
    if (r.w <= 0) return;
    // With the area at x 100 and 200 wide, a pointer at 150 gives 0.25, or 2.5 on a 0 to 10 range.
    // Pointers past either end give that end's value.
    setValue(lerp(minValue, maxValue, clamp01((screen.x - r.x) / r.w)));
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = n;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = n;
}

}  // namespace ls::ui
