// Fetches the two count files from the maker's server once per run: the spacing of the
// interstitial points ("acbmr.txt" -> "SHOWS_COUNT") and the play time before the rate prompt
// ("rcbmr.txt" -> "RATE_COUNT"). One lives across every scene; a second copy removes itself.
//
// The downloads run on a worker thread and end on the main thread (platform/http.h); nothing
// waits for them, so a ride started before they end reads the stored values. Every failure
// stores the fallback (1 and 4) and the game goes on.
#pragma once
#include <cstddef>
#include <string>

#include "platform/instance.h"
#include "platform/scene.h"

namespace ls {

class serverConnector : public Behaviour {
public:
    static inline InstanceSlot<serverConnector> Instance;

    // Limits of one download: the files are a few bytes long.
    static constexpr float kConnectSeconds = 3;
    static constexpr float kTimeoutSeconds = 6;
    static constexpr std::size_t kMaxBytes = 1024;

    // The server folder holding both files, ending in "/": the build's configured address
    // unless setCountsFolder() (the --counts-url option) replaced it. Empty when the build
    // names no server: then both downloads fail at once without touching the network.
    static std::string countsFolder();
    static void setCountsFolder(const std::string& folder);

    std::string adShowsCounterURL;  // default: countsFolder() + "acbmr.txt"
    std::string rateCounterURL;     // default: countsFolder() + "rcbmr.txt"

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Sequence CheckAdNumberCount();
    Sequence CheckRateNumberCount();

    void ShowEvery_2_Play();
    void ShowEvery_3_Play();
    void ShowEvery_4_Play();
    void ShowEvery_5_Play();
    void ShowEvery_6_Play();
    void ShowEvery_7_Play();
    void ShowEvery_Play();
    void TurnOffBanner();

    // What a finished download does: ok with the body as received, or a failed download.
    void applyAdCount(bool ok, const std::string& body);
    void applyRateCount(bool ok, const std::string& body);

private:
    // Downloads `url`; the sequence waiting on `*done` resumes after the callback.
    void fetch(const std::string& url, bool& ok, std::string& body, bool& done);
    bool adDone_ = false, adOk_ = false, rateDone_ = false, rateOk_ = false;
    std::string adBody_, rateBody_;
};

}  // namespace ls
