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
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/host/sdk.h"
#include "platform/log.h"

namespace ls::host {
namespace {

// Channel information of a desktop build: no store channel, the policy and exit buttons shown.
constexpr const char* kChannelInfo =
    R"({"channelName":"Null","platform":"Pc","mail":"","moreGames":false,"ysclBtn":true,)"
    R"("showMail":false,"showAdIcon":false,"showExit":true,"showLogout":false,"showSideCard":false})";

// What the stand-in SDK of a run remembers.
struct StandInContext : Engine::Context {
    VideoPolicy policy = VideoPolicy::Grant;
    // The native advert the stand-in hands out (none by default) and the policy text it answers
    // (the game's own, set at start-up; empty until then).
    std::optional<std::string> nativeAd, policyText;
    std::vector<std::string> packages;  // the answer to "onAbPath"
    // Whether each view shows the advert: from its show report to its close report. An advert on
    // screen is not handed out again, so a menu's next advert request neither restarts its
    // picture downloads nor counts a second show.
    bool largeUp = false, iconUp = false;
    std::string toast;
    std::function<void(const std::string&)> toastPresenter;
    std::function<bool()> policyPresenter;
    std::function<void(std::function<void(bool)>)> videoPresenter;
    // A video still playing when the stand-in is reset must not answer afterwards.
    unsigned generation = 0;
};
StandInContext& standIn() {
    return Engine::current().context<StandInContext>();
}

void answerVideo(const std::string& purpose, bool watched) {
    // A granted video answers with a non-empty text; the purpose serves for it.
    if (watched)
        queueAnswer("callMsg", purpose.empty() ? "ok" : purpose);
    else
        queueAnswer("callFail", purpose);
}

void playVideo(const std::string& purpose) {
    if (standIn().policy == VideoPolicy::Refuse) return answerVideo(purpose, false);
    if (standIn().policy == VideoPolicy::Interactive && standIn().videoPresenter) {
        auto answered = std::make_shared<bool>(false);
        unsigned generation = standIn().generation;
        standIn().videoPresenter([purpose, answered, generation](bool watched) {
            if (*answered || generation != standIn().generation) return;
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
    standIn().toast = text;
    log::info("sdk: toast \"" + text + "\"");
    if (standIn().toastPresenter) standIn().toastPresenter(text);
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
        if (!standIn().policyPresenter || !standIn().policyPresenter())
            toast(standIn().policyText.value_or(""));
    } else if (m == "YinSiZhengCeVal")
        queueAnswer("callYSVal", standIn().policyText.value_or(""));
    else if (m == "ADShowNative" && standIn().nativeAd) {
        // One advert serves both views, so a player sees each.
        if (!standIn().largeUp) queueAnswer("callNaviteData", *standIn().nativeAd);
        if (!standIn().iconUp) queueAnswer("callIconNaviteData", *standIn().nativeAd);
    } else if (m == "showIconNavtive" && standIn().nativeAd) {
        if (!standIn().iconUp) queueAnswer("callIconNaviteData", *standIn().nativeAd);
    } else if (m == "onAbPath")
        queueAnswer("callAbPath", nlohmann::json(standIn().packages).dump());
    else if (m == "ADShowQuit")
        app::requestQuit();
    else if (isAdvertReport(m)) {
        logReport(m, param);
        if (m == "reportAdShow" || m == "reportAdclose") standIn().largeUp = m == "reportAdShow";
        if (m == "icon_reportAdShow" || m == "icon_reportAdclose")
            standIn().iconUp = m == "icon_reportAdShow";
    }
    // Everything else (adverts, reports, onReady, onLogout...) is recorded and needs no answer.
}

void sdk::reset() {
    standIn().policy = VideoPolicy::Grant;
    standIn().nativeAd.reset();
    standIn().packages.clear();
    standIn().largeUp = standIn().iconUp = false;
    standIn().policyText.reset();
    standIn().toast.clear();
    standIn().toastPresenter = nullptr;
    standIn().policyPresenter = nullptr;
    standIn().videoPresenter = nullptr;
    ++standIn().generation;
}

void setNativeAdvert(std::optional<std::string> json) {
    standIn().nativeAd = std::move(json);
}
void setPolicyText(std::optional<std::string> text) {
    standIn().policyText = std::move(text);
}
void setPackagePaths(std::vector<std::string> paths) {
    standIn().packages = std::move(paths);
}

void setVideoPolicy(VideoPolicy policy) {
    standIn().policy = policy;
}
VideoPolicy videoPolicy() {
    return standIn().policy;
}
const std::string& lastToast() {
    return standIn().toast;
}
void setToastPresenter(std::function<void(const std::string&)> presenter) {
    standIn().toastPresenter = std::move(presenter);
}
void setPolicyPresenter(std::function<bool()> presenter) {
    standIn().policyPresenter = std::move(presenter);
}
void setVideoPresenter(std::function<void(std::function<void(bool)>)> presenter) {
    standIn().videoPresenter = std::move(presenter);
}

}  // namespace ls::host
