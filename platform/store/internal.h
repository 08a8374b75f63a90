// Internal to the store: how the key table's connection and the ride tables meet.
#pragma once
#include <string>

struct sqlite3;

namespace ls::store_detail {

// The connection in use (a file or memory); null when the store has none or runs on a
// read-only copy's memory (rides are then not kept).
sqlite3* rideConnection();
// A table of the ride store, in the exact form this game makes it.
bool isRideTable(const std::string& name, const std::string& sql);
// Makes or migrates the ride tables on a freshly opened writable connection. A failure is
// logged and leaves rides unavailable; the keys are unaffected.
void openRideTables(sqlite3* db);
void closeRideTables(sqlite3* db);  // before db closes

}  // namespace ls::store_detail
