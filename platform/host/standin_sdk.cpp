// The desktop stand-in for the channel SDK of the phone builds. It answers what the game waits
// for (channel information, rewarded videos, the policy text, content paths, the native advert
// of --native-ad) and shows alerts as toasts; its own adverts are only recorded, and the
// reports of the game's native advert views are logged.
#include <algorithm>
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

VideoPolicy gPolicy = VideoPolicy::Grant;
// The native advert the stand-in hands out (none by default) and the policy text it answers
// (the game's own, set at start-up; empty until then).
std::optional<std::string> gNativeAd, gPolicyText;
std::vector<std::string> gPackages;  // the answer to "onAbPath"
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
        if (!gPolicyPresenter || !gPolicyPresenter()) toast(gPolicyText.value_or(""));
    } else if (m == "YinSiZhengCeVal")
        queueAnswer("callYSVal", gPolicyText.value_or(""));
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
