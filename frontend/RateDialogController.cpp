/*
 * Decides at start whether to open the rating prompt, and shows or hides an icon as the advert
 * channel's information says. The prompt's state lives in store flags, so it carries over between
 * launches.
 */
#include "frontend/RateDialogController.h"

#include "frontend/returnButton.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "services/AdShow.h"

namespace ls {

void RateDialogController::Start() {
    int threshold = SettingsStore::getInt(keys::RATE_COUNT);
    // An unset or too small threshold becomes 4.
    if (threshold < 2) threshold = 4;
    if (SettingsStore::hasKey(keys::Prevent_Update_Rating) &&
        SettingsStore::getInt(keys::Time_InGame) >= threshold &&
        !SettingsStore::hasKey(keys::Rate_Was_Opened) &&
        !SettingsStore::hasKey(keys::Already_Rated)) {
        keys::setFlag(keys::Rate_Was_Opened);
        opened_ = true;
        if (ratePrompt) ratePrompt->setActive(true);
        // The open screen now, so the back key closes the prompt first.
        if (returnButton::Instance) returnButton::Instance->ImInRate();
    }
    // Set after the check above, so the first start never prompts, whatever the count.
    if (!SettingsStore::hasKey(keys::Prevent_Update_Rating))
        keys::setFlag(keys::Prevent_Update_Rating);
}

void AdShowIcon::Start() {
    // The answer may come after the icon is gone, so the callback holds a Ref and tests it.
    Ref<GameObject> self(&gameObject());
    gameObject().setActive(false);
    AdShow::AdChannelInfo([self](const ChannelObj& info) {
        if (self) self->setActive(info.showAdIcon);
    });
}

void AdShowIcon::ChengeShow(bool show) {
    gameObject().setActive(show);
}

}  // namespace ls
