/*
 * Each frame drops null or hidden notices, appends newly visible ones and places them by index, so
 * those left move up.
 */
#include "ride/NoticeStack.h"

#include <algorithm>

namespace ls {

void NoticeStack::LateUpdate() {
    // With no slots, slots.size() - 1 below would wrap round.
    if (slots.empty()) return;
    std::erase_if(shown_, [](const Ref<GameObject>& o) { return !o || !o->activeSelf(); });
    for (const Ref<GameObject>& n : notices)
        if (n && n->activeSelf() && std::find(shown_.begin(), shown_.end(), n) == shown_.end())
            shown_.push_back(n);
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (auto* rt = shown_[i]->getComponent<ui::RectTransform>())
            rt->anchoredPosition = slots[std::min(i, slots.size() - 1)];
}

}  // namespace ls
