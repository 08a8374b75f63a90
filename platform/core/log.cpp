#include "platform/log.h"

#include <cstdio>
#include <deque>

namespace ls::log {
namespace {
bool gQuiet = false;
int gErrors = 0;
std::deque<std::string>& lines() {
    static std::deque<std::string> l;
    return l;
}
}  // namespace

void write(Level level, const std::string& line) {
    const char* tag = level == Level::Error ? "error" : level == Level::Warn ? "warn" : "info";
    if (level == Level::Error) ++gErrors;
    auto& l = lines();
    l.push_back(std::string(tag) + ": " + line);
    if (l.size() > 2000) l.pop_front();
    if (!gQuiet) std::fprintf(stderr, "[lanesplit] %s: %s\n", tag, line.c_str());
}

void setQuiet(bool quiet) { gQuiet = quiet; }
int errorCount() { return gErrors; }
std::vector<std::string> recent() { return {lines().begin(), lines().end()}; }
bool contains(const std::string& fragment) {
    for (auto& l : lines())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
void clear() {
    lines().clear();
    gErrors = 0;
}

}  // namespace ls::log
