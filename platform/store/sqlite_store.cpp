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
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/store.h"

namespace ls {
namespace {

enum Kind { kInt = 1, kFloat = 2, kString = 3 };

struct Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    std::string path;  // "" in memory
};

Db g;
bool gFailedMemory = false;  // even the in-memory fallback could not be made

std::string lastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

void closeDb(Db& d) {
    for (sqlite3_stmt* s : {d.get, d.put, d.del, d.delAll}) sqlite3_finalize(s);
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

// Opens and checks a database; on failure returns the SQLite result code and leaves d closed.
int tryOpen(const std::string& path, bool memory, Db& d, std::string& why) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (memory ? SQLITE_OPEN_MEMORY : 0);
    int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &d.db, flags, nullptr);
    auto fail = [&](int code) {
        why = lastError(d.db);
        closeDb(d);
        return code;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(d.db, 0);
    sqlite3_busy_timeout(d.db, 2000);
    if (!memory) {
        std::string mode;
        // The first statement reads the header: a file of garbage fails here with NOTADB.
        if ((rc = pragmaText(d.db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc);
        if ((rc = execConst(d.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
        std::string check;
        if ((rc = pragmaText(d.db, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
        if (check != "ok") {
            closeDb(d);
            why = "integrity check: " + check;
            return SQLITE_CORRUPT;
        }
    }
    rc = execConst(d.db,
                   "CREATE TABLE IF NOT EXISTS prefs("
                   "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc);
    const struct {
        sqlite3_stmt** st;
        const char* sql;
    } stmts[] = {
        {&d.get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&d.put,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&d.del, "DELETE FROM prefs WHERE key = ?1"},
        {&d.delAll, "DELETE FROM prefs"},
    };
    for (auto& s : stmts)
        if ((rc = sqlite3_prepare_v3(d.db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr)) !=
            SQLITE_OK)
            return fail(rc);
    d.path = memory ? "" : path;
    return SQLITE_OK;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves a broken database (and its WAL and shared-memory files, which must not be replayed
// into the fresh one) to "<name>.corrupt-<timestamp>".
bool moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::string aside = path + ".corrupt-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        log::error("store: cannot move aside broken database " + path + ": " + ec.message());
        return false;
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::error_code sideEc;
        if (fs::exists(path + side, sideEc)) fs::rename(path + side, aside + side, sideEc);
    }
    log::warn("store: database " + path + " was unreadable; moved aside to " + aside +
              " and started a fresh one");
    return true;
}

bool openMemory() {
    closeDb(g);
    std::string why;
    if (tryOpen("", true, g, why) != SQLITE_OK) {
        if (!gFailedMemory) log::error("store: cannot create an in-memory database: " + why);
        gFailedMemory = true;
        return false;
    }
    return true;
}

// The connection every operation uses; an in-memory one when nothing was opened.
Db* db() {
    if (g.db) return &g;
    if (gFailedMemory) return nullptr;
    log::warn("store: used before open(); keys are kept in memory only");
    return openMemory() ? &g : nullptr;
}

// Steps a write statement to its end and resets it; logs a failure.
bool run(sqlite3_stmt* st, const std::string& what) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        log::error("store: " + what + " failed: " + lastError(g.db));
        return false;
    }
    return true;
}

void bindKey(sqlite3_stmt* st, const std::string& k) {
    sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
}

// Reads a key: calls fn(statement) positioned on its row when it holds `kind`.
template <class T, class Fn>
T read(const std::string& k, int kind, T def, Fn fn) {
    Db* d = db();
    if (!d) return def;
    bindKey(d->get, k);
    T out = def;
    int rc = sqlite3_step(d->get);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(d->get, 0) == kind) out = fn(d->get);
    } else if (rc != SQLITE_DONE) {
        log::error("store: reading '" + k + "' failed: " + lastError(d->db));
    }
    sqlite3_reset(d->get);
    sqlite3_clear_bindings(d->get);
    return out;
}

template <class Bind>
bool put(Db& d, const std::string& k, int kind, Bind bindValue) {
    bindKey(d.put, k);
    sqlite3_bind_int(d.put, 2, kind);
    bindValue(d.put);
    return run(d.put, "writing '" + k + "'");
}

bool putString(Db& d, const std::string& k, const std::string& v) {
    return put(d, k, kString, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    });
}

bool del(Db& d, const std::string& k) {
    bindKey(d.del, k);
    return run(d.del, "deleting '" + k + "'");
}

}  // namespace

bool SettingsStore::open(const std::string& path) {
    closeDb(g);
    gFailedMemory = false;
    std::string why;
    int rc = tryOpen(path, false, g, why);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        log::warn("store: " + path + " is damaged (" + why + ")");
        if (moveAside(path)) rc = tryOpen(path, false, g, why);
    }
    if (rc == SQLITE_OK) return true;
    log::error("store: cannot open " + path + " (" + why + "); keys are kept in memory only");
    openMemory();
    return false;
}

void SettingsStore::openInMemory() {
    gFailedMemory = false;
    openMemory();
}

void SettingsStore::close() {
    closeDb(g);
}

std::string SettingsStore::path() {
    return g.path;
}

bool SettingsStore::hasKey(const std::string& k) {
    Db* d = db();
    if (!d) return false;
    bindKey(d->get, k);
    bool found = sqlite3_step(d->get) == SQLITE_ROW;
    sqlite3_reset(d->get);
    sqlite3_clear_bindings(d->get);
    return found;
}

int SettingsStore::getInt(const std::string& k, int def) {
    return read<int>(k, kInt, def, [](sqlite3_stmt* st) { return sqlite3_column_int(st, 1); });
}

float SettingsStore::getFloat(const std::string& k, float def) {
    return read<float>(k, kFloat, def, [](sqlite3_stmt* st) {
        return static_cast<float>(sqlite3_column_double(st, 1));
    });
}

std::string SettingsStore::getString(const std::string& k, const std::string& def) {
    return read<std::string>(k, kString, def, [](sqlite3_stmt* st) {
        const char* t = static_cast<const char*>(sqlite3_column_blob(st, 1));
        return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    });
}

void SettingsStore::setInt(const std::string& k, int v) {
    if (Db* d = db()) put(*d, k, kInt, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, v); });
}

void SettingsStore::setFloat(const std::string& k, float v) {
    if (Db* d = db()) put(*d, k, kFloat, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, v); });
}

void SettingsStore::setString(const std::string& k, const std::string& v) {
    if (Db* d = db()) putString(*d, k, v);
}

void SettingsStore::deleteKey(const std::string& k) {
    if (Db* d = db()) del(*d, k);
}

void SettingsStore::deleteAll() {
    if (Db* d = db()) run(d->delAll, "deleting all keys");
}

void SettingsStore::save() {
    Db* d = db();
    if (!d || d->path.empty()) return;
    if (execConst(d->db, "PRAGMA wal_checkpoint(FULL)") != SQLITE_OK)
        log::error("store: save failed: " + lastError(d->db));
}

void SettingsStore::setExclusive(const std::string& key, const std::string& marker,
                                 std::initializer_list<const char*> group) {
    setExclusive(key, marker, std::span<const char* const>(group.begin(), group.size()));
}

void SettingsStore::setExclusive(const std::string& key, const std::string& marker,
                                 std::span<const char* const> group) {
    Db* d = db();
    if (!d) return;
    if (execConst(d->db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        log::error("store: cannot start writing the group of '" + key + "': " + lastError(d->db));
        return;
    }
    bool ok = putString(*d, key, marker);
    for (const char* member : group)
        if (ok && member && key != member) ok = del(*d, member);
    if (!ok || execConst(d->db, "COMMIT") != SQLITE_OK) {
        if (ok)
            log::error("store: committing the group of '" + key + "' failed: " + lastError(d->db));
        execConst(d->db, "ROLLBACK");
    }
}

}  // namespace ls
