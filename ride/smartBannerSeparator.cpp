/*
 * Start works out a shift in screen pixels from the screen's height and density, then applies it
 * to the separator's anchored position or, without a RectTransform, to its world position.
 */
#include "ride/smartBannerSeparator.h"

#include "platform/device.h"
#include "platform/mathx.h"
#include "platform/ui.h"

namespace ls {

void smartBannerSeparator::Awake() {
    Instance.set(this);
}

void smartBannerSeparator::OnDestroy() {
    Instance.clear(this);
}

int smartBannerSeparator::bannerHeight(int screenHeight, float dpi) {
    // At 320 dpi s is 2, so a height of 1280 is past 800 but within 1440, giving a 100-pixel
    // banner.
    int s = static_cast<int>(roundHalfEven(dpi / 160.0f));
    if (screenHeight <= s * 400) return s * 32;
    if (screenHeight <= s * 720) return s * 50;
    return s * 90;
}

int smartBannerSeparator::moveUp(int screenHeight, float dpi) {
    int banner = bannerHeight(screenHeight, dpi);
    // The eighth is an integer division: 1280 - 100 - 12 = 1168.
    return screenHeight - banner - banner / 8;
}

void smartBannerSeparator::Start() {
    if (!separator) return;
    float up = float(moveUp(device::screenHeight(), device::dpi()));
    // A UI element moves in canvas units, which are screen pixels over the canvas scale.
    if (auto* rt = separator->getComponent<ui::RectTransform>()) {
        ui::Canvas* c = rt->canvas();
        float scale = c ? c->scaleFactor() : 1.0f;
        rt->anchoredPosition.y += scale > 0 ? up / scale : up;
        return;
    }
    Vec3 p = separator->transform().position();
    separator->transform().setPosition({p.x, p.y + up, p.z});
}

}  // namespace ls
