/*
 * Clears instance slots, pending SDK callbacks and remembered values that sit in class-wide
 * variables and therefore outlast the objects using them. The ClassStateReset object at the end
 * receives the function during static initialisation.
 */
#include "services/ClassState.h"

#include "platform/instance.h"
#include "services/ADCanvasIconInfo.h"
#include "services/ADCanvasInfo.h"
#include "services/ClientIdeMessage.h"
#include "services/GPautentication.h"
#include "services/JADMask.h"
#include "services/LanguageManager.h"
#include "services/serverConnector.h"

namespace ls {

void resetServicesClassState() {
    ADCanvasIconInfo::Instance.reset();
    ADCanvasInfo::Instance.reset();
    ClientIdeMessage::Instance.reset();
    // Pending callbacks are discarded without being called, so whoever registered them gets no
    // answer.
    ClientIdeMessage::ActionVideo = nullptr;
    ClientIdeMessage::ActionChannel.clear();
    ClientIdeMessage::ActionString = nullptr;
    ClientIdeMessage::ActionAb = nullptr;
    ClientIdeMessage::mChannelObj = ChannelObj{};
    GPautentication::Instance.reset();
    JADMask::Instance.reset();
    JADMask::lastValue.clear();
    LanguageManager::mLanguage = Language::English;
    LanguageManager::isLoad = false;
    serverConnector::Instance.reset();
}

namespace {
const ClassStateReset registered(resetServicesClassState);
}

}  // namespace ls
