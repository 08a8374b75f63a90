/*
 * Turns the channel SDK's JSON answer into a ChannelObj and converts the two enumerations to and
 * from their names. The name tables are indexed by enumerator value, so both directions depend on
 * the tables here and the enumerations in ChannelObj.h keeping the same order. readChannelAnswer
 * fills a copy of the caller's record and writes it back once every known key that is present has
 * been accepted.
 */
#include "services/ChannelObj.h"

#include <array>
#include <nlohmann/json.hpp>

namespace ls {
namespace {

// The explicit size makes an extra name a compile error, but a forgotten one still compiles and
// leaves a null pointer at the end for fromName to compare against.
constexpr std::array<const char*, 26> kChannels = {
    "Null",       "vivo",         "huawei",    "huawei_o",    "huawei_blank", "test",
    "xiaomi",     "oppo",         "honor",     "honor_o",     "douyin",       "douyin_rpk",
    "vivo_rpk",   "vivo_o_rpk",   "oppo_rpk",  "oppo_o_rpk",  "xiaomi_rpk",   "xiaomi_o_rpk",
    "huawei_rpk", "huawei_o_rpk", "honor_rpk", "honor_o_rpk", "google",       "g233",
    "wx",         "other",
};
constexpr std::array<const char*, 7> kPlatforms = {"Android", "Ios", "WebGL", "Rpk",
                                                   "Ohter",   "Pc",  "Null"};

// The position of the match is the enumerator's value: "google" sits at index 22 and becomes
// Channel::google. The comparison is exact and case-sensitive, and `out` is not written when
// nothing matches.
template <class E, std::size_t N>
bool fromName(const std::array<const char*, N>& names, const std::string& name, E& out) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

}  // namespace

// at() throws std::out_of_range for a value outside the table.
const char* channelName(Channel c) {
    return kChannels.at(static_cast<std::size_t>(c));
}
const char* platformName(Platform p) {
    return kPlatforms.at(static_cast<std::size_t>(p));
}
bool channelFromName(const std::string& name, Channel& out) {
    return fromName(kChannels, name, out);
}
bool platformFromName(const std::string& name, Platform& out) {
    return fromName(kPlatforms, name, out);
}

bool readChannelAnswer(const std::string& text, ChannelObj& record, std::string& why) {
    if (text.empty()) return true;
    nlohmann::json j;
    if (!parseChannelJson(text, j, why)) return false;
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    ChannelObj next = record;
    // A missing key counts as success, but a key present with a JSON null fails, since null is not
    // a string.
    auto textField = [&](const char* key, auto&& apply) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_string()) {
            why = std::string("\"") + key + "\" is not a text";
            return false;
        }
        if (!apply(it->template get_ref<const std::string&>())) {
            why = std::string("\"") + key + "\" names no known value";
            return false;
        }
        return true;
    };
    auto flag = [&](const char* key, bool& field) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) {
            why = std::string("\"") + key + "\" is not true or false";
            return false;
        }
        field = it->template get<bool>();
        return true;
    };
    // The && chain stops at the first bad field, so `why` names that one; fields already set exist
    // only in `next` and are discarded with it.
    const bool ok =
        textField("channelName",
                  [&](const std::string& s) { return channelFromName(s, next.channelName); }) &&
        textField("platform",
                  [&](const std::string& s) { return platformFromName(s, next.platform); }) &&
        textField("mail",
                  [&](const std::string& s) {
                      next.mail = s;
                      return true;
                  }) &&
        flag("moreGames", next.moreGames) && flag("ysclBtn", next.ysclBtn) &&
        flag("showMail", next.showMail) && flag("showAdIcon", next.showAdIcon) &&
        flag("showExit", next.showExit) && flag("showLogout", next.showLogout) &&
        flag("showSideCard", next.showSideCard);
    if (ok) record = next;
    return ok;
}

}  // namespace ls
