// A tiny HTTP server on 127.0.0.1 for tests: it answers GETs from a table of path -> raw
// response (status line, headers and body exactly as sent). A path that is missing answers
// 404; a response of kNeverAnswer holds the connection open without a byte until the server
// stops. Bounded: at most 256 connections; the destructor ends every answer first.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_http {

inline const std::string kNeverAnswer = "\x01never";

inline std::string ok(const std::string& body, const std::string& type = "text/plain") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

class LoopbackServer {
public:
    explicit LoopbackServer(std::map<std::string, std::string> routes)
        : routes_(std::move(routes)) {
        setenv("no_proxy", "127.0.0.1,localhost", 1);  // a proxy must never see these
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 32) != 0)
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
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string base() const { return url("/"); }
    int served() const { return served_; }
    // Paths asked for, in the order the requests arrived.
    std::vector<std::string> requested() const {
        std::lock_guard<std::mutex> lock(m_);
        return requested_;
    }

private:
    void serve() {
        for (int n = 0; n < 256 && !stop_;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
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
        std::string path = req.size() > 4 ? req.substr(4, req.find(' ', 4) - 4) : "";
        {
            std::lock_guard<std::mutex> lock(m_);
            requested_.push_back(path);
        }
        auto it = routes_.find(path);
        std::string out = it != routes_.end()
                              ? it->second
                              : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        if (out == kNeverAnswer) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            out.clear();
        }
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
    mutable std::mutex m_;
    std::vector<std::string> requested_;
};

}  // namespace testing_http
