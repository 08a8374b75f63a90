// The privacy-policy text view: show() asks the SDK for the text ("YinSiZhengCeVal") and
// opens the panel with it, scrolled to the top. A text of "-1" keeps the one shown before.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ls {

// The scrolling area of a long text. The UI draws no clipped rectangles, so the area shows a
// page: `page` draws the lines of `source` (the whole text, not drawn itself) that fit its
// rectangle, wrapped to its width. The position runs from 0 (the end) to 1 (the top); the
// arrow and page keys and scrollLines() move it while the area is shown.
class PolicyScroll : public Behaviour {
public:
    Ref<ui::Text> source, page;
    float verticalNormalizedPosition = 1;

    // Moves by whole lines (positive: further down the text).
    void scrollLines(int lines);
    int lineCount() const { return int(lines_.size()); }
    int linesShown() const { return shown_; }
    int firstLine() const;

    void Update() override;
    void LateUpdate() override;

private:
    void rewrap();
    int lastFirst() const { return std::max(0, lineCount() - shown_); }
    std::vector<std::string> lines_;
    std::string wrapped_;
    float wrappedWidth_ = -1, wrappedHeight_ = -1;
    int shown_ = 1;
};

class JPPDetails : public Behaviour {
public:
    static inline InstanceSlot<JPPDetails> Instance;

    Ref<ui::Text> contetText;
    Ref<GameObject> View;
    Ref<PolicyScroll> scrollView;

    void Awake() override;
    void OnDestroy() override;

    void show();
    void hide();
    bool isOpen() const { return View && View->activeInHierarchy(); }
    // Escape's first stop on any screen: closes the view when it is open (true then).
    static bool closeIfOpen();
    // What the text callback does.
    void showText(const std::string& text);
};

}  // namespace ls
