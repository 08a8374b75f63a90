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

using namespace ls;

namespace {

// Answers GETs from a table of path -> raw response; "/slow" answers after 2 s. Bounded: it
// serves at most 64 connections, and its destructor waits for every answer to finish.
class LoopbackServer {
public:
    explicit LoopbackServer(std::map<std::string, std::string> routes)
        : routes_(std::move(routes)) {
        setenv("no_proxy", "127.0.0.1", 1);  // a proxy from the environment must not see these
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0)
            ADD_FAILURE() << "the test server cannot listen on 127.0.0.1";
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int served() const { return served_; }

private:
    void serve() {
        for (int n = 0; n < 64 && !stop_;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++n;
            answers_.emplace_back([this, c] { answer(c); });
        }
        for (auto& t : answers_) t.join();
    }
    void answer(int c) {
        std::string req;
        char buf[1024];
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 8192) {
            ssize_t got = recv(c, buf, sizeof buf, 0);
            if (got <= 0) break;
            req.append(buf, std::size_t(got));
        }
        std::string path = req.substr(4, req.find(' ', 4) - 4);
        if (path == "/slow") std::this_thread::sleep_for(std::chrono::seconds(2));
        auto it = routes_.find(path);
        std::string out = it != routes_.end()
                              ? it->second
                              : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        for (std::size_t sent = 0; sent < out.size();) {
            ssize_t k = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) break;
            sent += std::size_t(k);
        }
        ++served_;
        close(c);
    }

    std::map<std::string, std::string> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::thread> answers_;  // touched by the serving thread only
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
};

std::string ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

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
    LoopbackServer server({{"/slow", ok("5")}});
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
    EXPECT_TRUE(log::contains("Timeout")) << "the 0.3 s timeout must cut the 2 s answer short";
    for (Got* g : {&slow, &refused, &file}) {
        EXPECT_TRUE(g->called);
        EXPECT_FALSE(g->ok);
        EXPECT_EQ(g->body, "");
    }
    EXPECT_FALSE(owned.called);
}
