/*
 * Shows a long text one page of lines at a time and opens the panel that holds it. Keys only
 * change a position between 0 and 1; LateUpdate() turns it into a first line and writes the
 * visible lines, wrapping again only when the text or the area has changed. The SDK's answer fills
 * the source text, opens the panel and returns to the top.
 */
#include "services/JPPDetails.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "services/ClientIdeSystem.h"

namespace ls {

int PolicyScroll::firstLine() const {
    float pos = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    return int(std::lround((1 - pos) * float(lastFirst())));
}

void PolicyScroll::scrollLines(int lines) {
    // A text that fits its page has nowhere to scroll, and the division below would be by zero.
    if (lastFirst() == 0) return;
    int first = std::clamp(firstLine() + lines, 0, lastFirst());
    verticalNormalizedPosition = 1 - float(first) / float(lastFirst());
}

void PolicyScroll::Update() {
    // One line less than a page, so the last line read stays in view as the first.
    const int page = std::max(1, shown_ - 1);
    if (input::getKeyDown(input::Key::DownArrow)) scrollLines(1);
    if (input::getKeyDown(input::Key::UpArrow)) scrollLines(-1);
    if (input::getKeyDown(input::Key::PageDown)) scrollLines(page);
    if (input::getKeyDown(input::Key::PageUp)) scrollLines(-page);
}

// Greedy word wrap, measured with the page's own font and size; a word wider than the page
// gets a line of its own.
void PolicyScroll::rewrap() {
    ui::Text& t = *page;
    const Vec2 area = t.rectTransform() ? t.rectTransform()->size() : Vec2{0, 0};
    const bool wrap = t.wrap;
    t.wrap = false;
    auto width = [&t](const std::string& s) {
        t.text = s;
        return t.preferredSize().x;
    };
    lines_.clear();
    std::size_t start = 0;
    const std::string& all = source->text;
    // With <=, an empty text or one ending in a newline still yields a final empty line.
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line;
        std::size_t w = start;
        while (w < end) {
            std::size_t space = all.find(' ', w);
            // A space found past the end belongs to a later paragraph, so this word stops at the
            // line break.
            if (space == std::string::npos || space > end) space = end;
            std::string word = all.substr(w, space - w);
            std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && width(longer) > area.x) {
                lines_.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            w = space + 1;
        }
        lines_.push_back(line);
        start = end + 1;
    }
    t.text = "Ag";
    const float one = t.preferredSize().y;
    t.text = "Ag\nAg";
    const float step = std::max(1.0f, t.preferredSize().y - one);
    shown_ = std::max(1, int((area.y - one) / step) + 1);
    t.wrap = wrap;
    // The page's text served for measuring; LateUpdate() fills it again from lines_.
    t.text.clear();
    wrapped_ = all;
    wrappedWidth_ = area.x;
    wrappedHeight_ = area.y;
}

void PolicyScroll::LateUpdate() {
    if (!source || !page) return;
    const Vec2 area = page->rectTransform() ? page->rectTransform()->size() : Vec2{0, 0};
    if (source->text != wrapped_ || area.x != wrappedWidth_ || area.y != wrappedHeight_) rewrap();
    const int first = firstLine();
    std::string shown;
    for (int i = first; i < std::min(lineCount(), first + shown_); ++i) {
        if (i > first) shown += '\n';
        shown += lines_[std::size_t(i)];
    }
    if (page->text != shown) page->text = std::move(shown);
}

void JPPDetails::Awake() {
    Instance.set(this);
}

void JPPDetails::OnDestroy() {
    Instance.clear(this);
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

bool JPPDetails::closeIfOpen() {
    JPPDetails* v = Instance.get();
    if (!v || !v->isOpen()) return false;
    v->hide();
    return true;
}

void JPPDetails::showText(const std::string& text) {
    // Even "-1" goes on to open the panel and reset the position.
    if (text != "-1" && contetText) contetText->text = text;
    if (View) View->setActive(true);
    if (scrollView) scrollView->verticalNormalizedPosition = 1;
}

}  // namespace ls
