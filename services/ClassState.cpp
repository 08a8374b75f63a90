#include "services/ClassState.h"

#include "platform/instance.h"
#include "services/ClientIdeMessage.h"
#include "services/GPautentication.h"
#include "services/JADMask.h"
#include "services/LanguageManager.h"

namespace ls {

void resetServicesClassState() {
    ClientIdeMessage::Instance.reset();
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
}

namespace {
const ClassStateReset registered(resetServicesClassState);
}

}  // namespace ls
