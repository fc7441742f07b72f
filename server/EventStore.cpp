/*
 * Keeps analytics events in one SQLite table and counts them by service and name. Store writes a
 * batch inside a single transaction, so either the whole batch is committed or an exception leaves
 * none of it. The table's primary key, not a lookup, recognises events that are already there.
 * Both methods share one connection and hold the mutex for their whole run.
 */
#include "server/EventStore.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/SqliteDatabase.h"

namespace quorvanta::server {
namespace {

using sqlite::Error;
using sqlite::Exec;

// The key pairs install with id, so two installations may use the same event id without clashing.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    "  install TEXT NOT NULL,"
    "  id TEXT NOT NULL,"
    "  service TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  params TEXT NOT NULL,"
    "  made INTEGER NOT NULL,"
    "  received TEXT NOT NULL,"
    "  PRIMARY KEY (install, id))";

// Finalizes the statement on every way out, exceptions included; finalizing a null statement does
// nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the call.
void Bind(sqlite3* db, sqlite3_stmt* s, int index, const std::string& text) {
    if (sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        throw Error(db, "binding an event");
}

}  // namespace

EventStore::EventStore(const std::filesystem::path& file) : db_(sqlite::OpenDurable(file, kSchema)) {}

EventStore::~EventStore() {
    sqlite3_close(db_);
}

EventStore::Stored EventStore::Store(const std::string& install, const std::vector<Event>& events) {
    std::lock_guard lock(mutex_);
    Stored result;
    // IMMEDIATE takes the write lock at the start, so another writer is met here and not halfway
    // through the batch.
    Exec(db_, "BEGIN IMMEDIATE");
    try {
        Statement insert;
        if (sqlite3_prepare_v2(
                db_,
                "INSERT OR IGNORE INTO analytics_events (install, id, service, name, params, made,"
                " received) VALUES (?1, ?2, ?3, ?4, ?5, ?6, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))",
                -1, &insert.stmt, nullptr) != SQLITE_OK)
            throw Error(db_, "preparing an event");
        for (const Event& e : events) {
            // A statement that has been stepped refuses new bindings until it is reset. The reset
            // keeps the old bindings, and all six are replaced below.
            sqlite3_reset(insert.stmt);
            Bind(db_, insert.stmt, 1, install);
            Bind(db_, insert.stmt, 2, e.id);
            Bind(db_, insert.stmt, 3, e.service);
            Bind(db_, insert.stmt, 4, e.name);
            Bind(db_, insert.stmt, 5, e.params);
            sqlite3_bind_int64(insert.stmt, 6, e.time);
            if (sqlite3_step(insert.stmt) != SQLITE_DONE) throw Error(db_, "storing an event");
            // An ignored insert changes 0 rows, a new one 1. A batch of three with one event
            // already stored gives stored 2, duplicates 1; sent again, it gives 0 and 3. The count
            // belongs to the connection, so it must be read before any other insert, which the
            // mutex ensures.
            if (sqlite3_changes(db_) == 1)
                ++result.stored;
            else
                ++result.duplicates;
        }
        Exec(db_, "COMMIT");
    } catch (...) {
        // The statement is already finalized here, as leaving the try block destroyed it. The
        // rollback's own result is ignored so that the first error is the one rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return result;
}

std::map<std::string, std::map<std::string, std::int64_t>> EventStore::Summary() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::map<std::string, std::int64_t>> out;
    Statement s;
    if (sqlite3_prepare_v2(db_, "SELECT service, name, count(*) FROM analytics_events GROUP BY service, name",
                           -1, &s.stmt, nullptr) != SQLITE_OK)
        throw Error(db_, "reading the events");
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        auto text = [&](int c) {
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c)));
        };
        out[text(0)][text(1)] = sqlite3_column_int64(s.stmt, 2);
    }
    // The loop ends on an error as well as on the last row; without this test a partial count
    // would pass for a complete one.
    if (rc != SQLITE_DONE) throw Error(db_, "reading the events");
    return out;
}

}  // namespace quorvanta::server
