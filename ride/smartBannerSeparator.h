// Places a separator bar just under the banner area at the top of the screen.
//
// The banner is 32, 50 or 90 density units high by screen height (up to 400, up to 720,
// above); a density unit is dpi / 160 rounded (halves to even). The separator, set by the
// scene, moves up by (screen height - banner - banner / 8) screen pixels at Start.
#pragma once
#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class smartBannerSeparator : public Behaviour {
public:
    static inline InstanceSlot<smartBannerSeparator> Instance;
    Ref<GameObject> separator;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Banner height in pixels for a screen of this height and density.
    static int bannerHeight(int screenHeight, float dpi);
    // How far the separator moves up, pixels.
    static int moveUp(int screenHeight, float dpi);
};

}  // namespace ls
