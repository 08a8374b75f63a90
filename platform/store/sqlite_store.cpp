// SettingsStore on SQLite: one table of (key, kind, value), one connection, cached prepared
// statements. Keys come from game code and from outside edits alike, so they only ever reach
// SQL as bound parameters.
//
// Durability: WAL journal with synchronous=NORMAL. Each write is its own transaction whose
// commit appends to the WAL with write(2) before returning, so once a setter returns the data
// sits in the kernel and survives the game being killed; on the next open SQLite replays the
// WAL. What NORMAL gives up against FULL is only an fsync per commit, i.e. the last writes may
// be lost on power loss (never corrupted). save() closes that gap: a checkpoint in NORMAL mode
// syncs the WAL and then the database file.
//
// The file is outside input: anyone can leave triggers, views or a table of another shape in
// it. The connection runs in SQLite's defensive mode with triggers, views and untrusted schema
// functions off, and open() accepts only the schema this file writes; anything else is moved
// aside like a damaged file.
//
// Locks: several copies of the game may share the file, and other programs may hold it locked.
// Opening waits a bounded time for them. Writes on the main thread wait a few milliseconds; one
// that still meets a lock joins a queue that reads look through and that later frames write.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/store/internal.h"

namespace ls {
namespace {

using Clock = std::chrono::steady_clock;

enum Kind { kInt = 1, kFloat = 2, kString = 3 };

// Not SQLite codes: the file is a database, but not one this game wrote; the file (or its
// folder) lets this process read it and nothing more.
constexpr int kWrongShape = -1;
constexpr int kReadOnly = -2;

// How long the main thread waits for another writer before queueing a write: short enough
// to vanish inside a frame, long enough that another copy of the game's one-row commit ends.
constexpr int kWriteBusyMs = 10;
// Opening waits for each step this long, and retries within the total bound; a lock that lasts
// longer is another program's, and the session starts without waiting for it (writes are
// kept and stored once it clears, as for a lock met later).
constexpr int kOpenBusyMs = 250;
constexpr double kOpenTotalSeconds = 1;
// Copies of the game starting together open the file one at a time, each for a few
// milliseconds; a copy waits this long at most for its turn.
constexpr double kOpenTurnSeconds = 10;
// close() waits this long for a lock to clear before giving queued writes up.
constexpr double kCloseWaitSeconds = 10;

constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

struct Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* raise = nullptr;  // put, unless the stored float is already as large
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    std::string path;  // "" in memory
};

// A write: set a key, delete one, or delete all.
struct Op {
    enum Type { Put, Del, DelAll } type = Put;
    std::string key;
    int kind = 0;
    int i = 0;
    double f = 0;
    std::string s;
    bool raise = false;  // a Put that never lowers a stored float (SettingsStore::raiseFloat)
};

// Writes that met a lock, in order, and what they leave each key reading as.
struct Queue {
    std::vector<Op> ops;
    std::map<std::string, Op> latest;  // Put or Del
    bool clearedAll = false;           // a DelAll is queued: keys not in `latest` are absent
    void clear() { *this = Queue{}; }
};

// A run's store: its connection, the writes waiting for a lock, and why it is not saving.
struct StoreContext : Engine::Context {
    Db conn;
    Queue queue;
    bool failedMemory = false;  // even the in-memory fallback could not be made
    std::string whyNotSaving;
    bool shared = false;
    int lockFd = -1;
    bool waitedOut = false;  // a bounded wait for the lock ran out: close() tries once more only
    // The file was held by another program when the session started: nothing has been read from
    // it yet; the checks and the queued writes run once it clears.
    bool deferred = false;
    // The last write failed for a reason other than a lock (a file turned read-only, a full disk):
    // the session is not saving, and nothing waits for the reason to go away.
    std::string writeError;
    std::string stepError;  // SQLite's message for the last failed step, read before the reset
    // Why the last try to write the queue failed, for the log line of a loss.
    std::string lastFailure;
    void shutdown() override { SettingsStore::close(); }
};
StoreContext& ctx() {
    return Engine::current().context<StoreContext>();
}

std::string lastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool busy(int rc) {
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

void closeDb(Db& d) {
    store_detail::closeRideTables(d.db);
    for (sqlite3_stmt* s : {d.get, d.put, d.raise, d.del, d.delAll}) sqlite3_finalize(s);
    if (d.db) sqlite3_close(d.db);
    d = Db{};
}

// Runs constant SQL (pragmas, schema, transaction control); never outside input.
int execConst(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A pragma that answers one text row.
int pragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

std::string columnText(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Nothing stored in the file runs on this connection.
void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    execConst(db, "PRAGMA trusted_schema=OFF");
}

// Names from the file go into log lines: printable and short.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 60)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

// SQLITE_OK when the file holds nothing but this game's table (or nothing at all), kWrongShape
// with the reason otherwise.
int checkShape(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string type = columnText(st, 0), name = columnText(st, 1);
        if (type == "table" && name == "prefs") {
            if (columnText(st, 2) != kSchema) {
                why = "its table prefs has another shape";
                rc = kWrongShape;
                break;
            }
        } else if (type == "table" && store_detail::isRideTable(name, columnText(st, 2))) {
            // the recorded rides' tables (platform/store/ride_tables.cpp)
        } else if (!(type == "table" && name.starts_with("sqlite_"))) {
            // SQLite's own statistics tables are harmless; anything else was put there.
            why = "it holds a foreign " + printable(type) + " '" + printable(name) + "'";
            rc = kWrongShape;
            break;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int prepareStatements(Db& d) {
    const struct {
        sqlite3_stmt** st;
        const char* sql;
    } stmts[] = {
        {&d.get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&d.put,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&d.raise,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value "
         "WHERE prefs.kind != excluded.kind OR typeof(prefs.value) NOT IN ('real', 'integer') "
         "OR prefs.value < excluded.value"},
        {&d.del, "DELETE FROM prefs WHERE key = ?1"},
        {&d.delAll, "DELETE FROM prefs"},
    };
    for (auto& s : stmts) {
        int rc = sqlite3_prepare_v3(d.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

enum class Mode { ReadWrite, ReadOnly, Memory };

// Checks an open connection's file and makes it the game's: SQLITE_OK, a busy code (another
// program holds it), kReadOnly, kWrongShape, or SQLite's error. Nothing is written to the file
// before it passed the checks, so a file set aside is the file as it was found; a busy step
// leaves the connection as it was, to be settled again later.
int settle(Db& d, Mode mode, std::string& why) {
    int rc = SQLITE_OK;
    if (mode != Mode::Memory) {
        // A rejected file must not take its WAL in when this connection closes (without one,
        // the close only tidies the files reading made).
        std::error_code ec;
        if (!d.get &&
            std::filesystem::file_size(std::string(sqlite3_db_filename(d.db, "main")) + "-wal",
                                       ec) > 0 &&
            !ec)
            sqlite3_db_config(d.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (mode == Mode::ReadWrite && sqlite3_db_readonly(d.db, "main") == 1) {
            why = "the file can only be read";
            return kReadOnly;
        }
        std::string check;
        // The first statement reads the header: a file of garbage fails here with NOTADB.
        if ((rc = pragmaText(d.db, "PRAGMA quick_check", check)) != SQLITE_OK) {
            why = lastError(d.db);
            return rc;
        }
        if (check != "ok") {
            why = "integrity check: " + printable(check);
            return SQLITE_CORRUPT;
        }
        if ((rc = checkShape(d.db, why)) != SQLITE_OK) {
            if (rc != kWrongShape) why = lastError(d.db);
            return rc;
        }
    }
    if (mode == Mode::ReadWrite) {
        std::string journal;
        // The switch needs a moment of the file to itself; a reader of a rollback-journal file
        // holding on leaves it as it is, which saves as safely, only less concurrently.
        rc = pragmaText(d.db, "PRAGMA journal_mode=WAL", journal);
        if (rc == SQLITE_READONLY) return kReadOnly;
        if (rc != SQLITE_OK && !busy(rc)) {
            why = lastError(d.db);
            return rc;
        }
        execConst(d.db, "PRAGMA synchronous=NORMAL");
    }
    if (mode != Mode::ReadOnly) {
        const std::string create =
            std::string("CREATE TABLE IF NOT EXISTS") + (kSchema + std::strlen("CREATE TABLE"));
        if ((rc = execConst(d.db, create.c_str())) != SQLITE_OK) {
            why = lastError(d.db);
            return rc == SQLITE_READONLY ? kReadOnly : rc;
        }
    }
    if (!d.get && (rc = prepareStatements(d)) != SQLITE_OK) {
        why = lastError(d.db);
        return rc;
    }
    if (mode != Mode::ReadOnly) store_detail::openRideTables(d.db);
    sqlite3_db_config(d.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return SQLITE_OK;
}

// Opens a database: SQLITE_OK, or a code as settle() gives. A busy ReadWrite open keeps its
// connection in d (settle it again later); any other failure leaves d closed. ReadOnly takes
// a URI.
int tryOpen(const std::string& name, Mode mode, Db& d, std::string& why) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == Mode::ReadOnly) flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    if (mode == Mode::Memory) flags |= SQLITE_OPEN_MEMORY;
    int rc =
        sqlite3_open_v2(mode == Mode::Memory ? ":memory:" : name.c_str(), &d.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = lastError(d.db);
        closeDb(d);
        return rc;
    }
    sqlite3_extended_result_codes(d.db, 0);
    harden(d.db);
    sqlite3_busy_timeout(d.db, kOpenBusyMs);
    rc = settle(d, mode, why);
    if (rc != SQLITE_OK && !(busy(rc) && mode == Mode::ReadWrite)) closeDb(d);
    if (rc == SQLITE_OK || busy(rc)) d.path = mode == Mode::ReadWrite ? name : "";
    return rc;
}

// Retries while another connection holds the file, within the total bound of an open.
int openRetrying(const std::string& path, Db& d, std::string& why) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(kOpenTotalSeconds));
    std::minstd_rand jitter(static_cast<unsigned>(getpid()));
    for (;;) {
        int rc = d.db ? settle(d, Mode::ReadWrite, why) : tryOpen(path, Mode::ReadWrite, d, why);
        if (rc != SQLITE_OK && !busy(rc)) closeDb(d);
        if (!busy(rc) || Clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + jitter() % 40));
    }
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

constexpr const char* kSides[] = {"-wal", "-shm", "-journal"};

bool present(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Something where one of the database's files goes that SQLite cannot use as that file: a
// dangling link (which SQLite would follow to make a file elsewhere), a directory, a pipe.
bool foreignFiles(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const std::string side : {"", "-wal", "-shm", "-journal"}) {
        const std::string p = path + side;
        fs::file_status link = fs::symlink_status(p, ec);
        if (!fs::exists(link)) continue;
        fs::file_status target = fs::status(p, ec);
        if (fs::is_symlink(link) && !fs::exists(target)) {
            why = p + " is a link to nothing";
            return true;
        }
        if (!fs::is_regular_file(target)) {
            why = p + " is not a file";
            return true;
        }
    }
    return false;
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> fileId(const std::string& p) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// Moves a broken database (and its WAL and shared-memory files, which must not be replayed
// into the fresh one) to "<name>.corrupt-<timestamp>", in one log line. Leaves it when the file
// is no longer the one found broken: another copy of the game has moved it and made a fresh one.
bool moveAside(const std::string& path, const std::string& why, std::optional<FileId> seen) {
    namespace fs = std::filesystem;
    if (seen && fileId(path) != seen) return true;
    std::string aside = path + ".corrupt-" + timestamp();
    for (int n = 2; present(aside) || present(aside + "-wal"); ++n)
        aside = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    std::error_code ec;
    if (present(path)) fs::rename(path, aside, ec);
    if (ec) {
        log::error("store: " + path + " cannot be used (" + why +
                   ") nor moved aside: " + ec.message());
        return false;
    }
    for (const char* side : kSides) {
        std::error_code sideEc;
        if (present(path + side)) fs::rename(path + side, aside + side, sideEc);
    }
    log::warn("store: " + path + " cannot be used (" + why + "); moved aside to " + aside +
              " and started a fresh one");
    return true;
}

// A file URI for a read-only open: everything but unreserved characters escaped.
std::string fileUri(const std::string& path, const char* params) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out + "?" + params;
}

bool openMemory() {
    closeDb(ctx().conn);
    std::string why;
    if (tryOpen("", Mode::Memory, ctx().conn, why) != SQLITE_OK) {
        if (!ctx().failedMemory) log::error("store: cannot create an in-memory database: " + why);
        ctx().failedMemory = true;
        return false;
    }
    return true;
}

// Copies a database that can only be read into memory; false when it cannot be read either.
bool readCopy(const std::string& path, std::string& why) {
    Db ro;
    // mode=ro needs a shared-memory file it can open; immutable reads a folder where none can
    // be made (a cleanly closed game leaves no WAL behind to miss).
    int rc = tryOpen(fileUri(path, "mode=ro"), Mode::ReadOnly, ro, why);
    if (rc != SQLITE_OK && rc != kWrongShape && rc != SQLITE_CORRUPT && rc != SQLITE_NOTADB)
        rc = tryOpen(fileUri(path, "mode=ro&immutable=1"), Mode::ReadOnly, ro, why);
    if (rc != SQLITE_OK) return false;
    if (!openMemory()) {
        closeDb(ro);
        return false;
    }
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(ro.db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c)
            sqlite3_bind_value(ctx().conn.put, c + 1, sqlite3_column_value(all, c));
        if (sqlite3_step(ctx().conn.put) != SQLITE_DONE) rc = SQLITE_ERROR;
        sqlite3_reset(ctx().conn.put);
        if (rc == SQLITE_ERROR) break;
        rc = SQLITE_OK;
    }
    sqlite3_clear_bindings(ctx().conn.put);
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        why = lastError(ro.db);
        closeDb(ro);
        openMemory();
        return false;
    }
    closeDb(ro);
    return true;
}

// The connection every operation uses; an in-memory one when nothing was opened.
Db* db() {
    if (ctx().conn.db) return &ctx().conn;
    if (ctx().failedMemory) return nullptr;
    log::warn("store: used before open(); keys are kept in memory only");
    return openMemory() ? &ctx().conn : nullptr;
}

void bindKey(sqlite3_stmt* st, const std::string& k) {
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
}

// Steps a write statement to its end and resets it.
int step(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) ctx().stepError = sqlite3_errmsg(sqlite3_db_handle(st));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int apply(Db& d, const Op& op) {
    switch (op.type) {
        case Op::Put: {
            sqlite3_stmt* st = op.raise ? d.raise : d.put;
            bindKey(st, op.key);
            sqlite3_bind_int(st, 2, op.kind);
            if (op.kind == kInt) sqlite3_bind_int(st, 3, op.i);
            if (op.kind == kFloat) sqlite3_bind_double(st, 3, op.f);
            if (op.kind == kString)
                sqlite3_bind_text(st, 3, op.s.data(), static_cast<int>(op.s.size()),
                                  SQLITE_TRANSIENT);
            return step(st);
        }
        case Op::Del:
            bindKey(d.del, op.key);
            return step(d.del);
        case Op::DelAll:
            return step(d.delAll);
    }
    return SQLITE_MISUSE;
}

// Writes ops in order, in one transaction when there are several.
int applyAll(Db& d, const std::vector<Op>& ops) {
    if (ops.size() == 1) return apply(d, ops[0]);
    int rc = execConst(d.db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    for (const Op& op : ops)
        if ((rc = apply(d, op)) != SQLITE_OK) break;
    if (rc == SQLITE_OK) rc = execConst(d.db, "COMMIT");
    if (rc != SQLITE_OK) execConst(d.db, "ROLLBACK");
    return rc;
}

std::string describe(const std::vector<Op>& ops) {
    const Op& op = ops.front();
    if (op.type == Op::DelAll) return "deleting all keys";
    return (op.type == Op::Put ? "writing '" : "deleting '") + op.key + "'";
}

void enqueue(const std::vector<Op>& ops) {
    for (const Op& op : ops) {
        ctx().queue.ops.push_back(op);
        if (op.type == Op::DelAll) {
            ctx().queue.latest.clear();
            ctx().queue.clearedAll = true;
        } else {
            ctx().queue.latest[op.key] = op;
        }
    }
}

// A write failed for a reason no wait cures: the session says it is not saving (once in the
// log), keeps the change for its reads, and tries again only as the queue is tried.
void writeFailed(const std::string& what, int rc) {
    const std::string reason = sqlite3_errstr(rc);
    ctx().lastFailure = reason;
    if (ctx().writeError == reason) return;
    ctx().writeError = reason;
    log::error("store: " + what + " failed: " + reason + "; this session's changes are not saved");
}

// Below, with the open.
bool takeOpeningTurn(double seconds);
void endOpeningTurn();
int openFile(const std::string& path, std::string& why);
bool rejected(int rc);

// A session that started under another program's lock settles its file once the lock is
// gone: checks it, sets it aside when it is not the game's (a fresh one takes the queue), or
// plays on a copy in memory when it can only be read. SQLITE_OK when the queue may be written.
int settleDeferred() {
    std::string why;
    int rc = settle(ctx().conn, Mode::ReadWrite, why);
    if (busy(rc)) return rc;
    const std::string path = ctx().conn.path;
    if (rc != SQLITE_OK) {
        closeDb(ctx().conn);
        if (rc == kReadOnly && readCopy(path, why)) {
            ctx().whyNotSaving =
                "The saved game can only be read: this session's progress is not saved.";
            log::warn("store: " + path +
                      " can only be read; this session's changes will not be saved");
        } else if (rejected(rc)) {
            const bool turn = takeOpeningTurn(kOpenTurnSeconds);
            rc = openFile(path, why);
            if (turn) endOpeningTurn();
            if (busy(rc) && ctx().conn.db) return rc;
            if (rc != SQLITE_OK) {
                log::error("store: cannot open " + path + " (" + why + "); keys are kept in " +
                           "memory only");
                ctx().whyNotSaving = "The saved game cannot be opened: nothing is saved.";
                openMemory();
            }
        } else {
            log::error("store: cannot open " + path + " (" + why +
                       "); keys are kept in memory only");
            ctx().whyNotSaving = "The saved game cannot be opened: nothing is saved.";
            openMemory();
        }
    }
    if (!ctx().conn.db) return SQLITE_MISUSE;
    ctx().deferred = false;
    sqlite3_busy_timeout(ctx().conn.db, kWriteBusyMs);
    log::info("store: " + path + " is free; reading and saving it from now on");
    return SQLITE_OK;
}

// Tries once to write the queue (settling a deferred file first): SQLITE_OK when nothing is
// left, else the failure.
int applyQueue() {
    if (!ctx().conn.db) return SQLITE_MISUSE;
    if (ctx().deferred) {
        int rc = settleDeferred();
        if (rc != SQLITE_OK) {
            ctx().lastFailure = sqlite3_errstr(rc);
            return rc;
        }
    }
    if (ctx().queue.ops.empty()) return SQLITE_OK;
    int rc = applyAll(ctx().conn, ctx().queue.ops);
    if (rc != SQLITE_OK) {
        if (busy(rc))
            ctx().lastFailure = "locked by another program";
        else
            writeFailed("writing " + std::to_string(ctx().queue.ops.size()) + " changes", rc);
        return rc;
    }
    if (!ctx().conn.path.empty())
        log::info("store: wrote " + std::to_string(ctx().queue.ops.size()) +
                  " changes that had waited for the database");
    ctx().queue.clear();
    ctx().writeError.clear();
    return SQLITE_OK;
}

void submit(std::vector<Op> ops) {
    Db* d = db();
    if (!d) return;
    if (ctx().queue.ops.empty() && !ctx().deferred) {
        int rc = applyAll(*d, ops);
        if (rc == SQLITE_OK) {
            ctx().writeError.clear();
            return;
        }
        if (busy(rc))
            log::warn("store: " + d->path +
                      " is locked by another program; changes are kept and written once it is "
                      "free");
        else
            writeFailed(describe(ops), rc);
        enqueue(ops);
        return;
    }
    // Behind the queue, so the order of writes holds; the lock was there a moment ago, so this
    // try does not wait (a frame pays the short wait once, not once per write).
    enqueue(ops);
    SettingsStore::flush();
}

// What the queue says a key reads as: nullopt when it says nothing, else the op (a Del
// for absent).
std::optional<Op> queued(const std::string& k) {
    if (ctx().queue.ops.empty()) return std::nullopt;
    if (auto it = ctx().queue.latest.find(k); it != ctx().queue.latest.end()) return it->second;
    if (ctx().queue.clearedAll) return Op{Op::Del, k};
    return std::nullopt;
}

// The value column holds what its kind says: an integer for an int, a number for a float,
// text (or bytes) for a string. Anything else (a NULL, which is also what SQLite makes of a
// NaN, or text where a best goes) reads as absent.
bool holdsKind(sqlite3_stmt* st, int kind) {
    const int type = sqlite3_column_type(st, 1);
    switch (kind) {
        case kInt:
            return type == SQLITE_INTEGER;
        case kFloat:
            return type == SQLITE_FLOAT || type == SQLITE_INTEGER;
        case kString:
            return type == SQLITE_TEXT || type == SQLITE_BLOB;
    }
    return false;
}

// Reads a key: calls fn(statement) positioned on its row when it holds `kind`.
template <class T, class Fn, class FromOp>
T read(const std::string& k, int kind, T def, Fn fn, FromOp fromOp) {
    if (auto op = queued(k)) return op->type == Op::Put && op->kind == kind ? fromOp(*op) : def;
    Db* d = db();
    if (!d || !d->get) return def;  // a file still held by another program: defaults
    bindKey(d->get, k);
    T out = def;
    int rc = sqlite3_step(d->get);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(d->get, 0) == kind && holdsKind(d->get, kind)) out = fn(d->get);
    } else if (rc != SQLITE_DONE) {
        log::error("store: reading '" + k + "' failed: " + lastError(d->db));
    }
    sqlite3_reset(d->get);
    sqlite3_clear_bindings(d->get);
    return out;
}

Op put(const std::string& k, int kind) {
    Op op;
    op.key = k;
    op.kind = kind;
    return op;
}

// The lock file beside the database. A link there (left by anyone) is not followed: the lock
// file holds nothing, so a fresh one takes its place.
int openLockFile(const std::string& path) {
    const std::string lockPath = path + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == ELOOP) {
        log::warn("store: " + lockPath + " is a link; replaced by a lock file of its own");
        if (::unlink(lockPath.c_str()) == 0)
            fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    }
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

// Another running copy of the game holds the lock beside the database. Every copy keeps a
// shared lock for its session; one that can briefly make it exclusive is alone.
bool takeInstanceLock(const std::string& path) {
    ctx().lockFd = openLockFile(path);
    if (ctx().lockFd < 0) return false;
    bool alone = flock(ctx().lockFd, LOCK_EX | LOCK_NB) == 0;
    flock(ctx().lockFd, LOCK_SH);
    return !alone;
}

// The turn to open: copies of the game started together check, set aside and make the
// database one at a time, so exactly one of them sets a rejected file aside, whole. A byte
// lock on the lock file, apart from the session's lock (which is whole-file flock), and tied to
// this open of the file, so it holds across threads and goes with the process.
bool takeOpeningTurn(double seconds) {
    if (ctx().lockFd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    while (fcntl(ctx().lockFd, F_OFD_SETLK, &fl) != 0) {
        // A lock file opened only for reading cannot take it (nor can this copy write).
        if ((errno != EAGAIN && errno != EACCES) || Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void endOpeningTurn() {
    if (ctx().lockFd < 0) return;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    fcntl(ctx().lockFd, F_OFD_SETLK, &fl);
}

void releaseInstanceLock() {
    if (ctx().lockFd >= 0) ::close(ctx().lockFd);
    ctx().lockFd = -1;
    ctx().shared = false;
}

bool rejected(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == kWrongShape;
}

// The open, under the turn: the file is looked at, set aside when it is not the game's, and
// made ready. SQLITE_OK, busy (the session runs deferred), kReadOnly, or another failure.
int openFile(const std::string& path, std::string& why) {
    std::optional<FileId> seen = fileId(path);
    if (foreignFiles(path, why)) {
        moveAside(path, why, seen);
        seen = fileId(path);
    }
    int rc = openRetrying(path, ctx().conn, why);
    if (rejected(rc)) {
        if (rc != kWrongShape) why = "damaged: " + why;
        if (moveAside(path, why, seen)) rc = openRetrying(path, ctx().conn, why);
    }
    return rc;
}

}  // namespace

bool SettingsStore::open(const std::string& path) {
    close();
    ctx().failedMemory = false;
    ctx().whyNotSaving.clear();
    ctx().shared = takeInstanceLock(path);
    if (ctx().shared)
        log::warn("store: another copy of the game is running on " + path +
                  "; both save to it, and the later choice of a setting wins");

    std::string why;
    const bool turn = takeOpeningTurn(kOpenTurnSeconds);
    int rc = openFile(path, why);
    if (turn) endOpeningTurn();
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(ctx().conn.db, kWriteBusyMs);
        return true;
    }
    if (busy(rc) && ctx().conn.db) {
        ctx().deferred = true;
        sqlite3_busy_timeout(ctx().conn.db, kWriteBusyMs);
        log::warn("store: " + path +
                  " is locked by another program; starting on defaults, and this session's "
                  "changes are kept and written once it is free");
        return true;
    }
    closeDb(ctx().conn);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && readCopy(path, why)) {
        ctx().whyNotSaving =
            "The saved game can only be read: this session's progress is not saved.";
        log::warn("store: " + path +
                  " can only be read; playing on its values, and this session's changes will "
                  "not be saved");
        return false;
    }
    ctx().whyNotSaving = "The saved game cannot be opened: nothing is saved.";
    log::error("store: cannot open " + path + " (" + why + "); keys are kept in memory only");
    openMemory();
    return false;
}

void SettingsStore::openInMemory() {
    close();
    ctx().failedMemory = false;
    ctx().whyNotSaving.clear();
    openMemory();
}

void SettingsStore::close() {
    // Only a lock is waited for: a file that refuses writes for any other reason is not going
    // to take them in the next ten seconds either.
    const bool wait = !ctx().waitedOut && ctx().writeError.empty();
    if (!ctx().queue.ops.empty() && !flushWaiting(wait ? kCloseWaitSeconds : 0)) {
        log::error("store: " + std::to_string(ctx().queue.ops.size()) +
                   " changes could not be written to " + ctx().conn.path + " (" +
                   ctx().lastFailure + ") and are lost");
    }
    ctx().queue.clear();
    ctx().waitedOut = false;
    ctx().deferred = false;
    ctx().writeError.clear();
    ctx().lastFailure.clear();
    closeDb(ctx().conn);
    releaseInstanceLock();
}

std::string SettingsStore::path() {
    return ctx().conn.path;
}

SettingsStore::Status SettingsStore::status() {
    Status s;
    s.saving = !ctx().conn.path.empty() && ctx().writeError.empty();
    s.why = s.saving ? ""
            : ctx().conn.path.empty()
                ? ctx().whyNotSaving
                : "The saved game cannot be written: this session's progress is "
                  "not saved.";
    s.locked = ctx().deferred;
    s.pending = static_cast<int>(ctx().queue.ops.size());
    s.shared = ctx().shared;
    return s;
}

void SettingsStore::flush() {
    if ((ctx().queue.ops.empty() && !ctx().deferred) || !ctx().conn.db) return;
    // Every frame while the lock lasts: a try that never waits.
    sqlite3_busy_timeout(ctx().conn.db, 0);
    applyQueue();
    if (ctx().conn.db) sqlite3_busy_timeout(ctx().conn.db, kWriteBusyMs);
}

bool SettingsStore::flushWaiting(double maxSeconds) {
    if (ctx().queue.ops.empty()) {
        flush();  // nothing to write; a deferred file is settled if it is free by now
        return true;
    }
    if (!ctx().conn.db) return false;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(maxSeconds));
    int rc = applyQueue();
    if (rc == SQLITE_OK) return true;
    if (busy(rc) && maxSeconds > 0) {
        log::warn("store: waiting for " + ctx().conn.path + " to be free to write " +
                  std::to_string(ctx().queue.ops.size()) + " changes");
        while (busy(rc) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (ctx().conn.db) sqlite3_busy_timeout(ctx().conn.db, 100);
            rc = applyQueue();
        }
        if (ctx().conn.db) sqlite3_busy_timeout(ctx().conn.db, kWriteBusyMs);
    }
    ctx().waitedOut = busy(rc);
    return rc == SQLITE_OK;
}

bool SettingsStore::hasKey(const std::string& k) {
    if (auto op = queued(k)) return op->type == Op::Put;
    Db* d = db();
    if (!d || !d->get) return false;
    bindKey(d->get, k);
    bool found = sqlite3_step(d->get) == SQLITE_ROW;
    sqlite3_reset(d->get);
    sqlite3_clear_bindings(d->get);
    return found;
}

int SettingsStore::getInt(const std::string& k, int def) {
    return read<int>(
        k, kInt, def,
        [](sqlite3_stmt* st) {
            // A number from an outside edit beyond 32 bits saturates rather than wrapping.
            return static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(st, 1),
                                                              std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
        },
        [](const Op& op) { return op.i; });
}

float SettingsStore::getFloat(const std::string& k, float def) {
    return read<float>(
        k, kFloat, def,
        [](sqlite3_stmt* st) { return static_cast<float>(sqlite3_column_double(st, 1)); },
        [](const Op& op) { return static_cast<float>(op.f); });
}

std::string SettingsStore::getString(const std::string& k, const std::string& def) {
    return read<std::string>(
        k, kString, def,
        [](sqlite3_stmt* st) {
            const char* t = static_cast<const char*>(sqlite3_column_blob(st, 1));
            return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
        },
        [](const Op& op) { return op.s; });
}

void SettingsStore::setInt(const std::string& k, int v) {
    Op op = put(k, kInt);
    op.i = v;
    submit({op});
}

void SettingsStore::setFloat(const std::string& k, float v) {
    Op op = put(k, kFloat);
    op.f = v;
    submit({op});
}

void SettingsStore::raiseFloat(const std::string& k, float v) {
    if (std::isnan(v)) return;  // no result at all: stored, it would read as absent anyway
    Op op = put(k, kFloat);
    op.f = v;
    op.raise = true;
    submit({op});
}

void SettingsStore::setString(const std::string& k, const std::string& v) {
    Op op = put(k, kString);
    op.s = v;
    submit({op});
}

void SettingsStore::deleteKey(const std::string& k) {
    submit({Op{Op::Del, k}});
}

void SettingsStore::deleteAll() {
    submit({Op{Op::DelAll}});
}

void SettingsStore::save() {
    Db* d = db();
    if (!d || d->path.empty() || ctx().deferred) return;
    applyQueue();
    if (execConst(d->db, "PRAGMA wal_checkpoint(FULL)") != SQLITE_OK) {
        // The writes are in the WAL already; another copy of the game reading it only delays
        // the sync to its next checkpoint.
        if (busy(sqlite3_errcode(d->db)))
            log::warn("store: save deferred: " + lastError(d->db));
        else
            log::error("store: save failed: " + lastError(d->db));
    }
}

void SettingsStore::setExclusive(const std::string& key, const std::string& marker,
                                 std::initializer_list<const char*> group) {
    setExclusive(key, marker, std::span<const char* const>(group.begin(), group.size()));
}

void SettingsStore::setExclusive(const std::string& key, const std::string& marker,
                                 std::span<const char* const> group) {
    std::vector<Op> ops;
    Op set = put(key, kString);
    set.s = marker;
    ops.push_back(set);
    for (const char* member : group)
        if (member && key != member) ops.push_back(Op{Op::Del, member});
    submit(std::move(ops));
}

}  // namespace ls
