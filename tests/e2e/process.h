// Real processes for the command-line tests: the game binary, the sqlite3 shell, fresh data
// folders. Nothing here fakes the game; it only starts it and reads what it says.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/common/leak_check.h"

namespace e2e {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/lanesplit-cli-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A child process with pipes to its stdin, stdout and stderr.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;

    static Child start(const std::vector<std::string>& argv) {
        int pin[2], pout[2], perr[2];
        if (pipe(pin) || pipe(pout) || pipe(perr)) return {};
        Child c;
        c.pid = fork();
        if (c.pid == 0) {
            dup2(pin[0], 0);
            dup2(pout[1], 1);
            dup2(perr[1], 2);
            for (int fd : {pin[0], pin[1], pout[0], pout[1], perr[0], perr[1]}) close(fd);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(pin[0]);
        close(pout[1]);
        close(perr[1]);
        c.in = pin[1];
        c.out = pout[0];
        c.err = perr[0];
        return c;
    }

    void send(const std::string& s) const {
        if (::write(in, s.data(), s.size()) < 0) perror("send");
    }
    void closeInput() {
        if (in >= 0) close(in);
        in = -1;
    }

    // Reads fd until a line holding `fragment` arrives (true), the pipe ends or `seconds` pass
    // (false). Everything read is appended to `seen`.
    static bool waitFor(int fd, const std::string& fragment, double seconds, std::string& seen) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (seen.find(fragment) != std::string::npos) return true;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, std::size_t(n));
        }
        return seen.find(fragment) != std::string::npos;
    }

    // Reads stdout and stderr to their ends, then reaps the child; returns the exit code
    // (-1 when it did not exit by itself).
    int finish(std::string& outText, std::string& errText) {
        closeInput();
        pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            if (poll(fds, 2, -1) < 0) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buf[4096];
                ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? outText : errText).append(buf, std::size_t(n));
                }
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct Result {
    int code = -1;
    std::string out, err;
    nlohmann::json summary() const { return nlohmann::json::parse(out, nullptr, false); }
};

inline std::vector<std::string> split(const std::string& args) {
    std::vector<std::string> v;
    std::size_t i = 0;
    while (i < args.size()) {
        std::size_t j = args.find(' ', i);
        if (j == std::string::npos) j = args.size();
        if (j > i) v.push_back(args.substr(i, j - i));
        i = j + 1;
    }
    return v;
}

inline Result finish(Child c) {
    Result r;
    r.code = leakcheck::code(c.finish(r.out, r.err), r.err);
    return r;
}

// Runs a program (argv[0] looked up as execvp does) to its end.
inline Result run(const std::vector<std::string>& argv) {
    return finish(Child::start(argv));
}

// The game with these arguments (split at spaces; extra holds arguments that may have any).
inline Child startGame(const std::string& args, const std::vector<std::string>& extra = {},
                       const std::string& binary = LS_BINARY) {
    std::vector<std::string> argv{binary};
    for (auto& a : split(args)) argv.push_back(a);
    for (auto& a : extra) argv.push_back(a);
    return Child::start(argv);
}
inline Result game(const std::string& args, const std::vector<std::string>& extra = {}) {
    return finish(startGame(args, extra));
}

// The sqlite3 shell on a database; its answer with the rows on lines, columns split by '|'.
inline std::string sqlite(const std::string& db, const std::string& sql) {
    Child c = Child::start({"sqlite3", "-batch", db});
    c.send(sql + "\n");
    Result r = finish(c);
    return r.out + r.err;
}

}  // namespace e2e
