// The privacy-policy text view: show() asks the SDK for the text ("YinSiZhengCeVal") and
// opens the panel with it, scrolled to the top. A text of "-1" keeps the one shown before.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

// The scrolling area of a long text: content moves inside viewport; the position runs from 0
// (the end) to 1 (the top). Wheel and drag scrolling are left to the layout's controls.
class PolicyScroll : public Behaviour {
public:
    Ref<ui::RectTransform> viewport, content;
    float verticalNormalizedPosition = 1;
    void LateUpdate() override;
};

class JPPDetails : public Behaviour {
public:
    static Ref<JPPDetails> Instance;

    Ref<ui::Text> contetText;
    Ref<GameObject> View;
    Ref<PolicyScroll> scrollView;

    void Awake() override;
    void OnDestroy() override;

    void show();
    void hide();
    // What the text callback does.
    void showText(const std::string& text);
};

}  // namespace ls
