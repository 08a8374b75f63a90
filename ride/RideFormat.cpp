#include "ride/RideFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/ui.h"
#include "services/LanguageManager.h"

namespace ls::ride {

std::string kmText(float km) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f KM", double(km));
    return buf;
}

std::string roundedText(float value) {
    // Away from zero, as the game's number formatting always showed halves.
    return std::to_string(static_cast<long long>(std::llround(double(value))));
}

std::string wholeText(float value) {
    // Truncates like a cast, saturating at the ends of long long (a stored value may be
    // anything, infinity included); NaN shows 0.
    if (std::isnan(value)) return "0";
    constexpr float kMax = 9223372036854775807.0f;  // 2^63: the first float past the range
    if (value >= kMax) return std::to_string(std::numeric_limits<long long>::max());
    if (value <= -kMax) return std::to_string(std::numeric_limits<long long>::min());
    return std::to_string(static_cast<long long>(value));
}

std::string clockText(float seconds) {
    int s = seconds > 0 ? static_cast<int>(seconds) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

bool chinese() {
    return LanguageManager::mLanguage == Language::Chinese;
}
const char* pick(const char* zh, const char* en) {
    return chinese() ? zh : en;
}

void show(const Ref<GameObject>& obj, bool visible) {
    if (obj) obj->setActive(visible);
}

namespace {
// The object's own text, else the first one below it (a notice panel with its caption).
ui::Text* textOf(GameObject& o) {
    if (auto* t = o.getComponent<ui::Text>()) return t;
    return o.getComponentInChildren<ui::Text>(true);
}
}  // namespace

void setText(const Ref<GameObject>& obj, const std::string& text) {
    if (!obj) return;
    if (auto* t = textOf(*obj))
        t->setText(text);
    else if (auto* m = obj->getComponent<ui::TextMesh>())
        m->setText(text);
}

void setColor(const Ref<GameObject>& obj, Color c) {
    if (!obj) return;
    if (auto* t = textOf(*obj))
        t->setColor(c);
    else if (auto* m = obj->getComponent<ui::TextMesh>())
        m->setColor(c);
}

}  // namespace ls::ride
