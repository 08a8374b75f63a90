// Downloads against a tiny HTTP server on 127.0.0.1 that the test runs itself.
#include "platform/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "platform/log.h"
#include "tests/common/loopback_server.h"

using namespace ls;

namespace {

using testing_http::LoopbackServer;
using testing_http::ok;

struct Got {
    bool called = false, ok = false;
    std::string body;
};

http::Done into(Got& g) {
    return [&g](bool ok, std::string body) {
        g.called = true;
        g.ok = ok;
        g.body = std::move(body);
    };
}

}  // namespace

TEST(Http, BodiesArriveExactlyOrFailWithALogLine) {
    log::setQuiet(true);
    LoopbackServer server({
        {"/acbmr.txt", ok("3")},
        {"/newline.txt", ok("1\n")},
        {"/big.txt", ok(std::string(70 * 1024, '7'))},
        {"/limit.txt", ok(std::string(64 * 1024, '5'))},
        {"/moved", "HTTP/1.1 302 Found\r\nLocation: /acbmr.txt\r\nContent-Length: 0\r\n\r\n"},
        {"/error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"},
    });
    struct Case {
        std::string path;
        bool ok;
        std::string body;
    };
    std::vector<Case> cases = {
        {"/acbmr.txt", true, "3"},
        {"/newline.txt", true, "1\n"},  // kept as sent: the caller judges the whole body
        {"/limit.txt", true, std::string(64 * 1024, '5')},
        {"/moved", true, "3"},
        {"/big.txt", false, ""},
        {"/missing.txt", false, ""},
        {"/error", false, ""},
    };
    std::vector<Got> got(cases.size());
    log::clear();
    for (std::size_t i = 0; i < cases.size(); ++i)
        http::getText(server.url(cases[i].path), into(got[i]));
    ASSERT_TRUE(http::waitAll(10));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_TRUE(got[i].called);
        EXPECT_EQ(got[i].ok, cases[i].ok);
        EXPECT_EQ(got[i].body, cases[i].body);
        if (!cases[i].ok) {
            EXPECT_TRUE(log::contains(cases[i].path));
        }
    }
    EXPECT_TRUE(log::contains("404"));
    EXPECT_TRUE(log::contains("larger than 65536"));
}

TEST(Http, ResultsWaitForThePumpOnTheMainThread) {
    LoopbackServer server({{"/rcbmr.txt", ok("8")}});
    Got g;
    std::thread::id where;
    http::getText(server.url("/rcbmr.txt"), [&](bool ok, std::string body) {
        where = std::this_thread::get_id();
        into(g)(ok, std::move(body));
    });
    for (int i = 0; i < 400 && server.served() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(g.called) << "delivered without a pump";
    EXPECT_EQ(http::pending(), 1);
    ASSERT_TRUE(http::waitAll(10));
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.body, "8");
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(http::pending(), 0);
}

TEST(Http, AWorldPumpsInItsFrame) {
    LoopbackServer server({{"/acbmr.txt", ok("200")}});
    World world;
    Got g;
    http::getText(server.url("/acbmr.txt"), into(g));
    for (int i = 0; i < 500 && !g.called; ++i) {
        world.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.body, "200");
}

TEST(Http, TimeoutsRefusalsAndOtherSchemesFail) {
    log::setQuiet(true);
    LoopbackServer server({{"/slow", testing_http::kNeverAnswer}});
    Got slow, refused, file, owned;
    http::get({server.url("/slow"), 0.3f}, into(slow));
    // A port nothing listens on: bind one, learn its number, close it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    http::getText("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x", into(refused));
    http::getText("file:///etc/hostname", into(file));
    // A requester that dies before delivery is not called back.
    auto owner = std::make_shared<Life>();
    http::getText(server.url("/missing"), into(owned), owner);
    owner->alive = false;
    log::clear();
    ASSERT_TRUE(http::waitAll(10));
    EXPECT_TRUE(log::contains("Timeout")) << "the 0.3 s timeout must end a silent server";
    for (Got* g : {&slow, &refused, &file}) {
        EXPECT_TRUE(g->called);
        EXPECT_FALSE(g->ok);
        EXPECT_EQ(g->body, "");
    }
    EXPECT_FALSE(owned.called);
}

TEST(Http, ALengthThatIsNotOneNumberIsNoCompleteAnswer) {
    log::setQuiet(true);
    auto raw = [](const std::string& headers, const std::string& body) {
        return "HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n" + body;
    };
    LoopbackServer server({
        {"/twice-same", raw("Content-Length: 1\r\nContent-Length: 1\r\n", "3")},
        {"/conflict", raw("Content-Length: 1\r\nContent-Length: 2\r\n", "35")},
        {"/words", raw("Content-Length: one\r\n", "3")},
        {"/negative", raw("Content-Length: -1\r\n", "3")},
        {"/list", raw("Content-Length: 1, 2\r\n", "3")},
        {"/short", raw("Content-Length: 5\r\n", "3")},
        {"/none", raw("", "3")},  // no length: the body runs to the close
    });
    struct Case {
        std::string path;
        bool ok;
    };
    std::vector<Case> cases = {{"/twice-same", true}, {"/conflict", false}, {"/words", false},
                               {"/negative", false},  {"/list", false},     {"/short", false},
                               {"/none", true}};
    std::vector<Got> got(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        http::getText(server.url(cases[i].path), into(got[i]));
    ASSERT_TRUE(http::waitAll(10));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_TRUE(got[i].called);
        EXPECT_EQ(got[i].ok, cases[i].ok);
        EXPECT_EQ(got[i].body, cases[i].ok ? "3" : "");
    }
}

TEST(Http, LogLinesCarryNoCredentials) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{
             {"http://user:secret@host/a/b.txt", "http://host/a/b.txt"},
             {"https://token@host:8080?key=k", "https://host:8080"},
             {"http://host/a?sig=1#frag", "http://host/a"},
             {"http://host/a@b", "http://host/a@b"},  // an @ in the path names no user
             {"GET http://u:p@h/x failed: HTTP status 401",
              "GET http://h/x failed: HTTP status 401"},
             {"Authorization: Bearer abc", "Authorization: [redacted]"},
             {"authorization: Basic dTpw", "Authorization: [redacted]"},
         }) {
        EXPECT_EQ(http::forLog(c.in), c.out) << c.in;
    }
    // And the download's own failure line.
    log::setQuiet(true);
    LoopbackServer server({});
    Got g;
    std::string url = server.url("/missing.txt");
    url.insert(url.find("127.0.0.1"), "player:hunter2@");
    log::clear();
    http::getText(url + "?token=t0k3n", into(g));
    ASSERT_TRUE(http::waitAll(10));
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(log::contains("/missing.txt"));
    for (const char* secret : {"player", "hunter2", "t0k3n"}) {
        EXPECT_FALSE(log::contains(secret)) << secret;
    }
}
