// The save notice: a slim banner along the top of the window whenever the session is not
// saving (the store runs in memory, or its writes have waited on a lock for a while), and for a
// few seconds when another copy of the game runs on the same data folder. Headless runs have
// the log line and the summary's "store" instead.
#include "platform/app/notice.h"

#include "platform/app.h"
#include "platform/device.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace ls::app {
namespace {

constexpr Vec2 kReference{1280, 720};
constexpr int kSortingOrder = 31000;  // above every other canvas, adverts included
// Writes queued this long count as not saving: a moment's lock by another copy is no news.
constexpr double kPendingGrace = 2.0;
constexpr double kSharedSeconds = 6.0;

bool chinese() {
    return device::systemLanguage().starts_with("Chinese");
}

const StartHook kShowInWindow([](const Config&, World& world) {
    if (!device::headless()) SaveNotice::install(world);
});

}  // namespace

SaveNotice* SaveNotice::install(World& world) {
    if (auto* n = world.findObjectOfType<SaveNotice>(true)) return n;
    ui::install(world);
    GameObject* canvas =
        ui::createCanvas(world, "SaveNoticeCanvas", kReference, 0.5f, kSortingOrder);
    world.dontDestroyOnLoad(canvas);
    return canvas->addComponent<SaveNotice>();
}

void SaveNotice::Awake() {
    GameObject* bar =
        ui::createElement(gameObject(), "SaveNotice", {0, 1}, {1, 1}, {0, 0}, {0, 34}, {0.5f, 1});
    auto* back = bar->addComponent<ui::Image>();
    back->color = {0.55f, 0.12f, 0.08f, 0.88f};
    back->raycastTarget = false;
    auto* label = ui::createElement(*bar, "Label", {0, 0}, {1, 1}, {0, 0}, {-24, 0})
                      ->addComponent<ui::Text>();
    label->fontSize = 20;
    label->alignment = ui::Align::MiddleCenter;
    label->color = {1, 0.95f, 0.88f, 1};
    label->raycastTarget = false;
    label->wrap = false;
    bar_ = bar;
    label_ = label;
    bar->setActive(false);
}

std::string SaveNotice::textFor(const SettingsStore::Status& s, double pendingSeconds,
                                bool showShared) {
    const bool zh = chinese();
    if (!s.saving) {
        if (!s.why.empty()) return zh ? "存档不可用：本次游戏的进度不会保存。" : s.why;
        return zh ? "进度不会保存。" : "Progress is not being saved.";
    }
    if ((s.pending > 0 && pendingSeconds >= kPendingGrace) || s.locked)
        return zh ? "存档被其他程序锁定：进度将在解锁后保存。"
                  : "The saved game is locked by another program: progress is saved once it "
                    "is free.";
    if (s.shared && showShared)
        return zh ? "另一个游戏正在使用同一存档：后作出的选择生效。"
                  : "Another copy of the game uses this saved game: the later choice wins.";
    return "";
}

void SaveNotice::Update() {
    const SettingsStore::Status s = SettingsStore::status();
    const double now = gameObject().world().time().realtime;
    if (s.pending == 0)
        pendingSince_ = -1;
    else if (pendingSince_ < 0)
        pendingSince_ = now;
    if (sharedUntil_ < 0 && s.shared) sharedUntil_ = now + kSharedSeconds;
    const std::string text =
        textFor(s, pendingSince_ < 0 ? 0 : now - pendingSince_, s.shared && now < sharedUntil_);
    if (bar_) bar_->setActive(!text.empty());
    if (label_ && label_->text != text) label_->text = text;
}

std::string SaveNotice::shown() const {
    return bar_ && bar_->activeSelf() && label_ ? label_->text : "";
}

}  // namespace ls::app
