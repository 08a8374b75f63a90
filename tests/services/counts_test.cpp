// The remote count files, fetched from a tiny HTTP server on 127.0.0.1 that the test runs, and
// the restart counter that reads what they stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "ride/Keys.h"
#include "ride/Manager.h"
#include "services/serverConnector.h"
#include "tests/common/loopback_server.h"

using namespace ls;
using testing_http::LoopbackServer;
using testing_http::ok;

namespace {

// Fixture over an in-memory settings store, which leaves the player's own settings alone. The
// store is process-wide and carries the results out of the short-lived worlds, so each test starts
// by emptying it.
class Counts : public ::testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        SettingsStore::openInMemory();
        SettingsStore::deleteAll();
    }
    // A fresh world with one connector pointed at `folder`, run until its downloads ended.
    void fetchFrom(const std::string& folder) {
        // The world is local, so its connector is gone when this returns and the results remain in
        // the store alone. A connector that stayed alive would also make the next one remove
        // itself.
        World w;
        auto* c = w.create("serverConnector")->addComponent<serverConnector>();
        // The names are appended as they are, so `folder` has to end in a slash.
        c->adShowsCounterURL = folder + "acbmr.txt";
        c->rateCounterURL = folder + "rcbmr.txt";
        // The first two frames run even with nothing pending, because the downloads begin only
        // once the component has been stepped. The bound of 2000 rounds at 5 ms gives a stuck
        // download about 10 s before the check below fails.
        for (int i = 0; i < 2000 && (i < 2 || http::pending() > 0); ++i) {
            w.step(1.0f / 60);
            if (http::pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        w.step(1.0f / 60);  // the sequences resume on the frame after the answer
        // A fatal check inside a helper leaves the helper and not the test, so the caller's own
        // checks still run after a failure here.
        ASSERT_EQ(http::pending(), 0);
    }
};

}  // namespace

TEST_F(Counts, EachBodyStoresItsSpacing) {
    // Three outcomes are told apart: a body from the table is stored, another body stores 1 and
    // logs an error line, and a failed download stores 1 without that line but logs its cause.
    // "400" is a valid body that also stores 1, so it must log no error.
    struct Case {
        std::string name;
        std::string response;  // as the server sends it
        int shows;
        bool errorLine;
        const char* failure = "";  // what the failed download's log line names
    };
    // An empty `response` means that the server has no such file, so a file with an empty body
    // needs a whole response written out.
    const std::string empty200 =
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    std::vector<Case> cases = {
        {"1", ok("1"), 1, false},
        {"2", ok("2"), 2, false},
        {"3", ok("3"), 3, false},
        {"4", ok("4"), 4, false},
        {"5", ok("5"), 5, false},
        {"6", ok("6"), 6, false},
        {"200", ok("200"), 200, false},
        {"400 turns the banner off: like 1", ok("400"), 1, false},
        {"a line break makes it invalid", ok("1\n"), 1, true},
        {"garbage", ok("\xff\xfe<html>seven</html>"), 1, true},
        {"7 is not in the table", ok("7"), 1, true},
        {"a sign", ok("+3"), 1, true},
        {"empty body", empty200, 1, true},
        {"404 is a failed download", "", 1, false, "HTTP status 404"},
        {"10 MB: the size limit ends it", ok(std::string(10 * 1024 * 1024, '1')), 1, false,
         "larger than 1024 bytes"},
        {"a server that never answers: the time limit ends it", testing_http::kNeverAnswer, 1,
         false, "Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects 77, so a run that stores nothing at all fails.
        SettingsStore::setInt(keys::SHOWS_COUNT, 77);
        log::clear();
        std::map<std::string, std::string> routes;
        // Without a route the server answers 404.
        if (!c.response.empty()) routes["/counts/acbmr.txt"] = c.response;
        LoopbackServer server(routes);
        fetchFrom(server.url("/counts/"));
        EXPECT_EQ(SettingsStore::getInt(keys::SHOWS_COUNT), c.shows);
        EXPECT_EQ(log::contains("Something's wrong with acbmr.txt"), c.errorLine);
        // Tests the first character: an empty text means that this case names no failure.
        if (*c.failure) {
            EXPECT_TRUE(log::contains(c.failure)) << c.failure;
        }
    }
}

TEST_F(Counts, RateFileStoresItsTableOrFour) {
    struct Case {
        std::string response;
        int rate;
        bool errorLine;
    };
    // "08" is refused although it would parse as 8, so the body has to match an entry exactly.
    // Refused bodies and the missing file all store 4, and the missing file logs no error line.
    for (const Case& c : std::vector<Case>{{ok("8"), 8, false},
                                           {ok("15"), 15, false},
                                           {ok("7"), 4, true},
                                           {ok("08"), 4, true},
                                           {"", 4, false}}) {
        SCOPED_TRACE(c.response);
        SettingsStore::setInt(keys::RATE_COUNT, 99);
        log::clear();
        // The other count file is good in every round. Its 3 must be stored whatever becomes of
        // the rate file, which shows that the two downloads do not depend on each other.
        std::map<std::string, std::string> routes = {{"/acbmr.txt", ok("3")}};
        if (!c.response.empty()) routes["/rcbmr.txt"] = c.response;
        LoopbackServer server(routes);
        fetchFrom(server.base());
        EXPECT_EQ(SettingsStore::getInt(keys::RATE_COUNT), c.rate);
        EXPECT_EQ(log::contains("Something's wrong with rcbmr.txt"), c.errorLine);
        EXPECT_EQ(SettingsStore::getInt(keys::SHOWS_COUNT), 3);
    }
}

TEST_F(Counts, RateFileIsNeverFetchedOnceTheRatePromptWasOpenedOrRated) {
    for (const char* key : {keys::Rate_Was_Opened, keys::Already_Rated}) {
        SCOPED_TRACE(key);
        // Emptied per round so that one key alone is set, and each is seen to be enough by itself.
        SettingsStore::deleteAll();
        // The value "x" has no meaning of its own; having the key set is what holds the download
        // back.
        SettingsStore::setString(key, "x");
        SettingsStore::setInt(keys::RATE_COUNT, 12);
        LoopbackServer server({{"/acbmr.txt", ok("2")}, {"/rcbmr.txt", ok("8")}});
        fetchFrom(server.base());
        // The complete request list is compared, so a request for the rate file would show even if
        // its answer were then ignored. The server does offer 8, yet the stored 12 has to stay.
        EXPECT_EQ(server.requested(), std::vector<std::string>{"/acbmr.txt"});
        EXPECT_EQ(SettingsStore::getInt(keys::RATE_COUNT), 12);
        EXPECT_EQ(SettingsStore::getInt(keys::SHOWS_COUNT), 2);
    }
}

TEST_F(Counts, NoServerIsTheFailedDownloadAtOnce) {
    // The build names no server unless configured, and an address nothing listens on fails
    // as fast: both leave the fallbacks, and neither needs a second frame of waiting.
    SettingsStore::setInt(keys::SHOWS_COUNT, 5);
    World w;
    auto* c = w.create("serverConnector")->addComponent<serverConnector>();
    // Emptied by hand, since a configured build may have put real addresses here.
    c->adShowsCounterURL.clear();
    c->rateCounterURL.clear();
    w.step(1.0f / 60);
    w.step(1.0f / 60);
    EXPECT_EQ(SettingsStore::getInt(keys::SHOWS_COUNT), 1);
    EXPECT_EQ(SettingsStore::getInt(keys::RATE_COUNT), 4);
    // A missing server is an ordinary state: the fallbacks 1 and 4 are stored and no error is
    // logged.
    EXPECT_EQ(log::errorCount(), 0);
}

TEST_F(Counts, OneConnectorPerRunAcrossScenes) {
    World w;
    w.registerScene(
        "A", 0, [](World& wd) { wd.create("serverConnector")->addComponent<serverConnector>(); });
    w.registerScene(
        "B", 1, [](World& wd) { wd.create("serverConnector")->addComponent<serverConnector>(); });
    w.loadSceneNow("A");
    w.step(1.0f / 60);
    // Kept to compare after the next scene load: the first connector has to survive it, and the
    // one built by scene "B" has to give way within a frame.
    serverConnector* first = serverConnector::Instance.get();
    ASSERT_NE(first, nullptr);
    w.loadSceneNow("B");
    w.step(1.0f / 60);
    EXPECT_EQ(serverConnector::Instance.get(), first);
    EXPECT_EQ(w.findObjectsOfType<serverConnector>().size(), 1u);
    // Downloads that the connector started from its default addresses are waited for, so none runs
    // on into the next test.
    http::waitAll(10);
}

TEST_F(Counts, DownloadedSpacingDrivesTheRestartCounter) {
    // RESTART_COUNT after each restart: reset to 0 at every interstitial point.
    struct Case {
        std::string body;  // "" : nothing downloaded yet (a first run)
        std::vector<int> counts;
    };
    // The count climbs to the stored spacing and the call after that resets it. Spacing 6 gives 1
    // to 6 and then 0, an interstitial point on every seventh call; spacing 1 gives 1, 0, 1, 0.
    // With nothing stored each call is such a point and the count stays 0.
    std::vector<int> six = {1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0};
    std::vector<int> twoHundred;
    for (int i = 1; i <= 200; ++i) twoHundred.push_back(i);
    twoHundred.push_back(0);
    twoHundred.push_back(1);
    for (const Case& c : std::vector<Case>{
             {"", {0, 0, 0}}, {"1", {1, 0, 1, 0, 1, 0}}, {"6", six}, {"200", twoHundred}}) {
        SCOPED_TRACE(c.body);
        // Also drops the restart count of the case before, from which this one would otherwise go
        // on counting.
        SettingsStore::deleteAll();
        if (!c.body.empty()) {
            LoopbackServer server({{"/acbmr.txt", ok(c.body)}, {"/rcbmr.txt", ok("4")}});
            fetchFrom(server.base());
        }
        World w;
        auto* manager = w.create("Manager")->addComponent<Manager>();
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            // Called directly, without a ride around it: this call alone moves the counter. The
            // spacing reaches this manager through the store, as the world that downloaded it no
            // longer exists.
            manager->ShowAdmobInterstitial();
            seen.push_back(SettingsStore::getInt(keys::RESTART_COUNT));
        }
        EXPECT_EQ(seen, c.counts);
    }
}
