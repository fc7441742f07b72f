/*
 * Keeps one row per game in an SQLite table: increments go through a writer connection, reads
 * through a second, read-only one. Each connection has its own mutex, because both are opened
 * without SQLite's own locking. A single increment is a batch of one, and a batch runs one
 * prepared upsert per entry inside one transaction. In read-only mode the writer and the upsert
 * stay null, and increments throw before touching them.
 */
#include "server/InstallCountStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace quorvanta::server {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS install_counts ("
    "  gamesid TEXT PRIMARY KEY NOT NULL,"
    "  count INTEGER NOT NULL,"
    "  first_counted TEXT NOT NULL,"
    "  last_counted TEXT NOT NULL)";

// A new game starts at 1 with both times equal; a known one keeps first_counted, and
// excluded.last_counted is the time the conflicting insert would have stored. RETURNING yields the
// new total in the same statement, so a game at 4 gives 5 without a second query.
constexpr const char* kUpsert =
    "INSERT INTO install_counts (gamesid, count, first_counted, last_counted)"
    " VALUES (?1, 1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))"
    " ON CONFLICT (gamesid) DO UPDATE SET count = count + 1, last_counted = excluded.last_counted"
    " RETURNING count";

// Call this before the handle is closed or used again, since sqlite3_errmsg describes the most
// recent call on it.
std::runtime_error Error(sqlite3* db, const std::string& what) {
    return std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Finalizes a statement on every way out of a scope.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

InstallCountStore::InstallCountStore(const std::filesystem::path& file, Mode mode, int busyTimeoutMs)
    : mode_(mode) {
    try {
        if (mode == Mode::ReadWrite) {
            writer_ = OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs);
            // WAL lets the count reads run beside the writer; FULL sync makes each commit survive a power
            // cut.
            Exec(writer_, "PRAGMA journal_mode=WAL");
            Exec(writer_, "PRAGMA synchronous=FULL");
            // The table must exist before the upsert is prepared, as SQLite resolves table and
            // column names while preparing.
            Exec(writer_, kSchema);
            if (sqlite3_prepare_v2(writer_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
                throw Error(writer_, "preparing the install count");
            }
        }
        // Opened last, so that in ReadWrite mode the file already exists. A read-only open never
        // creates it, so ReadOnly mode throws on a missing file.
        reader_ = OpenConnection(file, SQLITE_OPEN_READONLY, busyTimeoutMs);
    } catch (...) {
        // The destructor does not run when the constructor throws, so whatever was opened is
        // released here; SQLite accepts null for all three.
        sqlite3_finalize(upsert_);
        sqlite3_close(writer_);
        sqlite3_close(reader_);
        throw;
    }
}

InstallCountStore::~InstallCountStore() {
    // The upsert goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(upsert_);
    sqlite3_close(reader_);
    sqlite3_close(writer_);
}

sqlite3* InstallCountStore::OpenConnection(const std::filesystem::path& file, int flags,
                                           int busyTimeoutMs) const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which must be closed, but only after its
        // message is copied.
        auto error = Error(db, "opening " + file.string());
        sqlite3_close(db);
        throw error;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

void InstallCountStore::Exec(sqlite3* db, const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw std::runtime_error(std::string(sql) + ": " + text);
    }
}

std::int64_t InstallCountStore::Increment(std::string_view gamesid) {
    return IncrementAll({std::string(gamesid)}).front();
}

std::vector<std::int64_t> InstallCountStore::IncrementAll(const std::vector<std::string>& gamesids) {
    if (mode_ != Mode::ReadWrite) throw std::runtime_error("the install count store is read-only");
    std::vector<std::int64_t> counts;
    if (gamesids.empty()) return counts;
    counts.reserve(gamesids.size());
    std::lock_guard lock(writeMutex_);
    // IMMEDIATE takes the write lock up front, so another process makes us wait (busy timeout) rather than
    // fail halfway through the transaction.
    Exec(writer_, "BEGIN IMMEDIATE");
    try {
        for (const auto& gamesid : gamesids) {
            sqlite3_reset(upsert_);
            if (sqlite3_bind_text(upsert_, 1, gamesid.data(), static_cast<int>(gamesid.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK) {
                throw Error(writer_, "binding the game id");
            }
            if (sqlite3_step(upsert_) != SQLITE_ROW) throw Error(writer_, "counting the install");
            counts.push_back(sqlite3_column_int64(upsert_, 0));
            // The second step runs the upsert to its end. Later entries see earlier ones: with a
            // at 4 and b new, {a, b, a} returns 5, 1, 6.
            if (sqlite3_step(upsert_) != SQLITE_DONE) throw Error(writer_, "counting the install");
        }
        sqlite3_reset(upsert_);
        Exec(writer_, "COMMIT");
        return counts;
    } catch (...) {
        sqlite3_reset(upsert_);
        // Runs without Exec, which could throw and replace the error being passed on.
        sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Callers already hold readMutex_, which must not be locked again here. A read-only store may open
// a file that has no table yet.
bool InstallCountStore::HasTable() const {
    Statement s;
    if (sqlite3_prepare_v2(reader_,
                           "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'install_counts'", -1,
                           &s.stmt, nullptr) != SQLITE_OK) {
        throw Error(reader_, "reading the schema");
    }
    int rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Error(reader_, "reading the schema");
    return rc == SQLITE_ROW;
}

std::int64_t InstallCountStore::Count(std::string_view gamesid) const {
    std::lock_guard lock(readMutex_);
    if (!HasTable()) return 0;
    Statement s;
    if (sqlite3_prepare_v2(reader_, "SELECT count FROM install_counts WHERE gamesid = ?1", -1, &s.stmt,
                           nullptr) != SQLITE_OK) {
        throw Error(reader_, "reading a count");
    }
    sqlite3_bind_text(s.stmt, 1, gamesid.data(), static_cast<int>(gamesid.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) return sqlite3_column_int64(s.stmt, 0);
    if (rc != SQLITE_DONE) throw Error(reader_, "reading a count");
    // A game without a row has never been counted, so it reads as 0, just like a missing table.
    return 0;
}

std::map<std::string, std::int64_t> InstallCountStore::Counts() const {
    std::lock_guard lock(readMutex_);
    std::map<std::string, std::int64_t> counts;
    if (!HasTable()) return counts;
    Statement s;
    if (sqlite3_prepare_v2(reader_, "SELECT gamesid, count FROM install_counts ORDER BY gamesid", -1, &s.stmt,
                           nullptr) != SQLITE_OK) {
        throw Error(reader_, "reading the counts");
    }
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        auto* id = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        counts[id ? id : ""] = sqlite3_column_int64(s.stmt, 1);
    }
    // The loop stops at any code but a row, so this check keeps a partial map from being returned
    // as complete.
    if (rc != SQLITE_DONE) throw Error(reader_, "reading the counts");
    return counts;
}

}  // namespace quorvanta::server
