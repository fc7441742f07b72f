/*
 * Opens SQLite connections and turns failures into std::runtime_error. OpenDurable sets the busy
 * timeout first, so that the steps after it can wait for another connection's lock. The handle is
 * opened without SQLite's own mutex, so callers must keep two threads from using it at once.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

namespace quorvanta::server::sqlite {

std::runtime_error Error(sqlite3* db, const std::string& what) {
    return std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw std::runtime_error(std::string(sql) + ": " + text);
    }
}

sqlite3* OpenDurable(const std::filesystem::path& file, const char* schema) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        auto error = Error(db, "opening " + file.string());
        sqlite3_close(db);
        throw error;
    }
    try {
        sqlite3_busy_timeout(db, 15000);
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=FULL");
        Exec(db, schema);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

}  // namespace quorvanta::server::sqlite
