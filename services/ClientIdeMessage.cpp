/*
 * Receives the channel SDK's calls from the host bridge and passes each one to a pending callback,
 * a view or a handler registered by name. Awake installs the bridge receiver, receive() checks the
 * size and picks the handler, and the handler parses the text where it is JSON. Callbacks are
 * stored in static members by ClientIdeSystem::Control and are taken out of them before they run,
 * so each registration is answered at most once. A refused answer is logged and does not stop
 * later ones.
 */
#include "services/ClientIdeMessage.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/host.h"
#include "platform/log.h"
#include "services/ADCanvasIconInfo.h"
#include "services/ADCanvasInfo.h"
#include "services/ChannelAnswer.h"
#include "services/JADMask.h"
#include "services/JOperateFunction.h"
#include "services/NativeAdRecord.h"

namespace ls {

RewardCallback ClientIdeMessage::ActionVideo;
std::vector<ChannelCallback> ClientIdeMessage::ActionChannel;
TextCallback ClientIdeMessage::ActionString;
PathsCallback ClientIdeMessage::ActionAb;
ChannelObj ClientIdeMessage::mChannelObj;

namespace {

// A function-local static is built on first use, so setAnswerHandler also works when called from
// another file's static initialisation.
std::map<std::string, std::function<void(const std::string&)>>& extraHandlers() {
    static std::map<std::string, std::function<void(const std::string&)>> m;
    return m;
}

// Takes a pending callback out before calling it, so that it may register the next one.
template <class F, class... A>
void callOnce(F& pending, A&&... args) {
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly.
    // Clearing it after the call instead would wipe out a callback registered by `fn` itself.
    F fn = std::move(pending);
    pending = nullptr;
    if (fn) fn(std::forward<A>(args)...);
}

}  // namespace

void ClientIdeMessage::setAnswerHandler(const std::string& method,
                                        std::function<void(const std::string&)> fn) {
    // A later registration under the same name replaces the earlier one; an empty function makes
    // receive() treat the name as having no handler.
    extraHandlers()[method] = std::move(fn);
}

void ClientIdeMessage::Awake() {
    // A duplicate leaves before touching the channel record or the receiver, so the first instance
    // keeps working undisturbed.
    if (Instance && Instance.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    Instance.set(this);
    world().dontDestroyOnLoad(&gameObject());
    mChannelObj = ChannelObj{};
    // The instance is looked up on every call rather than captured, so a call that arrives after
    // the object is gone is ignored instead of reaching a dangling pointer.
    host::setReceiver([](const std::string& method, const std::string& arg) {
        if (ClientIdeMessage* m = Instance.get()) m->receive(method, arg);
    });
    // Sent last, because the SDK may answer at once and the receiver must already be in place.
    host::callActivity("onReady", "");
}

void ClientIdeMessage::OnDestroy() {
    // A duplicate being destroyed is not the registered instance and must not remove the receiver
    // that the surviving one depends on.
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
        {"callNaviteData", &ClientIdeMessage::callNaviteData},
        {"callIconNaviteData", &ClientIdeMessage::callIconNaviteData},
        {"hideNavite", &ClientIdeMessage::hideNavite},
        {"hideIconNavite", &ClientIdeMessage::hideIconNavite},
        {"IconSetActive", &ClientIdeMessage::IconSetActive},
    };
    // The limit itself is still accepted: 65536 bytes pass and 65537 are dropped. Callbacks
    // waiting for a dropped answer stay pending.
    if (arg.size() > kMaxChannelAnswer) {
        log::warn("channel: answer " + method + " of " + std::to_string(arg.size()) +
                  " bytes is too long; dropped");
        return;
    }
    // The class's own methods are looked up first, so a handler registered under one of these
    // names, such as "callMsg", is not reached.
    if (auto it = own.find(method); it != own.end()) return (this->*it->second)(arg);
    if (auto it = extraHandlers().find(method); it != extraHandlers().end() && it->second)
        return it->second(arg);
    log::warn("channel: no handler for the SDK's call " + method);
}

void ClientIdeMessage::callMsg(const std::string& info) {
    if (info.empty()) {
        log::warn("channel: video answer without text; the pending reward is dropped");
        // The callback is dropped rather than called with false, so its owner hears neither
        // success nor failure.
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
    // A refused or empty answer leaves mChannelObj as it was, and the waiting callbacks below are
    // still called, with those previous values.
    if (!readChannelAnswer(json, mChannelObj, why))
        log::warn("channel: channel information refused (" + why +
                  "); keeping the previous values");
    // The list is moved out before the loop, so a callback that asks for channel information again
    // joins a fresh list and waits for the next answer, without disturbing the iteration.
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
    nlohmann::json j;
    std::string why;
    std::vector<std::string> paths;
    // One element that is not a string rejects the whole list: for ["a", 1] the loop stops at
    // index 1 and "a" is not delivered. ActionAb then stays pending for a later answer, whereas an
    // empty array is valid and delivers an empty list.
    bool ok = parseChannelJson(pathsJson, j, why) && j.is_array();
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
    if (JOperateFunction* f = JOperateFunction::Instance.get())
        f->AcceptOperate(type);
    else
        log::info("channel: operation event with no JOperateFunction; ignored");
}

namespace {

// The record, or nothing with one logged line: a hostile answer never shows half an advert.
bool nativeRecord(const char* view, const std::string& json, JCLNaviteAdData& out) {
    std::string why;
    if (readNativeAd(json, out, why)) return true;
    log::warn(std::string("channel: ") + view + " advert refused (" + why + ")");
    return false;
}

template <class View>
View* liveView(const char* what) {
    if (View* v = View::Instance.get()) return v;
    log::warn(std::string("channel: no ") + what + " view for the SDK's native advert");
    return nullptr;
}

}  // namespace

void ClientIdeMessage::callNaviteData(const std::string& json) {
    JCLNaviteAdData record;
    // The record is validated before the view is looked up, so a bad answer is reported as refused
    // even when no view exists.
    if (!nativeRecord("large", json, record)) return;
    if (auto* v = liveView<ADCanvasInfo>("large advert")) v->showNativeAD(record);
}

void ClientIdeMessage::callIconNaviteData(const std::string& json) {
    JCLNaviteAdData record;
    if (!nativeRecord("icon", json, record)) return;
    if (auto* v = liveView<ADCanvasIconInfo>("icon advert")) v->showNativeAD(record);
}

void ClientIdeMessage::hideNavite(const std::string&) {
    if (auto* v = liveView<ADCanvasInfo>("large advert")) v->onCallNativeClose();
}

void ClientIdeMessage::hideIconNavite(const std::string&) {
    if (auto* v = liveView<ADCanvasIconInfo>("icon advert")) v->onCallNativeClose();
}

void ClientIdeMessage::IconSetActive(const std::string& text) {
    // Only the exact text "true" shows the area; anything else, including "True" or "1", hides it.
    if (auto* v = liveView<ADCanvasIconInfo>("icon advert")) v->setIconShow(text == "true");
}

}  // namespace ls
