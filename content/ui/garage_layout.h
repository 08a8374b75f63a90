// Where the garage's and the start scene's controls sit: canvas units of the 1280 x 720
// canvas (scaled to the screen's height), as anchor and offset. The windowed click-through
// test clicks the same places.
#pragma once
#include "content/ui/front_widgets.h"

namespace content::layout {

// Start scene: the consent panel is laid out on a 1024 x 576 canvas.
inline const Place kConsentAgree{{0.5f, 0.5f}, {150, -140}, {270, 64}};
inline const Place kConsentPolicy{{0.5f, 0.5f}, {-150, -140}, {270, 64}};
inline const Place kConsentExit{{0.5f, 0.5f}, {0, -214}, {180, 46}};

// Main menu: a column on the left, centred on the screen's height so it may grow with the HUD
// scale both ways; the title banner at the top right, clear of it.
inline constexpr float kMenuX = 190;
inline const Place kMenuColumn{{0, 0.5f}, {kMenuX, 0}, {340, 560}};
inline const Place kMenuPlay{{0, 0.5f}, {kMenuX, 220}, {300, 84}};
inline const Place kMenuSkins{{0, 0.5f}, {kMenuX, 125}, {300, 66}};
inline const Place kMenuSettings{{0, 0.5f}, {kMenuX, 50}, {300, 66}};
inline const Place kMenuLeaderboards{{0, 0.5f}, {kMenuX, -25}, {300, 66}};
inline const Place kMenuAchievements{{0, 0.5f}, {kMenuX, -100}, {300, 66}};
inline const Place kMenuRate{{0, 0.5f}, {kMenuX - 77, -175}, {146, 60}};
inline const Place kMenuQuit{{0, 0.5f}, {kMenuX + 77, -175}, {146, 60}};
inline const Place kMenuSignOut{{0, 0.5f}, {kMenuX - 77, -254}, {146, 44}};
inline const Place kMenuLogOut{{0, 0.5f}, {kMenuX + 77, -254}, {146, 44}};
inline const Place kMenuBanner{{1, 1}, {-250, -70}, {460, 110}};

// Bike garage
inline const Place kBikeLeft{{0.5f, 0.5f}, {-420, 20}, {90, 110}};
inline const Place kBikeRight{{0.5f, 0.5f}, {420, 20}, {90, 110}};
inline const Place kBikeName{{0.5f, 1}, {0, -60}, {700, 70}};
inline const Place kBikeRide{{1, 0}, {-170, 70}, {280, 90}};
inline const Place kBikeBack{{0, 0}, {120, 60}, {180, 70}};
inline const Place kBikeSkins{{0, 0}, {120, 145}, {180, 70}};
inline const Place kLockPanel{{0.5f, 0}, {0, 130}, {560, 200}};
inline const Place kLockUnlock{{0.5f, 0.5f}, {0, -56}, {380, 64}};  // inside the lock panel
inline const Place kLockIcon{{0, 0.5f}, {60, 30}, {76, 76}};        // inside the lock panel

// Skin chooser
inline const Place kSkinUp{{0.5f, 0.5f}, {-420, 20}, {90, 110}};
inline const Place kSkinDown{{0.5f, 0.5f}, {420, 20}, {90, 110}};
inline const Place kSkinSelect{{1, 0}, {-170, 70}, {280, 90}};
inline const Place kSkinVideo{{1, 0}, {-200, 70}, {340, 90}};
inline const Place kSkinBack{{0, 0}, {120, 60}, {180, 70}};

// Settings: rows of a centred panel, the toggle on the right of each row.
inline const Place kSettingsPanel{{0.5f, 0.5f}, {0, 0}, {900, 640}};
inline constexpr float kRowTop = 160, kRowStep = 58, kToggleX = 220;
inline Place settingsToggle(int row) {
    return {{0.5f, 0.5f}, {kToggleX, kRowTop - kRowStep * float(row)}, {240, 52}};
}
inline const Place kSteerArrows{{0.5f, 0.5f}, {110, 206}, {120, 76}};
inline const Place kSteerTilt{{0.5f, 0.5f}, {300, 206}, {120, 76}};
inline const Place kSettingsCredits{{0.5f, 0.5f}, {-300, -250}, {220, 60}};
inline const Place kSettingsPrivacy{{0.5f, 0.5f}, {-60, -250}, {240, 60}};
inline const Place kSettingsBack{{0.5f, 0.5f}, {300, -250}, {200, 60}};

// Level choice
inline const Place kLevelRace{{0.5f, 0.5f}, {-300, 20}, {270, 300}};
inline const Place kLevelCity{{0.5f, 0.5f}, {0, 20}, {270, 300}};
inline const Place kLevelDemolition{{0.5f, 0.5f}, {300, 20}, {270, 300}};
inline const Place kLevelBack{{0.5f, 0.5f}, {0, -230}, {200, 60}};
inline const Place kVideoWatch{{0.5f, 0.5f}, {130, -90}, {240, 70}};
inline const Place kVideoBack{{0.5f, 0.5f}, {-130, -90}, {200, 70}};
inline const Place kSteerPanelArrows{{0.5f, 0.5f}, {-170, 10}, {280, 260}};
inline const Place kSteerPanelTilt{{0.5f, 0.5f}, {170, 10}, {280, 260}};
inline const Place kSteerPanelBack{{0.5f, 0.5f}, {0, -230}, {200, 60}};

// Small panels: the close button of each
inline const Place kPanelClose{{0.5f, 0.5f}, {0, -230}, {220, 60}};

}  // namespace content::layout
