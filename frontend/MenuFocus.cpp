/*
 * Turns arrow, stick and button input into a focus that moves between menu buttons, and draws a
 * frame around the focused one. Each Update() first asks when() whether the menus have the keys,
 * then reads the input, moves or presses, and ends in place(), which fits the frame to the
 * button's present rectangle. Focus and visibility are separate: a mouse press hides the frame but
 * keeps the focused button, so the next key carries on from there.
 */
#include "frontend/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input.h"

namespace ls {

namespace {

constexpr int kFrameOrder = 29000;  // above the menus, below the stand-in advert
constexpr float kPad = 6;

Vec2 centre(const Rect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Draws the frame's picture once and registers it under a name that later menus find again. It is
// a ring five pixels thick around a clear middle, and its border of 10 is wider than the ring.
void makeFrameSprite() {
    if (ui::hasSprite("focus_frame")) return;
    constexpr int n = 32, border = 10;
    std::vector<std::uint8_t> px(n * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance to the nearest side: pixel (2, 10) gives 2 and is opaque, 0 and 4 are the
            // softer rims at alpha 150, and from 5 inwards the pixel stays clear.
            int edge = std::min({x, y, n - 1 - x, n - 1 - y});
            if (edge > 4) continue;
            std::uint8_t* p = &px[std::size_t(y * n + x) * 4];
            p[0] = 255, p[1] = 230, p[2] = 90, p[3] = edge == 0 || edge == 4 ? 150 : 255;
        }
    ui::registerSprite("focus_frame", n, n, px, border);
}

}  // namespace

void MenuFocus::Awake() {
    makeFrameSprite();
    GameObject* canvas = ui::createCanvas(world(), "Focus frame", {1280, 720}, 1, kFrameOrder);
    // One canvas unit is one screen pixel here, so place() can use screenRect() values as they
    // are.
    if (auto* s = canvas->getComponent<ui::CanvasScaler>()) {
        s->uiScaleMode = ui::CanvasScaler::ScaleMode::ConstantPixelSize;
        s->scaleFactor = 1;
    }
    GameObject* f = ui::createElement(*canvas, "frame", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0});
    auto* img = f->addComponent<ui::Image>();
    img->sprite = "focus_frame";
    // The frame lies over the button's centre; if it caught raycasts, reachable() and place()
    // would take the button for covered.
    img->raycastTarget = false;
    frame_ = f->getComponent<ui::RectTransform>();
    f->setActive(false);
}

std::vector<ui::Button*> MenuFocus::reachable() const {
    std::vector<ui::Button*> out;
    auto* uis = ui::system(world());
    if (!uis) return out;
    for (ui::Button* b : world().findObjectsOfType<ui::Button>()) {
        if (!b->interactable) continue;
        auto* rt = b->gameObject().getComponent<ui::RectTransform>();
        if (!rt) continue;
        Rect r = rt->screenRect();
        if (r.w < 2 || r.h < 2) continue;
        Vec2 c = centre(r);
        ui::Graphic* hit = uis->raycast(c);
        // The hit may be the button's own label or picture, so the nearest Selectable above it is
        // compared, not the graphic itself.
        if (!hit || hit->gameObject().getComponentInParent<ui::Selectable>() != b) continue;
        out.push_back(b);
    }
    return out;
}

// With no usable focus this picks an opening button and ignores the direction. With one, move(0,
// 0) finds nothing ahead and keeps it, merely showing the frame again.
void MenuFocus::move(int dx, int dy) {
    auto all = reachable();
    if (all.empty()) return;
    ui::Button* cur = focused_.get();
    bool curOk = cur && std::find(all.begin(), all.end(), cur) != all.end();
    ui::Button* best = nullptr;
    if (!curOk) {
        // The first press finds the top-most, then left-most button.
        float bestScore = std::numeric_limits<float>::max();
        auto later = [&](ui::Button* b) {
            return std::find(notFirst.begin(), notFirst.end(), b->gameObject().name) !=
                   notFirst.end();
        };
        // The notFirst names are skipped only while some other button is there; when all are
        // listed, they compete as usual.
        const bool skip = !std::all_of(all.begin(), all.end(), later);
        for (auto* b : all) {
            if (skip && later(b)) continue;
            Rect r = b->gameObject().getComponent<ui::RectTransform>()->screenRect();
            // Lowest wins, and height weighs four times as much as x: a top edge at 700 with x 100
            // gives -2700 and beats 600 with x 0 at -2400.
            float score = -r.yMax() * 4 + r.x;
            if (score < bestScore) bestScore = score, best = b;
        }
    } else {
        Vec2 from = centre(cur->gameObject().getComponent<ui::RectTransform>()->screenRect());
        float bestScore = std::numeric_limits<float>::max();
        for (auto* b : all) {
            if (b == cur) continue;
            Vec2 to = centre(b->gameObject().getComponent<ui::RectTransform>()->screenRect());
            // Splits the way to the other button into distance along the direction and distance
            // off to the side, the latter counting double. Going right, a button 100 across and
            // level scores 100 and beats one 40 across and 50 up, at 140.
            float along = (to.x - from.x) * float(dx) + (to.y - from.y) * float(dy);
            float across = std::fabs((to.x - from.x) * float(dy) - (to.y - from.y) * float(dx));
            // Drops buttons behind or level with the current one.
            if (along <= 1) continue;
            float score = along + across * 2;
            if (score < bestScore) bestScore = score, best = b;
        }
        if (!best) best = cur;
    }
    focused_ = best;
    visible_ = true;
}

// Reachability is checked again, since a panel may have covered the button after it took the
// focus.
void MenuFocus::press() {
    auto all = reachable();
    ui::Button* b = focused_.get();
    if (b && std::find(all.begin(), all.end(), b) != all.end()) b->onClick.invoke();
}

void MenuFocus::Update() {
    if (when) {
        const bool on = when();
        if (!on) {
            on_ = visible_ = false;
            focused_ = nullptr;
            place();
            // Leaves before any input is read, so Escape does not run back() here either.
            return;
        }
        auto all = reachable();
        const bool lost =
            !focused_ || std::find(all.begin(), all.end(), focused_.get()) == all.end();
        if (!on_ || lost) {
            // Cleared so that move() takes its opening branch instead of searching from the old
            // button.
            focused_ = nullptr;
            move(0, 0);
        }
        on_ = true;
    }
    if (input::getMouseButtonDown(0)) visible_ = false;
    int x = int(input::getAxisRaw("Horizontal")), y = int(input::getAxisRaw("Vertical"));
    // A stick counts as pushed past half way.
    x = std::abs(input::getAxisRaw("Horizontal")) > 0.5f ? (x >= 0 ? 1 : -1) : 0;
    y = std::abs(input::getAxisRaw("Vertical")) > 0.5f
            ? (input::getAxisRaw("Vertical") > 0 ? 1 : -1)
            : 0;
    // An arrow pressed and let go between two frames holds no axis: its press still counts.
    using input::Key;
    bool tapX = false, tapY = false;
    if (x == 0 && input::getKeyDown(Key::LeftArrow) != input::getKeyDown(Key::RightArrow))
        x = input::getKeyDown(Key::LeftArrow) ? -1 : 1, tapX = true;
    if (y == 0 && input::getKeyDown(Key::DownArrow) != input::getKeyDown(Key::UpArrow))
        y = input::getKeyDown(Key::DownArrow) ? -1 : 1, tapY = true;
    // A held direction moves one step; the next needs a change of direction, a release or a fresh
    // tap.
    if (x != 0 && (x != lastX_ || tapX)) move(x, 0);
    if (y != 0 && (y != lastY_ || tapY)) move(0, y);
    lastX_ = tapX ? 0 : x, lastY_ = tapY ? 0 : y;
    if (input::getButtonDown("Submit") || input::getButtonDown("Jump")) {
        // With the frame hidden the first press only shows it, so nothing is pressed that the
        // player cannot see marked.
        if (!focused_ || !visible_)
            move(0, 0);
        else
            press();
    }
    if (input::getKeyDown(input::Key::Escape) && back) back();
    place();
}

void MenuFocus::place() {
    ui::RectTransform* f = frame_.get();
    if (!f) return;
    ui::Button* b = focused_.get();
    bool on = visible_ && b && b->gameObject().activeInHierarchy();
    if (on) {
        auto* uis = ui::system(world());
        Rect r = b->gameObject().getComponent<ui::RectTransform>()->screenRect();
        ui::Graphic* hit = uis ? uis->raycast(centre(r)) : nullptr;
        // The same centre test as in reachable(), so the frame goes as soon as something covers
        // the button.
        on = hit && hit->gameObject().getComponentInParent<ui::Selectable>() == b;
    }
    f->gameObject().setActive(on);
    if (!on) return;
    Rect r = b->gameObject().getComponent<ui::RectTransform>()->screenRect();
    // The frame is 6 pixels larger on each side: a button at (100, 50) of 200 x 60 gets a frame at
    // (94, 44) of 212 x 72.
    f->anchoredPosition = {r.x - kPad, r.y - kPad};
    f->sizeDelta = {r.w + 2 * kPad, r.h + 2 * kPad};
}

}  // namespace ls
