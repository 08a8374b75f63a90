#include "services/StandInAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/text.h"
#include "services/LanguageManager.h"

namespace ls {
namespace {

using ui::Align;
using ui::createElement;
using ui::Image;
using ui::Text;

// Positions and sizes below are in units of this canvas size.
constexpr Vec2 kReference{1280, 720};
constexpr float kToastFontSize = 28;
// A wider message is wrapped at this width.
constexpr float kToastMaxWidth = 1000;
constexpr float kToastPadding = 28;
constexpr float kToastFade = 0.3f;  // seconds of fading out at the end

bool chinese() {
    return LanguageManager::mLanguage == Language::Chinese;
}

Text* label(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, int fontSize, Color color) {
    // The same anchor for both corners pins the label to a point, so `size` is its full size.
    auto* t = createElement(parent, name, anchor, anchor, pos, size)->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = Align::MiddleCenter;
    t->color = color;
    // Lets taps through to what lies behind, such as the close button under its "X".
    t->raycastTarget = false;
    return t;
}

std::string countdownText(int seconds) {
    return chinese() ? std::to_string(seconds) + " 秒后获得奖励"
                     : "Reward in " + std::to_string(seconds) + " s";
}

// The overlay the presenters talk to; cleared when it is destroyed.
const StandInAdOverlay* gInstalled = nullptr;

// In a window the player sees the stand-in; headless runs answer by the --sdk policy alone.
const app::StartHook kShowInWindow([](const app::Config&, World& world) {
    if (!device::headless()) StandInAdOverlay::install(world);
});

}  // namespace

StandInAdOverlay* StandInAdOverlay::install(World& world) {
    // The search includes inactive objects, so installing again reuses the overlay instead of
    // adding a second one.
    StandInAdOverlay* overlay = world.findObjectOfType<StandInAdOverlay>(true);
    if (!overlay) {
        GameObject* canvas =
            ui::createCanvas(world, "StandInSdkCanvas", kReference, 0.5f, kSortingOrder);
        world.dontDestroyOnLoad(canvas);
        overlay = canvas->addComponent<StandInAdOverlay>();
    }
    gInstalled = overlay;
    // The presenters hold a reference that tests false once the overlay is destroyed, not a plain
    // pointer.
    Ref<StandInAdOverlay> ref(overlay);
    host::setToastPresenter([ref](const std::string& text) {
        if (ref) ref->showToast(text);
    });
    host::setVideoPresenter([ref](std::function<void(bool)> done) {
        if (ref) return ref->playVideo(std::move(done));
        log::warn("sdk: the advert overlay is gone; video refused");
        // The caller waits for an answer, so it gets a refusal even with no overlay to play the
        // video.
        done(false);
    });
    return overlay;
}

void StandInAdOverlay::Awake() {
    buildVideo(gameObject());
    // Toasts have their own canvas, sorted one above, so a message stays readable over the video's
    // dim. As a child of the overlay it shares its lifetime.
    GameObject* toastCanvas = ui::createCanvas(gameObject().world(), "StandInSdkToasts", kReference,
                                               0.5f, kSortingOrder + 1);
    toastCanvas->transform().setParent(&transform(), false);
    buildToast(*toastCanvas);
}

void StandInAdOverlay::buildVideo(GameObject& canvas) {
    // The dim catches every pointer, so the game behind takes no input while the advert plays.
    GameObject* v = createElement(canvas, "Video", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    v->addComponent<Image>()->color = {0, 0, 0, 0.86f};
    video_ = v;

    GameObject* box = createElement(*v, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 420});
    auto* boxImage = box->addComponent<Image>();
    boxImage->sprite = "rounded";
    boxImage->color = {0.13f, 0.14f, 0.18f, 1};

    const Color light{0.92f, 0.92f, 0.95f, 1}, dim{0.6f, 0.62f, 0.68f, 1};
    Text* title = label(*box, "Title", {0.5f, 1}, {0, -52}, {600, 60},
                        chinese() ? "广告" : "Advert", 44, {1, 0.78f, 0.2f, 1});
    title->fontStyle = ui::FontStyle::Bold;
    label(*box, "Subtitle", {0.5f, 1}, {0, -100}, {600, 36},
          chinese() ? "桌面版的替代视频" : "Stand-in video of the desktop build", 22, dim);

    pulse_ = createElement(*box, "Pulse", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {110, 110})
                 ->addComponent<Image>();
    pulse_->sprite = "circle";
    pulse_->color = {1, 0.55f, 0.15f, 1};
    pulse_->raycastTarget = false;

    countdown_ = label(*box, "Countdown", {0.5f, 0}, {0, 95}, {600, 40},
                       countdownText(int(kVideoSeconds)), 28, light);

    GameObject* bar = createElement(*box, "Bar", {0.5f, 0}, {0.5f, 0}, {0, 50}, {600, 14});
    auto* barBack = bar->addComponent<Image>();
    barBack->color = {0.25f, 0.26f, 0.3f, 1};
    barBack->raycastTarget = false;
    // Stretched over the whole bar; fillAmount decides how much of it is drawn.
    progress_ = createElement(*bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0})->addComponent<Image>();
    progress_->color = {1, 0.78f, 0.2f, 1};
    progress_->fillAmount = 0;
    progress_->raycastTarget = false;

    GameObject* c = createElement(*box, "Close", {1, 1}, {1, 1}, {-38, -38}, {56, 56});
    auto* closeImage = c->addComponent<Image>();
    closeImage->sprite = "circle";
    closeImage->color = {0.35f, 0.36f, 0.42f, 1};
    close_ = c->addComponent<ui::Button>();
    close_->targetGraphic = closeImage;
    close_->onClick.addListener([this] { closeVideo(); }, life());
    label(*c, "X", {0.5f, 0.5f}, {0, 0}, {56, 56}, "X", 30, light)->fontStyle = ui::FontStyle::Bold;

    // Hidden last: playVideo takes an active object for a running video and would only queue the
    // request.
    v->setActive(false);
}

void StandInAdOverlay::buildToast(GameObject& canvas) {
    GameObject* t = createElement(canvas, "Toast", {0.5f, 0}, {0.5f, 0}, {0, 110}, {400, 60});
    toastPanel_ = t->addComponent<Image>();
    toastPanel_->sprite = "rounded";
    toastPanel_->raycastTarget = false;  // a message never blocks a tap
    // The label spans the panel less 56 units in width and 28 in height, which leaves 28 at each
    // side and 14 above and below. showToast adds the same amounts to the measured text, so the
    // two must change together.
    auto* l =
        createElement(*t, "Label", {0, 0}, {1, 1}, {0, 0}, {-2 * kToastPadding, -kToastPadding})
            ->addComponent<Text>();
    l->fontSize = int(kToastFontSize);
    l->alignment = Align::MiddleCenter;
    l->raycastTarget = false;
    toastLabel_ = l;
    toast_ = t;
    t->setActive(false);
}

// Both end times and the checks in Update use this one clock; mixing in another would break the
// durations.
double StandInAdOverlay::now() const {
    return gameObject().world().time().realtime;
}

void StandInAdOverlay::showToast(const std::string& text) {
    toastLabel_->text = text;
    // The unwrapped width is measured and capped first, and the height then follows from wrapping
    // at that width. A text 1400 wide is wrapped at 1000 and gets a panel 1056 wide.
    float width = std::min(text::measure(text, kToastFontSize).x, kToastMaxWidth);
    float height = text::measure(text, kToastFontSize, width).y;
    auto* rt = toast_->getComponent<ui::RectTransform>();
    rt->sizeDelta = {width + 2 * kToastPadding, height + kToastPadding};
    // A new message replaces the one showing and starts its time afresh; toasts do not queue.
    toastEnd_ = now() + kToastSeconds;
    toast_->setActive(true);
    Update();  // shown at full strength from this frame on
}

void StandInAdOverlay::playVideo(std::function<void(bool)> done) {
    // A request made during a video joins it: the end time stays, and all who wait get the same
    // answer when it ends.
    waiting_.push_back(std::move(done));
    if (videoShowing()) return;
    // The language may have changed since the overlay was built.
    video_->transform().find("Box/Title")->gameObject().getComponent<Text>()->text =
        chinese() ? "广告" : "Advert";
    videoEnd_ = now() + kVideoSeconds;
    video_->setActive(true);
    // Sets countdown and bar at once; they would otherwise show the state left by the last video
    // until the next frame.
    Update();
}

void StandInAdOverlay::closeVideo() {
    if (videoShowing()) finishVideo(false);
}

void StandInAdOverlay::finishVideo(bool watched) {
    if (video_) video_->setActive(false);
    // The list is taken out and the video hidden before any callback runs. A callback may call
    // playVideo again: that request then starts a new video and lands in the emptied list, not in
    // the one being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& done : waiting) done(watched);
}

bool StandInAdOverlay::videoShowing() const {
    return video_ && video_->activeSelf();
}
bool StandInAdOverlay::toastShowing() const {
    return toast_ && toast_->activeSelf();
}
int StandInAdOverlay::secondsLeft() const {
    // Rounded up, so 4.2 seconds show as 5. The small tolerance keeps a rounding error such as
    // 2.0000001 from showing as 3.
    return videoShowing() ? std::max(0, int(std::ceil(videoEnd_ - now() - 1e-6))) : 0;
}
const std::string& StandInAdOverlay::toastText() const {
    return toastLabel_->text;
}

void StandInAdOverlay::Update() {
    double t = now();
    if (videoShowing()) {
        // The same tolerance as in secondsLeft(), so the video ends when the countdown reaches 0.
        if (t >= videoEnd_ - 1e-6) {
            finishVideo(true);
        } else {
            float left = float(videoEnd_ - t);
            countdown_->text = countdownText(secondsLeft());
            // The bar fills as time runs out: with a quarter of the time left it stands at 0.75.
            progress_->fillAmount = std::clamp(1 - left / kVideoSeconds, 0.0f, 1.0f);
            // The circle swings between 0.88 and 1.12 of its size, about once a second (2π / 6 ≈
            // 1.05 s).
            float s = 1 + 0.12f * std::sin(float(t) * 6.0f);
            pulse_->transform().setLocalScale({s, s, 1});
        }
    }
    if (toastShowing()) {
        float left = float(toastEnd_ - t);
        if (left <= 1e-6f) {
            toast_->setActive(false);
        } else {
            // Full strength until the last 0.3 seconds, then a straight fade: with 0.15 s left `a`
            // is 0.5 and the panel's alpha 0.41.
            float a = std::min(1.0f, left / kToastFade);
            toastPanel_->color = {0.05f, 0.05f, 0.07f, 0.82f * a};
            toastLabel_->color = {1, 1, 1, a};
        }
    }
}

void StandInAdOverlay::OnDestroy() {
    // Only the registered overlay detaches the presenters; another one being destroyed must not
    // cut it off.
    if (gInstalled == this) {
        gInstalled = nullptr;
        host::setToastPresenter(nullptr);
        host::setVideoPresenter(nullptr);
    }
    // Requests still waiting are answered as not watched instead of being lost. This comes after
    // the presenters are detached, so a callback that asks for another video does not reach this
    // dying overlay.
    if (!waiting_.empty()) finishVideo(false);
}

}  // namespace ls
