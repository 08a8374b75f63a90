// The game's options for the desktop stand-in of the channel SDK and for the display language,
// and what the stand-in answers when no option says otherwise (the policy text).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/device.h"
#include "platform/host.h"
#include "platform/log.h"

namespace ls {
namespace {

constexpr const char* kStandInPolicyText =
    "Lanesplit keeps its settings on this computer and sends no personal data anywhere.";

// Before any of the game starts: the language manager reads the language as it is made.
const app::OptionRegistration kLangOption({.name = "lang",
                                           .choices = {"en", "zh"},
                                           .help = "display language (default: the system's)",
                                           .valueName = "en|zh",
                                           .apply = [](const app::Config&, const std::string& v) {
                                               if (!v.empty()) device::overrideLanguage(v);
                                           }});

const app::OptionRegistration kSdkOption(
    {.name = "sdk",
     .choices = {"grant", "refuse", "interactive"},
     .help = "how the stand-in advert SDK answers videos (default: interactive in a window, "
             "grant headless)",
     .valueName = "grant|refuse|interactive",
     .apply = [](const app::Config& cfg, const std::string& v) {
         // A player in a window sees the stand-in video; tests and headless runs get an answer.
         host::VideoPolicy policy =
             cfg.headless ? host::VideoPolicy::Grant : host::VideoPolicy::Interactive;
         if (!v.empty()) host::parseVideoPolicy(v, policy);
         host::setVideoPolicy(policy);
     }});

// At the command line: what is there must be a regular file (one that is missing leaves the
// stand-in's default, with a logged line, as one that cannot be read does).
std::string regularFileOrMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "'" + path + "' is not a regular file";
    return "";
}

const app::OptionRegistration kNativeAdOption(
    {.name = "native-ad",
     .help = "the stand-in SDK hands out the native advert in FILE (its JSON)",
     .valueName = "FILE",
     .check = regularFileOrMissing});
const app::OptionRegistration kPolicyTextOption(
    {.name = "policy-text",
     .help = "the stand-in SDK answers the policy text with FILE",
     .valueName = "FILE",
     .check = regularFileOrMissing});

const app::OptionRegistration kPackagesOption(
    {.name = "packages",
     .help = "content packages (files or http(s) addresses, comma-separated) for the start-up "
             "loader of --scene Packages",
     .valueName = "PATHS"});

const app::OptionRegistration kOperationOption(
    {.name = "operation-event",
     .choices = {"Lucky bag rain", "Random props"},
     .help = "the stand-in SDK starts this operation event as the game starts",
     .valueName = "TYPE"});

// The files of --native-ad and --policy-text, read whole at start-up; a file that cannot be
// read leaves the stand-in's default with a logged line.
// Only a regular file is read: a pipe or a device would hold the start up, or never end.
// Opened without waiting, and checked on the open file itself, so nothing swapped in after the
// command line was checked can stall it either.
std::optional<std::string> readAnswerFile(const std::string& flag, const std::string& path) {
    constexpr std::size_t kMax = std::size_t(32) << 20;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        log::warn("sdk: the " + flag + " file '" + path + "' is not a regular file; not used");
        return std::nullopt;
    }
    std::string text;
    bool ok = fd >= 0;
    while (ok && text.size() <= kMax) {
        char buf[65536];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n > 0) text.append(buf, std::size_t(n));
    }
    if (fd >= 0) ::close(fd);
    if (ok && text.size() > kMax) {
        log::warn("sdk: " + flag + " file '" + path + "' is larger than 32 MiB; not used");
        return std::nullopt;
    }
    if (ok) return text;
    log::warn("sdk: cannot read the " + flag + " file '" + path + "'");
    return std::nullopt;
}

const app::StartHook kAnswerFiles([](const app::Config& cfg, World&) {
    // Delivered with the first frame's answers, when the game's objects are all there.
    if (std::string type = cfg.option("operation-event"); !type.empty())
        host::queueAnswer("callAcceptOperate", type);
    if (std::string list = cfg.option("packages"); !list.empty()) {
        std::vector<std::string> paths;
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t comma = std::min(list.find(',', at), list.size());
            paths.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        host::setPackagePaths(std::move(paths));
    }
    if (std::string f = cfg.option("native-ad"); !f.empty())
        host::setNativeAdvert(readAnswerFile("--native-ad", f));
    std::optional<std::string> policy;
    if (std::string f = cfg.option("policy-text"); !f.empty())
        policy = readAnswerFile("--policy-text", f);
    host::setPolicyText(policy ? std::move(policy) : std::string(kStandInPolicyText));
});

}  // namespace
}  // namespace ls
