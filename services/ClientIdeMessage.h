// The receiver of the channel SDK's answers. One lives across every scene; a second copy
// removes itself. Answers arrive through the host bridge as named calls and go to the callbacks
// callers registered with ClientIdeSystem::Control.
//
// Callbacks run later, on the main thread, from the frame loop: a callback must not capture a
// raw pointer to a scene object (capture a Ref and test it).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/scene.h"
#include "services/ChannelObj.h"

namespace ls {

using RewardCallback = std::function<void(bool watchedToTheEnd)>;
using ChannelCallback = std::function<void(const ChannelObj&)>;
using TextCallback = std::function<void(const std::string&)>;
using PathsCallback = std::function<void(const std::vector<std::string>&)>;

class ClientIdeMessage : public Behaviour {
public:
    static inline InstanceSlot<ClientIdeMessage> Instance;

    // Pending callbacks, kept class-wide so that a registration made before the receiver
    // exists still gets its answer. Each is cleared before it is called.
    static RewardCallback ActionVideo;                  // the single pending reward callback
    static std::vector<ChannelCallback> ActionChannel;  // each given the next channel answer once
    static TextCallback ActionString;                   // policy text
    static PathsCallback ActionAb;                      // content package paths

    // The last channel information received (reset when the receiver is created).
    static const ChannelObj& channelObj() { return mChannelObj; }

    // Answers of other services (native adverts...) register here by method name; the
    // argument is the SDK's text as it came.
    static void setAnswerHandler(const std::string& method,
                                 std::function<void(const std::string&)> fn);

    void Awake() override;
    void OnDestroy() override;

    // The SDK's calls.
    void callMsg(const std::string& info);
    void callFail(const std::string& info);
    void callChannel(const std::string& json);
    void abMask(const std::string& val);
    void callYSVal(const std::string& text);
    void callAbPath(const std::string& pathsJson);  // a JSON array of texts
    void callAcceptOperate(const std::string& type);
    // Native adverts (ADCanvasInfo, ADCanvasIconInfo): the record as the SDK's JSON text.
    void callNaviteData(const std::string& json);
    void callIconNaviteData(const std::string& json);
    void hideNavite(const std::string&);
    void hideIconNavite(const std::string&);
    void IconSetActive(const std::string& text);  // "true" shows the icon area

    // Dispatches one answer by method name. An answer longer than kMaxChannelAnswer is dropped
    // unread with a logged line, whatever it is for.
    void receive(const std::string& method, const std::string& arg);

private:
    friend void resetServicesClassState();
    static ChannelObj mChannelObj;
};

}  // namespace ls
