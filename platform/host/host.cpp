// The transport between the game and the SDK: the record of commands, the answer queue and the
// receiver. Answers are queued rather than delivered inside callActivity() because game code
// sending a command is often in the middle of changing its own state.
#include "platform/host.h"

#include <deque>
#include <utility>

#include "platform/app.h"
#include "platform/engine.h"
#include "platform/host/sdk.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace ls::host {
namespace {

struct Answer {
    std::string method, arg;
};

class PumpSystem : public EngineSystem {
public:
    void endFrame() override { pump(); }
};

// A run's transport: what was sent, the answers waiting, who receives them.
struct HostContext : Engine::Context {
    std::vector<SentCommand> sent;
    std::deque<Answer> queue;
    Receiver receiver;
    PumpSystem pumpSystem;
};
HostContext& ctx() {
    return Engine::current().context<HostContext>();
}

const app::StartHook gStart([](const app::Config&, World& world) {
    if (!world.system<PumpSystem>()) world.addSystem(&ctx().pumpSystem);
});

const app::SummaryHook gSummary([](nlohmann::json& s) {
    s["sdk_commands"] = ctx().sent.size();
    // The last commands as [method, parameter], for tests that drive a window.
    constexpr std::size_t kKept = 400;
    nlohmann::json sent = nlohmann::json::array();
    for (std::size_t i = ctx().sent.size() > kKept ? ctx().sent.size() - kKept : 0;
         i < ctx().sent.size(); ++i)
        sent.push_back({ctx().sent[i].method, ctx().sent[i].param});
    s["sdk_sent"] = std::move(sent);
    s["sdk_last_toast"] = lastToast();
});

}  // namespace

void callActivity(const std::string& method, const std::string& param) {
    ctx().sent.push_back({method, param});
    sdk::receive(method, param);
}

void setReceiver(Receiver receiver) {
    ctx().receiver = std::move(receiver);
}

void queueAnswer(const std::string& method, const std::string& arg) {
    ctx().queue.push_back({method, arg});
}

void pump() {
    for (std::size_t n = ctx().queue.size(); n > 0 && !ctx().queue.empty(); --n) {
        Answer a = std::move(ctx().queue.front());
        ctx().queue.pop_front();
        if (ctx().receiver)
            ctx().receiver(a.method, a.arg);
        else
            log::warn("sdk: no receiver for answer " + a.method + "; dropped");
    }
}

std::size_t pendingAnswers() {
    return ctx().queue.size();
}

const std::vector<SentCommand>& sentCommands() {
    return ctx().sent;
}
void clearSent() {
    ctx().sent.clear();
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
    ctx().queue.clear();
    ctx().sent.clear();
    sdk::reset();
}

}  // namespace ls::host
