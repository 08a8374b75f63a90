// The desktop stand-in for the channel SDK of the phone builds. It answers what the game waits
// for (channel information, rewarded videos, the policy text, content paths, the native advert
// of --native-ad) and shows alerts as toasts; its own adverts are only recorded, and the
// reports of the game's native advert views are logged.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app.h"
#include "platform/host.h"
#include "platform/host/sdk.h"
#include "platform/log.h"

namespace ls::host {
namespace {

// Channel information of a desktop build: no store channel, the policy and exit buttons shown.
constexpr const char* kChannelInfo =
    R"({"channelName":"Null","platform":"Pc","mail":"","moreGames":false,"ysclBtn":true,)"
    R"("showMail":false,"showAdIcon":false,"showExit":true,"showLogout":false,"showSideCard":false})";
constexpr const char* kPolicyText =
    "Lanesplit keeps its settings on this computer and sends no personal data anywhere.";

VideoPolicy gPolicy = VideoPolicy::Grant;
// Set by --native-ad and --policy-text: what the stand-in answers instead of its defaults.
std::optional<std::string> gNativeAd, gPolicyText;
std::vector<std::string> gPackages;  // set by --packages: the answer to "onAbPath"
// Whether each view shows the advert: from its show report to its close report. An advert on
// screen is not handed out again, so a menu's next advert request neither restarts its
// picture downloads nor counts a second show.
bool gLargeUp = false, gIconUp = false;
std::string gToast;
std::function<void(const std::string&)> gToastPresenter;
std::function<bool()> gPolicyPresenter;
std::function<void(std::function<void(bool)>)> gVideoPresenter;
// A video still playing when the stand-in is reset must not answer afterwards.
unsigned gGeneration = 0;

void answerVideo(const std::string& purpose, bool watched) {
    // A granted video answers with a non-empty text; the purpose serves for it.
    if (watched)
        queueAnswer("callMsg", purpose.empty() ? "ok" : purpose);
    else
        queueAnswer("callFail", purpose);
}

void playVideo(const std::string& purpose) {
    if (gPolicy == VideoPolicy::Refuse) return answerVideo(purpose, false);
    if (gPolicy == VideoPolicy::Interactive && gVideoPresenter) {
        auto answered = std::make_shared<bool>(false);
        unsigned generation = gGeneration;
        gVideoPresenter([purpose, answered, generation](bool watched) {
            if (*answered || generation != gGeneration) return;
            *answered = true;
            answerVideo(purpose, watched);
        });
        return;
    }
    answerVideo(purpose, true);
}

// The native advert reports (shows, clicks, download requests, closes), in the large view's
// and the icon view's names. The stand-in has no advert network to send them to, so it logs
// each: a player sees what an advert did, and a windowed test can wait for it.
bool isAdvertReport(std::string_view m) {
    if (m.starts_with("icon_")) m.remove_prefix(5);
    return m == "reportAdShow" || m == "reportAdClick" || m == "startDownload" ||
           m == "reportAdclose";
}

void logReport(std::string_view method, const std::string& adId) {
    // The advert's id is the SDK's text: quoted with its control characters escaped, and cut.
    std::string id = nlohmann::json(adId.substr(0, 64))
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log::info("sdk: advert report " + std::string(method) + " " + id);
}

void toast(const std::string& text) {
    gToast = text;
    log::info("sdk: toast \"" + text + "\"");
    if (gToastPresenter) gToastPresenter(text);
}

}  // namespace

void sdk::receive(const std::string& method, const std::string& param) {
    std::string_view m = method;
    if (m.starts_with("Test")) m.remove_prefix(4);  // the test set-up of a command acts alike
    if (m == "ADShowVideo")
        playVideo(param);
    else if (m == "onChannelInfo")
        queueAnswer("callChannel", kChannelInfo);
    else if (m == "ADShowAlert")
        toast(param);
    else if (m == "YinSiZhengCe") {
        if (!gPolicyPresenter || !gPolicyPresenter()) toast(gPolicyText.value_or(kPolicyText));
    } else if (m == "YinSiZhengCeVal")
        queueAnswer("callYSVal", gPolicyText.value_or(kPolicyText));
    else if (m == "ADShowNative" && gNativeAd) {
        // One advert serves both views, so a player sees each.
        if (!gLargeUp) queueAnswer("callNaviteData", *gNativeAd);
        if (!gIconUp) queueAnswer("callIconNaviteData", *gNativeAd);
    } else if (m == "showIconNavtive" && gNativeAd) {
        if (!gIconUp) queueAnswer("callIconNaviteData", *gNativeAd);
    } else if (m == "onAbPath")
        queueAnswer("callAbPath", nlohmann::json(gPackages).dump());
    else if (m == "ADShowQuit")
        app::requestQuit();
    else if (isAdvertReport(m)) {
        logReport(m, param);
        if (m == "reportAdShow" || m == "reportAdclose") gLargeUp = m == "reportAdShow";
        if (m == "icon_reportAdShow" || m == "icon_reportAdclose")
            gIconUp = m == "icon_reportAdShow";
    }
    // Everything else (adverts, reports, onReady, onLogout...) is recorded and needs no answer.
}

void sdk::reset() {
    gPolicy = VideoPolicy::Grant;
    gNativeAd.reset();
    gPackages.clear();
    gLargeUp = gIconUp = false;
    gPolicyText.reset();
    gToast.clear();
    gToastPresenter = nullptr;
    gPolicyPresenter = nullptr;
    gVideoPresenter = nullptr;
    ++gGeneration;
}

void setNativeAdvert(std::optional<std::string> json) {
    gNativeAd = std::move(json);
}
void setPolicyText(std::optional<std::string> text) {
    gPolicyText = std::move(text);
}
void setPackagePaths(std::vector<std::string> paths) {
    gPackages = std::move(paths);
}

namespace {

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

const app::StartHook kAnswerFiles([](const app::Config& cfg, World&) {
    // Delivered with the first frame's answers, when the game's objects are all there.
    if (std::string type = cfg.option("operation-event"); !type.empty())
        queueAnswer("callAcceptOperate", type);
    if (std::string list = cfg.option("packages"); !list.empty()) {
        std::vector<std::string> paths;
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t comma = std::min(list.find(',', at), list.size());
            paths.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        setPackagePaths(std::move(paths));
    }
    if (std::string f = cfg.option("native-ad"); !f.empty())
        setNativeAdvert(readAnswerFile("--native-ad", f));
    if (std::string f = cfg.option("policy-text"); !f.empty())
        setPolicyText(readAnswerFile("--policy-text", f));
});

}  // namespace

void setVideoPolicy(VideoPolicy policy) {
    gPolicy = policy;
}
VideoPolicy videoPolicy() {
    return gPolicy;
}
const std::string& lastToast() {
    return gToast;
}
void setToastPresenter(std::function<void(const std::string&)> presenter) {
    gToastPresenter = std::move(presenter);
}
void setPolicyPresenter(std::function<bool()> presenter) {
    gPolicyPresenter = std::move(presenter);
}
void setVideoPresenter(std::function<void(std::function<void(bool)>)> presenter) {
    gVideoPresenter = std::move(presenter);
}

}  // namespace ls::host
