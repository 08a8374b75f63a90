// Channel information answered by the channel SDK: which store build this is and which
// service buttons it shows.
#pragma once
#include <string>

#include "services/ChannelAnswer.h"

namespace ls {

// Order and names are the SDK's; the JSON answer carries the names.
enum class Channel {
    Null,
    vivo,
    huawei,
    huawei_o,
    huawei_blank,
    test,
    xiaomi,
    oppo,
    honor,
    honor_o,
    douyin,
    douyin_rpk,
    vivo_rpk,
    vivo_o_rpk,
    oppo_rpk,
    oppo_o_rpk,
    xiaomi_rpk,
    xiaomi_o_rpk,
    huawei_rpk,
    huawei_o_rpk,
    honor_rpk,
    honor_o_rpk,
    google,
    g233,
    wx,
    other,
};
enum class Platform { Android, Ios, WebGL, Rpk, Ohter, Pc, Null };

struct ChannelObj {
    Channel channelName = Channel::Null;
    Platform platform = Platform::Null;
    std::string mail;
    bool moreGames = false;
    bool ysclBtn = false;
    bool showMail = false;
    bool showAdIcon = false;
    bool showExit = false;
    bool showLogout = false;
    bool showSideCard = false;
};

const char* channelName(Channel c);
const char* platformName(Platform p);
// False for a name that is none of the enumeration's.
bool channelFromName(const std::string& name, Channel& out);
bool platformFromName(const std::string& name, Platform& out);

// Reads a channel answer over `record`: keys present in the text replace their field, keys
// absent keep it. An empty text changes nothing. Bad JSON, a value of the wrong type, an
// unknown channel or platform name or an oversized text leave `record` untouched and return
// false with the reason in `why`.
bool readChannelAnswer(const std::string& text, ChannelObj& record, std::string& why);

}  // namespace ls
