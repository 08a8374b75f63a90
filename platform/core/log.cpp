/*
 * Keeps recent log lines in memory and echoes them to stderr unless quiet. One lock covers the
 * kept lines, since several threads write; the quiet flag and the error count are atomic and can
 * be read without it.
 */
#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/device.h"

namespace ls::log {
namespace {
// Downloads log from their own threads: the kept lines are shared.
std::atomic<bool> gQuiet{false};
std::atomic<int> gErrors{0};
std::mutex gLock;
std::deque<std::string>& lines() {
    static std::deque<std::string> l;
    return l;
}
}  // namespace

void write(Level level, const std::string& line) {
    const char* tag = level == Level::Error ? "error" : level == Level::Warn ? "warn" : "info";
    std::lock_guard<std::mutex> hold(gLock);
    if (level == Level::Error) ++gErrors;
    auto& l = lines();
    l.push_back(std::string(tag) + ": " + line);
    // The 2001st line pushes out the oldest. recent() and contains() then no longer see it, but an
    // error among the dropped lines stays in errorCount() until clear().
    if (l.size() > 2000) l.pop_front();
    if (!gQuiet)
        std::fprintf(stderr, "[%s] %s: %s\n", device::application().id.c_str(), tag, line.c_str());
}

void setQuiet(bool quiet) {
    gQuiet = quiet;
}
int errorCount() {
    return gErrors;
}
std::vector<std::string> recent() {
    std::lock_guard<std::mutex> hold(gLock);
    return {lines().begin(), lines().end()};
}
bool contains(const std::string& fragment) {
    std::lock_guard<std::mutex> hold(gLock);
    for (auto& l : lines())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
void clear() {
    std::lock_guard<std::mutex> hold(gLock);
    lines().clear();
    gErrors = 0;
}

}  // namespace ls::log
