// The host application around the game and its channel SDK (adverts, rewarded videos, the
// privacy policy, channel information).
//
// Rules of use:
// - Commands go out with callActivity(method, param); answers come back, always later and
//   never inside callActivity, through the one receiver set with setReceiver().
// - On the desktop a stand-in SDK answers. Its answers are queued and handed to the receiver
//   by pump(), which the app runs once per frame (registered as an engine system at start-up;
//   tests call it themselves). pump() delivers what was queued before it was called; answers
//   queued while it delivers wait for the next pump.
// - Every command sent is recorded, in order, for tests and the run summary.
// - Main thread only.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ls::host {

struct SentCommand {
    std::string method;
    std::string param;
    bool operator==(const SentCommand&) const = default;
};

void callActivity(const std::string& method, const std::string& param);

// Receives the SDK's answers as (method, argument). Replaces the previous receiver; an empty
// function removes it (answers then are dropped with a logged line).
using Receiver = std::function<void(const std::string& method, const std::string& arg)>;
void setReceiver(Receiver receiver);

// Queues an answer as the SDK would send it (the stand-in uses it; so do tests).
void queueAnswer(const std::string& method, const std::string& arg);
void pump();
std::size_t pendingAnswers();

const std::vector<SentCommand>& sentCommands();
void clearSent();

// How the stand-in answers rewarded videos ("ADShowVideo", "TestADShowVideo").
// Interactive asks the video presenter when one is registered, else grants.
enum class VideoPolicy { Grant, Refuse, Interactive };
void setVideoPolicy(VideoPolicy policy);
VideoPolicy videoPolicy();
// "grant", "refuse", "interactive"; false leaves `out` as it was.
bool parseVideoPolicy(const std::string& text, VideoPolicy& out);

// "ADShowAlert" shows its text as a toast: the last one is kept, and a registered presenter
// (the windowed UI) shows it.
const std::string& lastToast();
void setToastPresenter(std::function<void(const std::string& text)> presenter);
// Plays a stand-in video and calls done(watchedToTheEnd) once, at any later time.
void setVideoPresenter(std::function<void(std::function<void(bool)> done)> presenter);

// Native adverts: with a text set, the stand-in answers "ADShowNative" with it as both a large
// and an icon advert ("callNaviteData", "callIconNaviteData") and "showIconNavtive" as an icon
// advert, the text passed exactly as set; a view that reported the show gets it again only
// after it reported the close. Without one (the default) adverts are only recorded. Every
// advert report is logged.
void setNativeAdvert(std::optional<std::string> json);
// The policy text the stand-in answers "YinSiZhengCeVal" with (the game sets its own at
// start-up); nullopt: an empty text.
void setPolicyText(std::optional<std::string> text);
// "YinSiZhengCe" asks the SDK to show the policy: the stand-in calls this presenter (the game's
// own policy text view, which then asks for the text); without one, or when it returns false,
// the stand-in shows the text as a toast.
void setPolicyPresenter(std::function<bool()> presenter);
// The content packages the stand-in answers "onAbPath" with (files or http(s) addresses, in
// order); none by default.
void setPackagePaths(std::vector<std::string> paths);

// Back to a fresh start: no queued answers, no record, no toast, no presenters, Grant, no
// native advert, the default policy text, no packages.
// The receiver stays.
void reset();

}  // namespace ls::host
