// Sends commands to the channel SDK. With `test` set the command goes out as "Test" + name.
// A callback given with a command waits for the SDK's answer in ClientIdeMessage (see there
// for how long callbacks live).
#pragma once
#include <string>

#include "services/ClientIdeMessage.h"

namespace ls {

class ClientIdeSystem {
public:
    static void Control(const std::string& name, const std::string& parameter = "",
                        bool test = false);
    // Only "ADShowVideo" / "TestADShowVideo" answer with a reward; the callback replaces any
    // pending one.
    static void Control(const std::string& name, const std::string& parameter, bool test,
                        RewardCallback callback);
    // Channel information ("onChannelInfo"): every waiting callback gets the next answer.
    static void Control(const std::string& name, ChannelCallback callback);
    // A text answer, e.g. the policy text ("YinSiZhengCeVal"); replaces a pending one.
    static void Control(const std::string& name, TextCallback callback);
    // A list of texts, e.g. content package paths ("onAbPath"); replaces a pending one.
    static void Control(const std::string& name, PathsCallback callback);
};

}  // namespace ls
