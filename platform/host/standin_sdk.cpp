// The desktop stand-in for the channel SDK of the phone builds. It answers what the game waits
// for (channel information, rewarded videos, the policy text, content paths) and shows alerts
// as toasts; adverts themselves are only recorded.
#include <fstream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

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
std::string gToast;
std::function<void(const std::string&)> gToastPresenter;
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
    else if (m == "YinSiZhengCe")
        toast(gPolicyText.value_or(kPolicyText));
    else if (m == "YinSiZhengCeVal")
        queueAnswer("callYSVal", gPolicyText.value_or(kPolicyText));
    else if (m == "ADShowNative" && gNativeAd) {
        // One advert serves both views, so a player sees each.
        queueAnswer("callNaviteData", *gNativeAd);
        queueAnswer("callIconNaviteData", *gNativeAd);
    } else if (m == "showIconNavtive" && gNativeAd)
        queueAnswer("callIconNaviteData", *gNativeAd);
    else if (m == "onAbPath")
        queueAnswer("callAbPath", "[]");
    else if (m == "ADShowQuit")
        app::requestQuit();
    // Everything else (adverts, reports, onReady, onLogout...) is recorded and needs no answer.
}

void sdk::reset() {
    gPolicy = VideoPolicy::Grant;
    gNativeAd.reset();
    gPolicyText.reset();
    gToast.clear();
    gToastPresenter = nullptr;
    gVideoPresenter = nullptr;
    ++gGeneration;
}

void setNativeAdvert(std::optional<std::string> json) {
    gNativeAd = std::move(json);
}
void setPolicyText(std::optional<std::string> text) {
    gPolicyText = std::move(text);
}

namespace {

// The files of --native-ad and --policy-text, read whole at start-up; a file that cannot be
// read leaves the stand-in's default with a logged line.
std::optional<std::string> readAnswerFile(const std::string& flag, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        constexpr std::size_t kMax = std::size_t(32) << 20;
        text.resize(kMax + 1);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(std::size_t(in.gcount()));
        if (text.size() > kMax) {
            log::warn("sdk: " + flag + " file '" + path + "' is larger than 32 MiB; not used");
            return std::nullopt;
        }
        if (!in.bad()) return text;
    }
    log::warn("sdk: cannot read the " + flag + " file '" + path + "'");
    return std::nullopt;
}

const app::OptionRegistration kNativeAdOption(
    {.name = "native-ad",
     .help = "the stand-in SDK hands out the native advert in FILE (its JSON)",
     .valueName = "FILE"});
const app::OptionRegistration kPolicyTextOption(
    {.name = "policy-text",
     .help = "the stand-in SDK answers the policy text with FILE",
     .valueName = "FILE"});

const app::StartHook kAnswerFiles([](const app::Config& cfg, World&) {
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
void setVideoPresenter(std::function<void(std::function<void(bool)>)> presenter) {
    gVideoPresenter = std::move(presenter);
}

}  // namespace ls::host
