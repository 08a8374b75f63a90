// The persistent key-value store: everything the game remembers between launches.
//
// Rules of use:
// - Each engine (platform/engine.h) has a store of its own; these calls act on the current one.
// - Keys are case-sensitive strings. A key holds one kind of value: a 32-bit int, a float or a
//   string. Writing another kind replaces the value and its kind.
// - Absent keys read as 0, 0.0 or "" (or the given default). Reading a key that holds another
//   kind also returns the default. hasKey() looks at presence only.
// - A write is committed at once when the database is free; a write that returned that way
//   survives the process being killed. save() is the stronger point: it also forces the data to
//   the disk itself.
// - A write that meets a lock held by someone else (another program, another copy of the game
//   on the same folder) waits a few milliseconds at most, then is kept in a queue: reads see it
//   at once, flush() (called every frame by the app) writes the queue when the lock clears, and
//   close() waits a bounded time for it before giving up with a logged line. A lock already
//   held when the game starts is not waited for: the session starts on defaults (status()
//   .locked), and once the lock clears the file is read, checked and takes the queue.
// - A write that fails for another reason (the file turned read-only, a full disk) is kept for
//   reads too, but the session reports that it is not saving, and close() does not wait.
// - Used before open(): an in-memory store (with one logged warning), so tests never touch the
//   player's data. A file that cannot be read as the game's database (garbage, truncated, a
//   table of another shape, foreign triggers, views or tables, a directory or a dangling link
//   where one of its files goes) is moved aside to "<name>.corrupt-<timestamp>", exactly as it
//   was found, and a fresh one is made; copies of the game starting together take turns, so one
//   of them does it. A file that can only be read (its own mode or owner, or its folder's) is
//   read: the session runs on a copy in memory and its changes are not saved. Failures are
//   logged, never thrown.
// - A stored value of the wrong type for its kind (a NULL or text where a number goes) reads as
//   absent, and an int beyond 32 bits saturates.
// - The connection runs no trigger or view stored in the file.
// - open() keeps a shared lock on "<name>.lock" for the session; a copy that finds another
//   holding it reports status().shared (both save to the file; the later write of a key wins).
// - Main thread only.
#pragma once
#include <initializer_list>
#include <span>
#include <string>

namespace ls {

class SettingsStore {
public:
    // A file database at path. False (with a logged line) when it cannot be written; the store
    // then runs in memory for the rest of the run (on a copy of the file when it can be read).
    static bool open(const std::string& path);
    static void openInMemory();
    // Writes what is queued (waiting up to a few seconds for a lock to clear), then closes.
    static void close();
    // The file in use; "" when in memory.
    static std::string path();

    // What the session is saving to, for notices and summaries.
    struct Status {
        bool saving = false;  // a file takes the writes (false: in memory, nothing is saved)
        std::string why;      // when not saving: why, in a sentence for the player
        int pending = 0;      // writes waiting for a lock to clear
        bool shared = false;  // another running copy of the game uses the same database
        // Another program held the file when the session started: nothing of it is read yet
        // (keys read as their defaults), and every write waits in the queue until it is free.
        bool locked = false;
    };
    static Status status();
    // Tries once, without waiting, to write the queued writes; cheap when nothing is queued.
    static void flush();
    // Writes the queued writes, waiting up to maxSeconds for a lock to clear. True when nothing
    // is left queued.
    static bool flushWaiting(double maxSeconds);

    static bool hasKey(const std::string& k);
    static int getInt(const std::string& k, int def = 0);
    static float getFloat(const std::string& k, float def = 0.0f);
    static std::string getString(const std::string& k, const std::string& def = "");
    static void setInt(const std::string& k, int v);
    static void setFloat(const std::string& k, float v);
    // setFloat for a best: the stored value is never lowered. The check and the write are one
    // statement in the database, also for a write that waited for a lock, so copies of the
    // game sharing the file cannot overwrite each other's higher best.
    static void raiseFloat(const std::string& k, float v);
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
