// The diagnostic log. Failures of the outside world are a logged line and a safe default.
#pragma once
#include <string>
#include <vector>

namespace ls::log {

enum class Level { Info, Warn, Error };

void write(Level level, const std::string& line);
inline void info(const std::string& line) {
    write(Level::Info, line);
}
inline void warn(const std::string& line) {
    write(Level::Warn, line);
}
inline void error(const std::string& line) {
    write(Level::Error, line);
}

// Lines go to stderr unless quiet (tests and headless runs keep them in memory only).
void setQuiet(bool quiet);
int errorCount();
// The last lines written (up to 2000), oldest first.
std::vector<std::string> recent();
bool contains(const std::string& fragment);
void clear();

}  // namespace ls::log
