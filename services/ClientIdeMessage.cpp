#include "services/ClientIdeMessage.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/host.h"
#include "platform/log.h"
#include "services/JADMask.h"

namespace ls {

RewardCallback ClientIdeMessage::ActionVideo;
std::vector<ChannelCallback> ClientIdeMessage::ActionChannel;
TextCallback ClientIdeMessage::ActionString;
PathsCallback ClientIdeMessage::ActionAb;
ChannelObj ClientIdeMessage::mChannelObj;

namespace {

std::map<std::string, std::function<void(const std::string&)>>& extraHandlers() {
    static std::map<std::string, std::function<void(const std::string&)>> m;
    return m;
}

// Takes a pending callback out before calling it, so that it may register the next one.
template <class F, class... A>
void callOnce(F& pending, A&&... args) {
    F fn = std::move(pending);
    pending = nullptr;
    if (fn) fn(std::forward<A>(args)...);
}

}  // namespace

void ClientIdeMessage::setAnswerHandler(const std::string& method,
                                        std::function<void(const std::string&)> fn) {
    extraHandlers()[method] = std::move(fn);
}

void ClientIdeMessage::Awake() {
    if (Instance && Instance.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    Instance.set(this);
    world().dontDestroyOnLoad(&gameObject());
    mChannelObj = ChannelObj{};
    host::setReceiver([](const std::string& method, const std::string& arg) {
        if (ClientIdeMessage* m = Instance.get()) m->receive(method, arg);
    });
    host::callActivity("onReady", "");
}

void ClientIdeMessage::OnDestroy() {
    if (!Instance.clear(this)) return;
    host::setReceiver(nullptr);
}

void ClientIdeMessage::receive(const std::string& method, const std::string& arg) {
    using Handler = void (ClientIdeMessage::*)(const std::string&);
    static const std::map<std::string, Handler> own = {
        {"callMsg", &ClientIdeMessage::callMsg},
        {"callFail", &ClientIdeMessage::callFail},
        {"callChannel", &ClientIdeMessage::callChannel},
        {"abMask", &ClientIdeMessage::abMask},
        {"callYSVal", &ClientIdeMessage::callYSVal},
        {"callAbPath", &ClientIdeMessage::callAbPath},
        {"callAcceptOperate", &ClientIdeMessage::callAcceptOperate},
    };
    if (auto it = own.find(method); it != own.end()) return (this->*it->second)(arg);
    if (auto it = extraHandlers().find(method); it != extraHandlers().end() && it->second)
        return it->second(arg);
    log::warn("channel: no handler for the SDK's call " + method);
}

void ClientIdeMessage::callMsg(const std::string& info) {
    if (info.empty()) {
        log::warn("channel: video answer without text; the pending reward is dropped");
        ActionVideo = nullptr;
        return;
    }
    callOnce(ActionVideo, true);
}

void ClientIdeMessage::callFail(const std::string& info) {
    callOnce(ActionVideo, false);
}

void ClientIdeMessage::callChannel(const std::string& json) {
    std::string why;
    if (!readChannelAnswer(json, mChannelObj, why))
        log::warn("channel: channel information refused (" + why +
                  "); keeping the previous values");
    std::vector<ChannelCallback> waiting = std::move(ActionChannel);
    ActionChannel.clear();
    for (auto& fn : waiting)
        if (fn) fn(mChannelObj);
}

void ClientIdeMessage::abMask(const std::string& val) {
    JADMask::Show(val);
}

void ClientIdeMessage::callYSVal(const std::string& text) {
    if (text.empty()) log::warn("channel: the policy text is empty");
    callOnce(ActionString, text);
}

void ClientIdeMessage::callAbPath(const std::string& pathsJson) {
    const auto j = nlohmann::json::parse(pathsJson, nullptr, false);
    std::vector<std::string> paths;
    bool ok = j.is_array();
    for (std::size_t i = 0; ok && i < j.size(); ++i) {
        ok = j[i].is_string();
        if (ok) paths.push_back(j[i].get<std::string>());
    }
    if (!ok) {
        log::warn("channel: package paths are not a list of texts; ignored");
        return;
    }
    callOnce(ActionAb, paths);
}

void ClientIdeMessage::callAcceptOperate(const std::string& type) {
    // The operation events' own view takes these once it exists; until then they are logged.
    if (auto it = extraHandlers().find("callAcceptOperate");
        it != extraHandlers().end() && it->second)
        return it->second(type);
    log::info("channel: operation event " + type + " (no handler)");
}

}  // namespace ls
