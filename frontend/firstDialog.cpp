/*
 * Starts at most one help: a stored Race mode rules out the City help, even when the Race help has
 * been seen.
 */
#include "frontend/firstDialog.h"

#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

void firstDialog::Start() {
    if (SettingsStore::hasKey(keys::Race_Gameplay)) {
        if (!SettingsStore::hasKey(keys::RaceDialogOK))
            startSequence(help(raceDialog, keys::RaceDialogOK));
    } else if (SettingsStore::hasKey(keys::City_Gameplay) &&
               !SettingsStore::hasKey(keys::CityDialogOK)) {
        startSequence(help(cityDialog, keys::CityDialogOK));
    }
}

Sequence firstDialog::help(Ref<GameObject> dialog, const char* key) {
    if (dialog) {
        dialog->setActive(true);
        co_await wait::seconds(2.0f);
        // The dialog may have gone during the wait.
        if (dialog) dialog->setActive(false);
    }
    // A missing dialog is marked as seen at once.
    keys::setFlag(key);
}

}  // namespace ls
