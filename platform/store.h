// The persistent key-value store: everything the game remembers between launches.
//
// Rules of use:
// - Keys are case-sensitive strings. A key holds one kind of value: a 32-bit int, a float or a
//   string. Writing another kind replaces the value and its kind.
// - Absent keys read as 0, 0.0 or "" (or the given default). Reading a key that holds another
//   kind also returns the default. hasKey() looks at presence only.
// - Every write is committed at once; a write that returned survives the process being
//   killed. save() is the stronger point: it also forces the data to the disk itself.
// - Used before open(): an in-memory store (with one logged warning), so tests never touch the
//   player's data. A file that cannot be read as a database is moved aside to
//   "<name>.corrupt-<timestamp>" and a fresh one is made. Failures are logged, never thrown.
// - Main thread only.
#pragma once
#include <initializer_list>
#include <span>
#include <string>

namespace ls {

class SettingsStore {
public:
    // A file database at path. False (with a logged line) when it cannot be used; the store
    // then runs in memory for the rest of the run.
    static bool open(const std::string& path);
    static void openInMemory();
    static void close();
    // The file in use; "" when in memory.
    static std::string path();

    static bool hasKey(const std::string& k);
    static int getInt(const std::string& k, int def = 0);
    static float getFloat(const std::string& k, float def = 0.0f);
    static std::string getString(const std::string& k, const std::string& def = "");
    static void setInt(const std::string& k, int v);
    static void setFloat(const std::string& k, float v);
    static void setString(const std::string& k, const std::string& v);
    static void deleteKey(const std::string& k);
    static void deleteAll();
    static void save();

    // Exclusive group: sets `key` to `marker` and deletes every other member, as one step.
    // `key` need not be listed in `group`.
    static void setExclusive(const std::string& key, const std::string& marker,
                             std::initializer_list<const char*> group);
    static void setExclusive(const std::string& key, const std::string& marker,
                             std::span<const char* const> group);
};

}  // namespace ls
