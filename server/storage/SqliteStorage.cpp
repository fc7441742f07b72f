/*
 * Opens one SQLite file for several stores and brings its schema up to date. The Versioned member
 * opens the file first and refuses a newer schema; the stores then open their own connections, and
 * the constructor body runs the missing migrations under the write lock. The content store is
 * opened last, since its tables come from a migration.
 */
#include "server/storage/SqliteStorage.h"

#include <sqlite3.h>

#include "server/SqliteDatabase.h"

namespace quorvanta::server::storage {
namespace {

using sqlite::Error;
using sqlite::Exec;

// What each version adds beyond the one before, run in the transaction that records the version. Version 1
// is the tables the stores create themselves (install_counts, analytics_events, pg_*).
constexpr const char* kMigrations[] = {
    "",
    // 2: base documents and house-ad files served from the database, under one change stamp.
    "CREATE TABLE content_stamp (id INTEGER PRIMARY KEY CHECK (id = 1), stamp INTEGER NOT NULL);"
    "INSERT INTO content_stamp (id, stamp) VALUES (1, 0);"
    "CREATE TABLE base_documents ("
    "  name TEXT PRIMARY KEY, bytes BLOB NOT NULL, sha256 TEXT NOT NULL, version INTEGER NOT NULL,"
    "  updated INTEGER NOT NULL);"
    "CREATE TABLE house_ad_files ("
    "  name TEXT PRIMARY KEY, bytes BLOB NOT NULL, sha256 TEXT NOT NULL, version INTEGER NOT NULL,"
    "  updated INTEGER NOT NULL);",
};
// Entry v - 1 brings a file to version v, so a new version needs one more entry and a higher
// kSchemaVersion together.
static_assert(std::size(kMigrations) == kSchemaVersion);

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// max over an empty table is NULL, which coalesce turns into 0, so a file without version rows
// reads as 0.
int ReadVersion(sqlite3* db) {
    Statement s;
    if (sqlite3_prepare_v2(db, "SELECT coalesce(max(version), 0) FROM schema_version", -1, &s.stmt,
                           nullptr) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_ROW)
        throw Error(db, "reading the schema version");
    return sqlite3_column_int(s.stmt, 0);
}

}  // namespace

SqliteStorage::Versioned::Versioned(const std::filesystem::path& file)
    : db(sqlite::OpenDurable(file, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
    try {
        found = ReadVersion(db);
        if (found > kSchemaVersion)
            throw std::runtime_error(file.string() + " has schema version " + std::to_string(found) +
                                     ", newer than this server's " + std::to_string(kSchemaVersion));
    } catch (...) {
        // A constructor that throws never reaches its destructor, so the connection is closed
        // here.
        sqlite3_close(db);
        throw;
    }
}

SqliteStorage::Versioned::~Versioned() {
    sqlite3_close(db);
}

SqliteStorage::SqliteStorage(const std::filesystem::path& file)
    : versioned_(file), installs_(file, InstallCountStore::Mode::ReadWrite), events_(file), games_(file) {
    sqlite3* db = versioned_.db;
    Exec(db, "BEGIN IMMEDIATE");
    try {
        // Read again under the write lock: another process may have migrated meanwhile.
        int at = ReadVersion(db);
        // A file at 0 gets rows 1 and 2; a file at 1 runs just the entry that creates the content
        // tables and adds row 2. An entry without SQL still gets its row.
        for (int v = at + 1; v <= kSchemaVersion; ++v) {
            if (*kMigrations[v - 1]) Exec(db, kMigrations[v - 1]);
            Statement s;
            if (sqlite3_prepare_v2(db, "INSERT INTO schema_version (version) VALUES (?1)", -1, &s.stmt,
                                   nullptr) != SQLITE_OK)
                throw Error(db, "recording the schema version");
            sqlite3_bind_int(s.stmt, 1, v);
            if (sqlite3_step(s.stmt) != SQLITE_DONE) throw Error(db, "recording the schema version");
        }
        Exec(db, "COMMIT");
        version_ = std::max(at, kSchemaVersion);
        // Opened after COMMIT, because another connection can't see the new tables before it.
        content_ = std::make_unique<SqliteContent>(file);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

SqliteStorage::~SqliteStorage() = default;

std::vector<std::int64_t> SqliteStorage::IncrementBatch(const std::vector<std::string>& gamesids) {
    return installs_.IncrementAll(gamesids);
}

}  // namespace quorvanta::server::storage
