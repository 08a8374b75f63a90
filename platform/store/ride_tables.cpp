// The ride tables: rides (one row per recorded ride, the recording as a blob) and ride_schema
// (the tables' version). They sit in the key table's database, so a ride is kept exactly as
// durably as a key, and share its connection, its hardening and its shape check: the check
// accepts these tables only in the exact form written here.
//
// Migrations: each step takes the tables from version n to n + 1 inside one transaction.
// A database from a newer game keeps its rides untouched; this game then records none.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rides.h"
#include "platform/store/internal.h"

namespace ls {
namespace {

// Keeps rides in SQLite on a connection that the key store opens and closes. The store passes it
// to openRideTables(), which brings the tables up to date and, if that worked, leaves it in the
// engine's RideTablesContext; the calls in RideStore work through that pointer and find it null
// when rides cannot be kept. Changes run inside writeTransaction(), reads through a Stmt made for
// the one query. put() also recomputes which ride is its mode's best, a mark that best() looks up
// and keep() spares.
constexpr const char* kRidesTable =
    "CREATE TABLE rides(id INTEGER PRIMARY KEY, date INTEGER NOT NULL, mode TEXT NOT NULL, "
    "bike TEXT NOT NULL, distance_km REAL NOT NULL, score INTEGER NOT NULL, rank REAL NOT NULL, "
    "best INTEGER NOT NULL, bytes INTEGER NOT NULL, data BLOB NOT NULL)";
// Both texts must equal the ones in kMigrations character for character, less the semicolon, since
// SQLite keeps a CREATE statement as it was written. With one extra space isRideTable() fails, and
// the next open would move the player's whole file aside as foreign.
constexpr const char* kSchemaTable = "CREATE TABLE ride_schema(version INTEGER NOT NULL)";
constexpr int kVersion = 1;

// Version n -> n + 1; entry 0 makes the tables from nothing.
constexpr const char* kMigrations[] = {
    "CREATE TABLE rides(id INTEGER PRIMARY KEY, date INTEGER NOT NULL, mode TEXT NOT NULL, "
    "bike TEXT NOT NULL, distance_km REAL NOT NULL, score INTEGER NOT NULL, rank REAL NOT NULL, "
    "best INTEGER NOT NULL, bytes INTEGER NOT NULL, data BLOB NOT NULL);"
    "CREATE TABLE ride_schema(version INTEGER NOT NULL);"
    "INSERT INTO ride_schema(version) VALUES(1);",
};
// openRideTables() indexes kMigrations by a version below kVersion, so equal sizes keep it in
// bounds. Each step must also write its new number to ride_schema, or the next open would run it
// again.
static_assert(std::size(kMigrations) == kVersion);

struct RideTablesContext : Engine::Context {
    sqlite3* db = nullptr;  // the connection the ride tables are usable on
};
RideTablesContext& tables() {
    return Engine::current().context<RideTablesContext>();
}

// row() reads these by position, so both change together. The data column is left out, so listing
// rides loads no recordings.
constexpr const char* kColumns = "id, date, mode, bike, distance_km, score, rank, best, bytes";

// One statement, prepared per use: rides are written a few times a ride, not per frame.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            log::error(std::string("rides: ") + sqlite3_errmsg(db));
            st = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    explicit operator bool() const { return st != nullptr; }
};

std::string text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

RideStore::Info row(sqlite3_stmt* st) {
    RideStore::Info i;
    i.id = sqlite3_column_int64(st, 0);
    i.date = sqlite3_column_int64(st, 1);
    i.mode = text(st, 2);
    i.bike = text(st, 3);
    i.distanceKm = sqlite3_column_double(st, 4);
    i.score = sqlite3_column_int64(st, 5);
    i.rank = sqlite3_column_double(st, 6);
    i.best = sqlite3_column_int(st, 7) != 0;
    i.bytes = sqlite3_column_int64(st, 8);
    return i;
}

std::vector<RideStore::Info> rows(const std::string& where, std::int64_t param = 0,
                                  const std::string& textParam = "") {
    std::vector<RideStore::Info> out;
    // The where text becomes part of the SQL, so it has to be constant; a value reaches the query
    // only as ?1.
    Stmt q(tables().db, std::string("SELECT ") + kColumns + " FROM rides " + where);
    if (!q) return out;
    if (sqlite3_bind_parameter_count(q.st) >= 1) {
        if (textParam.empty())
            sqlite3_bind_int64(q.st, 1, param);
        else
            sqlite3_bind_text(q.st, 1, textParam.c_str(), -1, SQLITE_TRANSIENT);
    }
    while (sqlite3_step(q.st) == SQLITE_ROW) out.push_back(row(q.st));
    return out;
}

int exec(const char* sql) {
    return sqlite3_exec(tables().db, sql, nullptr, nullptr, nullptr);
}

// Runs a write in a transaction that waits a little longer than a key's write: it comes once
// at the end of a ride, where a short stall goes unnoticed.
template <class Fn>
bool writeTransaction(Fn fn) {
    if (!tables().db) return false;
    sqlite3_busy_timeout(tables().db, 250);
    // IMMEDIATE takes the write lock at the start, so the wait for another writer happens here and
    // not halfway through fn.
    bool ok = exec("BEGIN IMMEDIATE") == SQLITE_OK;
    if (ok) ok = fn();
    if (ok) ok = exec("COMMIT") == SQLITE_OK;
    if (!ok) {
        // The message is read before ROLLBACK, which would replace it. After a failed COMMIT the
        // transaction can still be open, and the key store's next BEGIN on this connection would
        // then fail.
        log::error(std::string("rides: a ride could not be written: ") +
                   sqlite3_errmsg(tables().db));
        exec("ROLLBACK");
    }
    // The timeout belongs to the connection, which the keys use too, so it goes back to the 10 ms
    // of kWriteBusyMs.
    sqlite3_busy_timeout(tables().db, 10);
    return ok;
}

int schemaVersion(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int version = 0;
    // A missing table has to be told apart from an unreadable one, as the query further down fails
    // for both. Missing gives 0, so the tables get made; unreadable gives -1, so rides stay off.
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = "
                           "'ride_schema'",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0) {
        sqlite3_finalize(st);
        return 0;
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(version) FROM ride_schema", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    else
        version = -1;
    sqlite3_finalize(st);
    return version;
}

}  // namespace

namespace store_detail {

bool isRideTable(const std::string& name, const std::string& sql) {
    return (name == "rides" && sql == kRidesTable) ||
           (name == "ride_schema" && sql == kSchemaTable);
}

void openRideTables(sqlite3* db) {
    tables().db = nullptr;
    int version = schemaVersion(db);
    if (version < 0 || version > kVersion) {
        log::warn("rides: the ride tables are of another version (" + std::to_string(version) +
                  "); rides are not recorded in this database");
        return;
    }
    // Set before the loop because writeTransaction() and exec() use this pointer. A new database
    // starts at 0, runs kMigrations[0] and stops at 1; one already at 1 runs nothing.
    tables().db = db;
    for (; version < kVersion; ++version) {
        if (!writeTransaction([&] { return exec(kMigrations[version]) == SQLITE_OK; })) {
            tables().db = nullptr;
            return;
        }
    }
}

void closeRideTables(sqlite3* db) {
    // Only the connection in use is forgotten: readCopy() closes its read-only connection after
    // the in-memory one has been set here, and that one must stay.
    if (db && db == tables().db) tables().db = nullptr;
}

sqlite3* rideConnection() {
    return tables().db;
}

}  // namespace store_detail

namespace RideStore {

bool available() {
    return tables().db != nullptr;
}

std::int64_t put(std::int64_t id, Info info, const std::string& recording) {
    if (!tables().db) return 0;
    // The caller's date is ignored, so rewriting a ride makes it the newest for list() and keep().
    info.date = std::int64_t(std::time(nullptr));
    std::int64_t written = 0;
    writeTransaction([&] {
        Stmt w(tables().db,
               id > 0 ? "UPDATE rides SET date = ?1, mode = ?2, bike = ?3, distance_km = ?4, "
                        "score = ?5, rank = ?6, bytes = ?7, data = ?8 WHERE id = ?9"
                      : "INSERT INTO rides(date, mode, bike, distance_km, score, rank, best, "
                        "bytes, data) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8)");
        if (!w) return false;
        sqlite3_bind_int64(w.st, 1, info.date);
        sqlite3_bind_text(w.st, 2, info.mode.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(w.st, 3, info.bike.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(w.st, 4, info.distanceKm);
        sqlite3_bind_int64(w.st, 5, info.score);
        sqlite3_bind_double(w.st, 6, info.rank);
        sqlite3_bind_int64(w.st, 7, std::int64_t(recording.size()));
        sqlite3_bind_blob(w.st, 8, recording.data(), int(recording.size()), SQLITE_TRANSIENT);
        if (id > 0) sqlite3_bind_int64(w.st, 9, id);
        if (sqlite3_step(w.st) != SQLITE_DONE) return false;
        if (id > 0 && sqlite3_changes(tables().db) == 0)
            return false;  // the ride was dropped meanwhile
        written = id > 0 ? id : sqlite3_last_insert_rowid(tables().db);
        // The mode's best: its highest rank, the earlier ride on a tie.
        Stmt b(tables().db,
               "UPDATE rides SET best = (id = (SELECT id FROM rides WHERE mode = ?1 "
               "ORDER BY rank DESC, id ASC LIMIT 1)) WHERE mode = ?1");
        if (!b) return false;
        // The whole mode is marked anew: with ranks 5, 9, 9 on ids 1, 2, 3 the mark goes to id 2,
        // and a rewrite that lowers a rank can pass it to another ride.
        sqlite3_bind_text(b.st, 1, info.mode.c_str(), -1, SQLITE_TRANSIENT);
        return sqlite3_step(b.st) == SQLITE_DONE;
    });
    return written;
}

std::vector<Info> list() {
    return rows("ORDER BY date DESC, id DESC");
}

std::optional<Info> info(std::int64_t id) {
    auto r = rows("WHERE id = ?1", id);
    if (r.empty()) return std::nullopt;
    return r.front();
}

std::optional<std::string> recording(std::int64_t id) {
    Stmt q(tables().db, "SELECT data FROM rides WHERE id = ?1");
    if (!q) return std::nullopt;
    sqlite3_bind_int64(q.st, 1, id);
    if (sqlite3_step(q.st) != SQLITE_ROW) return std::nullopt;
    // An empty blob comes back as a null pointer; it yields an empty string, while nullopt means
    // no row was read.
    const void* p = sqlite3_column_blob(q.st, 0);
    return std::string(static_cast<const char*>(p ? p : ""),
                       std::size_t(sqlite3_column_bytes(q.st, 0)));
}

std::optional<Info> best(const std::string& mode) {
    auto r = rows("WHERE best = 1 AND mode = ?1", 0, mode);
    if (r.empty()) return std::nullopt;
    return r.front();
}

void keep(int count, std::int64_t maxBytes) {
    if (!tables().db) return;
    // Listing and deleting share one write transaction, so another copy of the game cannot change
    // the rides in between, and a failed delete undoes the earlier ones.
    writeTransaction([&] {
        // Oldest first: everything past the newest `count`, then while over the size.
        std::vector<Info> all = rows("ORDER BY date DESC, id DESC");
        std::int64_t total = 0;
        for (const Info& i : all) total += i.bytes;
        std::vector<std::int64_t> drop;
        int kept = 0;
        // Best rides are not counted here, yet their bytes are in total. Example, newest first,
        // with count 2 and maxBytes 75: A 40, B 30 (best), C 20, D 10. D is the third counted and
        // goes, leaving 90; the size pass then drops C, leaving 70, and stops.
        for (const Info& i : all)
            if (!i.best && ++kept > count) {
                drop.push_back(i.id);
                total -= i.bytes;
            }
        for (auto it = all.rbegin(); it != all.rend() && total > maxBytes; ++it) {
            if (it->best || std::find(drop.begin(), drop.end(), it->id) != drop.end()) continue;
            drop.push_back(it->id);
            total -= it->bytes;
        }
        for (std::int64_t id : drop) {
            Stmt d(tables().db, "DELETE FROM rides WHERE id = ?1");
            if (!d) return false;
            sqlite3_bind_int64(d.st, 1, id);
            if (sqlite3_step(d.st) != SQLITE_DONE) return false;
        }
        return true;
    });
}

std::vector<KeyRow> keyRows() {
    std::vector<KeyRow> out;
    // This reads the key store's own table directly, so writes still waiting in its queue do not
    // show.
    Stmt q(tables().db, "SELECT key, kind, value FROM prefs ORDER BY key");
    if (!q) return out;
    while (sqlite3_step(q.st) == SQLITE_ROW) {
        KeyRow r;
        r.key = text(q.st, 0);
        r.kind = sqlite3_column_int(q.st, 1);
        if (r.kind == 1) r.i = sqlite3_column_int64(q.st, 2);
        if (r.kind == 2) r.f = sqlite3_column_double(q.st, 2);
        // Taken as bytes with their length, so a string with a zero byte inside comes back whole,
        // where text() would cut it short.
        if (r.kind == 3) {
            const void* p = sqlite3_column_blob(q.st, 2);
            r.s.assign(static_cast<const char*>(p ? p : ""),
                       std::size_t(sqlite3_column_bytes(q.st, 2)));
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace RideStore
}  // namespace ls
