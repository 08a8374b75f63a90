/*
 * Sends named commands to the SDK through the host bridge and stores the callback for the answer
 * in ClientIdeMessage's static slots. Each overload that takes a callback stores it before
 * sending, so an answer given during the call still finds it.
 */
#include "services/ClientIdeSystem.h"

#include "platform/host.h"
#include "platform/log.h"

namespace ls {
namespace {
std::string commandName(const std::string& name, bool test) {
    return test ? "Test" + name : name;
}
}  // namespace

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, bool test) {
    host::callActivity(commandName(name, test), parameter);
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, bool test,
                              RewardCallback callback) {
    // The test prefix is applied before the comparison, so "ADShowVideo" with `test` set is
    // matched as "TestADShowVideo". An empty callback with either name clears the pending reward.
    const std::string command = commandName(name, test);
    // Registered before sending: an SDK may answer at once.
    if (command == "ADShowVideo" || command == "TestADShowVideo")
        ClientIdeMessage::ActionVideo = std::move(callback);
    else if (callback)
        log::warn("channel: " + command + " gives no reward answer; its callback is dropped");
    host::callActivity(command, parameter);
}

void ClientIdeSystem::Control(const std::string& name, ChannelCallback callback) {
    // Callers queue up here instead of replacing one another, and the command is sent for each of
    // them.
    if (callback) ClientIdeMessage::ActionChannel.push_back(std::move(callback));
    host::callActivity(name, "");
}

void ClientIdeSystem::Control(const std::string& name, TextCallback callback) {
    // A callback still waiting in this slot is overwritten and will not be called.
    ClientIdeMessage::ActionString = std::move(callback);
    host::callActivity(name, "");
}

void ClientIdeSystem::Control(const std::string& name, PathsCallback callback) {
    ClientIdeMessage::ActionAb = std::move(callback);
    host::callActivity(name, "");
}

}  // namespace ls
