/*
 * Lays a page over the menu already showing by borrowing the back action of the scene's MenuFocus.
 * open() saves that action, installs one that closes the page, and clears a paused ride's inPaused
 * flag; close() puts both back. If the behaviour is destroyed while its page is open, OnDestroy()
 * restores the ride flag only.
 */
#include "frontend/SettingsPage.h"

#include "frontend/Bindings.h"
#include "frontend/returnButton.h"
#include "platform/input.h"
#include "services/LanguageManager.h"

namespace ls {

void SettingsPage::open() {
    // A second open() would save the page's own close action as the one to restore, so it does
    // nothing.
    if (!page || isOpen()) return;
    page->setActive(true);
    focus_ = world().findObjectOfType<MenuFocus>();
    if (!focus_) {
        GameObject* o = world().create("MenuFocus (settings page)");
        ownFocus_ = o;
        focus_ = o->addComponent<MenuFocus>();
    }
    savedBack_ = focus_->back;
    Ref<SettingsPage> self(this);
    focus_->back = [self] {
        if (self) self->close();
    };
    // In a ride the back key would resume the ride under the page.
    if (returnButton* r = returnButton::Instance.get(); r && r->inPaused) {
        r->inPaused = false;
        pausedRide_ = true;
    }
    if (note) note->text.clear();
    refresh();
    focus_->move(0, 0);
}

void SettingsPage::close() {
    if (!isOpen()) return;
    input::endCapture();
    page->setActive(false);
    if (focus_) {
        focus_->setEnabled(true);
        focus_->back = savedBack_;
    }
    savedBack_ = nullptr;
    // Only a focus object made by open() is destroyed; one found in the scene stays, with its old
    // back action restored above.
    if (ownFocus_) world().destroy(ownFocus_.get());
    ownFocus_ = nullptr;
    focus_ = nullptr;
    if (pausedRide_) {
        if (returnButton* r = returnButton::Instance.get()) r->inPaused = true;
        pausedRide_ = false;
    }
}

bool SettingsPage::isOpen() const {
    return page && page->activeSelf();
}

void SettingsPage::Update() {
    // A focus frame of our own has no key of its own for the way back in a ride.
    if (isOpen() && focus_ && !input::capturing()) focus_->setEnabled(true);
}

void SettingsPage::OnDestroy() {
    if (pausedRide_)
        if (returnButton* r = returnButton::Instance.get()) r->inPaused = true;
}

void SettingsPage::setNote(const std::string& en, const std::string& zh) {
    if (note) note->text = LanguageManager::mLanguage == Language::Chinese ? zh : en;
}

}  // namespace ls
