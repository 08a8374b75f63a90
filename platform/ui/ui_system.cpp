// Pointer routing and the draw pass. Pointers are matched to controls by finger id, so every
// finger keeps the control it pressed until it lifts, whatever it slides over meanwhile.
#include <algorithm>
#include <map>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/ui/draw.h"
#include "platform/ui/registry.h"

namespace ls::ui {
namespace {
// A headless game run shows nobody its screen; laying out and queueing its quads would be a
// tenth of its cost. Tests that look at what is drawn build their worlds without the start
// hook that clears this.
bool gDrawWithoutDisplay = true;

void collect(GameObject& obj, const GameObject& root, std::vector<Graphic*>& out) {
    if (!obj.activeSelf()) return;
    if (&obj != &root && obj.getComponent<Canvas>()) return;  // drawn as a canvas of its own
    for (auto* g : obj.getComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* ch : obj.transform().children()) collect(ch->gameObject(), root, out);
}

// The control a graphic belongs to: the nearest Selectable at or above it inside its canvas.
Selectable* controlOf(Graphic* g) {
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        for (auto* s : t->gameObject().getComponents<Selectable>())
            if (s->enabled()) return s;
        if (t->gameObject().getComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

std::vector<Graphic*> UISystem::graphicsInDrawOrder() const {
    return detail::graphicsInDrawOrder(*world_);
}

std::vector<Graphic*> detail::graphicsInDrawOrder(const World& world) {
    std::vector<Canvas*> canvases = detail::registry<Canvas>().inWorld(world);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex() < b->creationIndex();
    });
    std::vector<Graphic*> out;
    for (Canvas* c : canvases) collect(c->gameObject(), c->gameObject(), out);
    return out;
}

Graphic* UISystem::raycast(Vec2 p) const {
    std::vector<Graphic*> gs = graphicsInDrawOrder();
    for (auto it = gs.rbegin(); it != gs.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->screenRect().contains(p.x, p.y)) return g;
    }
    return nullptr;
}

void UISystem::lateFrame(float) {
    // Presses whose control went away, or whose finger vanished, end without a release.
    std::map<int, input::Touch> touches;
    for (int i = 0; i < input::touchCount(); ++i) {
        input::Touch t = input::touch(i);
        touches[t.fingerId] = t;
    }
    std::erase_if(presses_, [&](const Press& p) {
        bool gone = !p.target || !p.target->isActiveAndEnabled() || !touches.count(p.pointerId);
        if (gone && p.target) p.target->pointerLost(p.pointerId);
        return gone;
    });

    for (auto& [fingerId, t] : touches) {
        const int id = fingerId;  // a plain local, so the lambdas below may capture it
        PointerEvent e{id, t.position, t.deltaPosition};
        auto press = std::find_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.pointerId == id; });
        switch (t.phase) {
            case input::TouchPhase::Began: {
                if (press != presses_.end()) break;
                Graphic* hit = raycast(t.position);
                Selectable* s = hit ? controlOf(hit) : nullptr;
                if (!s || !s->interactable || !s->isActiveAndEnabled()) break;
                presses_.push_back({id, Ref<Selectable>(s)});
                s->pointerDown(e);
                break;
            }
            case input::TouchPhase::Moved:
                if (press != presses_.end()) press->target->pointerDrag(e);
                break;
            case input::TouchPhase::Stationary:
                break;
            case input::TouchPhase::Ended:
            case input::TouchPhase::Canceled: {
                if (press == presses_.end()) break;
                Ref<Selectable> target = press->target;
                presses_.erase(press);
                Graphic* hit = raycast(t.position);
                bool over =
                    t.phase == input::TouchPhase::Ended && hit && controlOf(hit) == target.get();
                target->pointerUp(e, over);
                break;
            }
        }
    }
}

void UISystem::render(float) {
    last_.items.clear();
    if (!gDrawWithoutDisplay) return;
    for (Graphic* g : graphicsInDrawOrder()) g->draw(last_);
    lastWorld_.clear();
    for (TextMesh* t : detail::registry<TextMesh>().inWorld(*world_)) drawTextMesh(*t, lastWorld_);
    detail::submit(last_, lastWorld_);
}

void UISystem::sceneLoaded() {
    presses_.clear();
}

// ------------------------------------------------------------------ installing
namespace {
std::map<World*, std::unique_ptr<UISystem>>& installed() {
    static std::map<World*, std::unique_ptr<UISystem>> m;
    return m;
}

// Every run gets input and UI before its first scene.
const app::StartHook kInstall([](const app::Config& cfg, World& w) {
    input::install(w);
    install(w);
    gDrawWithoutDisplay = !cfg.headless;
});
}  // namespace

void install(World& w) {
    if (w.system<UISystem>()) return;
    auto sys = std::make_unique<UISystem>(w);
    w.addSystem(sys.get());
    installed()[&w] = std::move(sys);
}

void uninstall(World& w) {
    auto it = installed().find(&w);
    if (it == installed().end()) return;
    w.removeSystem(it->second.get());
    installed().erase(it);
}

UISystem* system(World& w) {
    return w.system<UISystem>();
}

}  // namespace ls::ui
