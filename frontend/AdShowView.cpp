/*
 * Asks AdShow for the channel information at the start and shows or hides the settings widgets
 * when it answers; button clicks go straight to AdShow.
 */
#include "frontend/AdShowView.h"

#include "services/AdShow.h"
#include "services/LanguageManager.h"

namespace ls {

void AdShowView::Start() {
    // The answer may come after the view is gone, so the callback holds a Ref and tests it first.
    Ref<AdShowView> self(this);
    AdShow::AdChannelInfo([self](const ChannelObj& info) {
        if (!self) return;
        if (self->policyButton) self->policyButton->setActive(info.ysclBtn);
        if (self->moreButton) self->moreButton->setActive(info.moreGames);
        if (self->resButton) self->resButton->setActive(info.showLogout);
        if (auto* t = self->emailText.get()) {
            t->gameObject().setActive(info.showMail);
            t->text = (LanguageManager::mLanguage == Language::Chinese ? "客服邮箱:" : "Email:") +
                      info.mail;
        }
    });
}

void AdShowView::OnClickPolicyButton() {
    AdShow::AdYscl();
}

void AdShowView::OnClickMoreButton() {
    AdShow::AdMore();
}

}  // namespace ls
