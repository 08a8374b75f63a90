// The transport between the game and the SDK: the record of commands, the answer queue and the
// receiver. Answers are queued rather than delivered inside callActivity() because game code
// sending a command is often in the middle of changing its own state.
#include "platform/host.h"

#include <deque>
#include <utility>

#include "platform/app.h"
#include "platform/host/sdk.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace ls::host {
namespace {

struct Answer {
    std::string method, arg;
};

std::vector<SentCommand> gSent;
std::deque<Answer> gQueue;
Receiver gReceiver;

class PumpSystem : public EngineSystem {
public:
    void endFrame() override { pump(); }
};
PumpSystem gPump;

const app::StartHook gStart([](const app::Config&, World& world) {
    if (!world.system<PumpSystem>()) world.addSystem(&gPump);
});

const app::SummaryHook gSummary([](nlohmann::json& s) {
    s["sdk_commands"] = gSent.size();
    // The last commands as [method, parameter], for tests that drive a window.
    constexpr std::size_t kKept = 400;
    nlohmann::json sent = nlohmann::json::array();
    for (std::size_t i = gSent.size() > kKept ? gSent.size() - kKept : 0; i < gSent.size(); ++i)
        sent.push_back({gSent[i].method, gSent[i].param});
    s["sdk_sent"] = std::move(sent);
    s["sdk_last_toast"] = lastToast();
});

}  // namespace

void callActivity(const std::string& method, const std::string& param) {
    gSent.push_back({method, param});
    sdk::receive(method, param);
}

void setReceiver(Receiver receiver) {
    gReceiver = std::move(receiver);
}

void queueAnswer(const std::string& method, const std::string& arg) {
    gQueue.push_back({method, arg});
}

void pump() {
    for (std::size_t n = gQueue.size(); n > 0 && !gQueue.empty(); --n) {
        Answer a = std::move(gQueue.front());
        gQueue.pop_front();
        if (gReceiver)
            gReceiver(a.method, a.arg);
        else
            log::warn("sdk: no receiver for answer " + a.method + "; dropped");
    }
}

std::size_t pendingAnswers() {
    return gQueue.size();
}

const std::vector<SentCommand>& sentCommands() {
    return gSent;
}
void clearSent() {
    gSent.clear();
}

bool parseVideoPolicy(const std::string& text, VideoPolicy& out) {
    if (text == "grant")
        out = VideoPolicy::Grant;
    else if (text == "refuse")
        out = VideoPolicy::Refuse;
    else if (text == "interactive")
        out = VideoPolicy::Interactive;
    else
        return false;
    return true;
}

void reset() {
    gQueue.clear();
    gSent.clear();
    sdk::reset();
}

}  // namespace ls::host
