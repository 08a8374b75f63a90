// Internal to the UI: the live canvases and 3D texts, kept by their OnEnable and OnDisable so
// the frame does not search every object of the scene for them.
#pragma once
#include <algorithm>
#include <vector>

#include "platform/scene.h"

namespace ls::ui::detail {

template <class T>
class Registry {
public:
    void add(T* t) {
        if (std::find(items_.begin(), items_.end(), Ref<T>(t)) == items_.end()) items_.push_back(t);
    }
    void remove(T* t) {
        std::erase_if(items_, [&](const Ref<T>& r) { return !r || r.get() == t; });
    }
    // Active and enabled members in the order they were enabled.
    std::vector<T*> inWorld(const World& w) {
        std::erase_if(items_, [](const Ref<T>& r) { return !r; });
        std::vector<T*> out;
        for (auto& r : items_)
            if (&r->gameObject().world() == &w && r->isActiveAndEnabled()) out.push_back(r.get());
        return out;
    }

private:
    std::vector<Ref<T>> items_;
};

template <class T>
Registry<T>& registry() {
    static Registry<T> r;
    return r;
}

}  // namespace ls::ui::detail
