#include "frontend/getOldBanner.h"

#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"

namespace ls {

void getOldBanner::CheckIfOldBannerType() {
    if (SettingsStore::hasKey(keys::Lock_banner)) return;
    if (SettingsStore::hasKey(keys::Steer_Arrows) || SettingsStore::hasKey(keys::Steer_Tilt))
        keys::setFlag(keys::User_1_04_banner);
    keys::setFlag(keys::Lock_banner);
}

void oldPauseButtonPos::Start() {
    if (!SettingsStore::hasKey(keys::User_1_04_banner) || !pausaButton) return;
    // The older place is a local position from the middle of the ride's canvas.
    if (auto* rt = pausaButton->getComponent<ui::RectTransform>()) {
        rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->anchoredPosition = {-341.8f, 219};
    } else
        pausaButton->transform().setLocalPosition({-341.8f, 219, 0});
}

}  // namespace ls
