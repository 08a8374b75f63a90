/*
 * Turns two short text downloads into two stored integers, which the rest of the game reads from
 * SettingsStore. Start launches one sequence per file; each hands its URL to fetch, waits until
 * the callback raises a done flag, then gives the result to its apply method, which writes the
 * setting and saves it. The received text is matched against a fixed list, and a failed download
 * or an unlisted text ends in a default. Awake must run before Start, because it claims the
 * Instance slot that Start tests and fills in the URLs. The option and hook at the end can replace
 * the folder before that.
 */
#include "services/serverConnector.h"

#include <array>
#include <utility>

#include "platform/http.h"
#include "platform/log.h"
#include "platform/store.h"
#include "ride/Keys.h"

#ifndef LS_COUNTS_URL
#define LS_COUNTS_URL ""
#endif

namespace ls {

namespace {

std::string& folderOverride() {
    static std::string folder;
    return folder;
}
// Kept apart from the string so that an empty override still counts: setCountsFolder("") turns the
// downloads off even in a build with an address.
bool& overridden() {
    static bool set = false;
    return set;
}

// "a/b" becomes "a/b/", while an empty folder stays empty, since Awake reads empty as "no server".
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string serverConnector::countsFolder() {
    return withSlash(overridden() ? folderOverride() : std::string(LS_COUNTS_URL));
}

void serverConnector::setCountsFolder(const std::string& folder) {
    folderOverride() = folder;
    overridden() = true;
}

void serverConnector::Awake() {
    if (Instance && Instance.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    Instance.set(this);
    world().dontDestroyOnLoad(&gameObject());
    const std::string folder = countsFolder();
    // A URL set before Awake is kept. With no folder it stays empty, so fetch fails at once
    // instead of requesting a bare file name.
    if (adShowsCounterURL.empty() && !folder.empty()) adShowsCounterURL = folder + "acbmr.txt";
    if (rateCounterURL.empty() && !folder.empty()) rateCounterURL = folder + "rcbmr.txt";
}

void serverConnector::Start() {
    // A copy that lost the slot in Awake must not download and store the counts a second time.
    if (Instance.get() != this) return;
    if (adShowsCounterURL.empty() && rateCounterURL.empty())
        log::info("counts: no server configured; using the defaults");
    startSequence(CheckAdNumberCount());
    // Either key is enough to skip this download, which leaves the stored RATE_COUNT as it was.
    if (!SettingsStore::hasKey(keys::Rate_Was_Opened) &&
        !SettingsStore::hasKey(keys::Already_Rated))
        startSequence(CheckRateNumberCount());
}

void serverConnector::OnDestroy() {
    Instance.clear(this);
}

void serverConnector::fetch(const std::string& url, bool& ok, std::string& body, bool& done) {
    if (url.empty()) {
        ok = false;
        done = true;
        return;
    }
    http::Request r;
    r.url = url;
    r.timeoutSeconds = kTimeoutSeconds;
    r.connectTimeoutSeconds = kConnectSeconds;
    r.maxBytes = kMaxBytes;
    r.owner = life();
    // The callback writes through references to members of this object, so it is valid only while
    // the object lives. It raises done last, when ok and body are ready to read.
    http::get(std::move(r), [&ok, &body, &done](bool got, std::string text) {
        ok = got;
        body = std::move(text);
        done = true;
    });
}

Sequence serverConnector::CheckAdNumberCount() {
    // Lowered before the fetch, or a second run would take the previous run's flag for its own.
    // The rate sequence has separate fields because both can be waiting at once.
    adDone_ = false;
    fetch(adShowsCounterURL, adOk_, adBody_, adDone_);
    co_await wait::until([this] { return adDone_; });
    applyAdCount(adOk_, adBody_);
}

Sequence serverConnector::CheckRateNumberCount() {
    rateDone_ = false;
    fetch(rateCounterURL, rateOk_, rateBody_, rateDone_);
    co_await wait::until([this] { return rateDone_; });
    applyRateCount(rateOk_, rateBody_);
}

void serverConnector::applyAdCount(bool ok, const std::string& body) {
    if (!ok) return ShowEvery_2_Play();
    using Op = void (serverConnector::*)();
    // The match is exact, so "3" followed by a line break falls through to the default. Method
    // names run one ahead of the stored number: "3" calls ShowEvery_4_Play, which stores 3.
    static const std::array<std::pair<const char*, Op>, 8> table = {{
        {"1", &serverConnector::ShowEvery_2_Play},
        {"2", &serverConnector::ShowEvery_3_Play},
        {"3", &serverConnector::ShowEvery_4_Play},
        {"4", &serverConnector::ShowEvery_5_Play},
        {"5", &serverConnector::ShowEvery_6_Play},
        {"6", &serverConnector::ShowEvery_7_Play},
        {"200", &serverConnector::ShowEvery_Play},
        {"400", &serverConnector::TurnOffBanner},
    }};
    for (const auto& [text, op] : table)
        if (body == text) return (this->*op)();
    log::error("Something's wrong with acbmr.txt");
    ShowEvery_2_Play();
}

void serverConnector::applyRateCount(bool ok, const std::string& body) {
    int value = 4;
    if (ok) {
        static const std::array<const char*, 9> allowed = {"2", "3",  "4",  "5", "6",
                                                           "8", "10", "12", "15"};
        bool known = false;
        for (const char* a : allowed)
            if (body == a) {
                // stoi cannot throw here, as the body has just matched one of the listed numbers.
                value = std::stoi(body);
                known = true;
            }
        if (!known) log::error("Something's wrong with rcbmr.txt");
    }
    SettingsStore::setInt(keys::RATE_COUNT, value);
    SettingsStore::save();
}

namespace {
void storeShows(int n) {
    SettingsStore::setInt(keys::SHOWS_COUNT, n);
    SettingsStore::save();
}
}  // namespace

void serverConnector::ShowEvery_2_Play() {
    storeShows(1);
}
void serverConnector::ShowEvery_3_Play() {
    storeShows(2);
}
void serverConnector::ShowEvery_4_Play() {
    storeShows(3);
}
void serverConnector::ShowEvery_5_Play() {
    storeShows(4);
}
void serverConnector::ShowEvery_6_Play() {
    storeShows(5);
}
void serverConnector::ShowEvery_7_Play() {
    storeShows(6);
}
void serverConnector::ShowEvery_Play() {
    storeShows(200);
}
void serverConnector::TurnOffBanner() {
    storeShows(1);
}

}  // namespace ls

#include "platform/app.h"

namespace ls {
namespace {

const app::OptionRegistration kCountsUrl(
    {.name = "counts-url",
     .help = "folder of the remote count files (http or https)",
     .valueName = "URL",
     .check = [](const std::string& v) -> std::string {
         if (v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0) return "";
         return "takes an http:// or https:// address";
     }});

// countsFolder() is read in the connector's Awake, so an override set later does not change its
// URLs.
const app::StartHook kApplyCountsUrl([](const app::Config& cfg, World&) {
    if (std::string url = cfg.option("counts-url"); !url.empty())
        serverConnector::setCountsFolder(url);
});

}  // namespace
}  // namespace ls
