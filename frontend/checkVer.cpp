/*
 * Reads the version once at start; gameVer is set even without a label.
 */
#include "frontend/checkVer.h"

#include "platform/device.h"

namespace ls {

void checkVer::Start() {
    gameVer = device::appVersion();
    if (versionInSettings) versionInSettings->text = "VER. " + gameVer;
}

}  // namespace ls
