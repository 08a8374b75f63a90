/*
 * Gates the first scene on a stored consent key. Start and onEnter both end in goOn, which uses
 * passed_ to let onwards run at most once. The policy text and the quit flow are requests handed
 * to ClientIdeSystem by name.
 */
#include "frontend/JPrivacyPolicy.h"

#include "platform/device.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "ride/Keys.h"
#include "services/ClientIdeSystem.h"

namespace ls {

void JPrivacyPolicy::Start() {
    // Landscape screens match the height of a 1024 x 576 layout, portrait ones the width of
    // 576 x 1024.
    if (view)
        if (auto* scaler = view->getComponentInParent<ui::CanvasScaler>()) {
            bool wide = device::screenWidth() > device::screenHeight();
            scaler->setScaleWithScreenSize(wide ? Vec2{1024, 576} : Vec2{576, 1024}, wide ? 1 : 0);
        }
    bool agreed = SettingsStore::hasKey(keys::Agree_to_the_privacy_policy);
    if (view) view->setActive(!agreed);
    if (agreed) goOn();
}

void JPrivacyPolicy::showPP() {
    ClientIdeSystem::Control("YinSiZhengCe");
}

void JPrivacyPolicy::onEnter() {
    keys::setFlag(keys::Agree_to_the_privacy_policy);
    if (view) view->setActive(false);
    goOn();
}

void JPrivacyPolicy::onExit() {
    ClientIdeSystem::Control("ADShowQuit");
}

void JPrivacyPolicy::goOn() {
    // The flag is set before the callback runs, so a call that comes back here from inside onwards
    // returns at once.
    if (passed_) return;
    passed_ = true;
    if (onwards) onwards();
}

}  // namespace ls
