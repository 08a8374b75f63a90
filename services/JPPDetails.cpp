#include "services/JPPDetails.h"

#include <algorithm>

#include "services/ClientIdeSystem.h"

namespace ls {

Ref<JPPDetails> JPPDetails::Instance;

void PolicyScroll::LateUpdate() {
    if (!viewport || !content) return;
    float overflow = std::max(0.0f, content->size().y - viewport->size().y);
    float pos = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    content->anchoredPosition.y = (1 - pos) * overflow;
}

void JPPDetails::Awake() {
    Instance = this;
}

void JPPDetails::OnDestroy() {
    if (Instance.rawUnchecked() == this) Instance.reset();
}

void JPPDetails::show() {
    Ref<JPPDetails> self(this);
    ClientIdeSystem::Control("YinSiZhengCeVal", TextCallback([self](const std::string& text) {
                                 if (self) self->showText(text);
                             }));
}

void JPPDetails::hide() {
    if (View) View->setActive(false);
}

void JPPDetails::showText(const std::string& text) {
    if (text != "-1" && contetText) contetText->text = text;
    if (View) View->setActive(true);
    if (scrollView) scrollView->verticalNormalizedPosition = 1;
}

}  // namespace ls
