// Content packages: archives of named entries that the game registers. A package holds data
// only; nothing in one is ever run. Pictures (".png", ".jpg") become UI sprites named after
// their entry; every entry stays readable by name through entry().
//
// Archive format, version 1 (plain bytes, no compression):
//   "LSPK1\n", then for each entry a header line "<size> <name>\n" (size in decimal bytes)
//   followed by exactly <size> bytes; the archive ends right after the last entry.
//   A name is a relative path: parts of letters, digits, '-', '_' and '.', joined by '/', none
//   empty, "." or ".." (nothing can point outside the package). At most kMaxEntries entries
//   and kMaxBytes in all; a name appears once.
//
// Rules of use:
// - The cache lives for the run. init() makes it ready (the app does so at start-up); while
//   a package loads it is busy, and ready() is false.
// - load() takes a file path or an http(s) address. A package already loaded (same source and
//   version) answers from the cache; otherwise it is read or downloaded, checked whole and
//   only then registered: a bad package registers nothing. `done` runs on the main thread,
//   at once for a file or a cached package, from the frame loop for a download.
// - Main thread only.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ls::package {

constexpr std::size_t kMaxEntries = 256;
constexpr std::size_t kMaxBytes = std::size_t(16) << 20;

struct Entry {
    std::string name;
    std::string bytes;
};

// Reads an archive; false with the reason for anything but a well-formed one.
bool parse(const std::string& archive, std::vector<Entry>& out, std::string& why);
// Writes one (for tools and tests).
std::string write(const std::vector<Entry>& entries);

void init();
bool ready();
using Done = std::function<void(bool ok, const std::string& error)>;
void load(const std::string& source, int version, Done done);
bool loaded(const std::string& source, int version);
// A registered entry's bytes, or null; valid until the next load or reset.
const std::string* entry(const std::string& name);
// Forgets every package (tests); the cache is then not ready until init().
void reset();

}  // namespace ls::package
