#pragma once
// The small pieces of SQLite the server's stores share: an error carrying SQLite's message, running a
// statement without results, and opening a store's file for durable writes (WAL, full sync, busy timeout)
// with its schema created.
#include <filesystem>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace quorvanta::server::sqlite {

// `what` followed by the connection's last error message.
std::runtime_error Error(sqlite3* db, const std::string& what);
// Runs SQL that returns no rows; throws std::runtime_error on failure.
void Exec(sqlite3* db, const char* sql);
// Opens (and creates) `file` read-write, with WAL, synchronous=FULL and a 15 s busy timeout, then runs
// `schema`. Throws std::runtime_error on failure (the connection is closed then).
sqlite3* OpenDurable(const std::filesystem::path& file, const char* schema);

}  // namespace quorvanta::server::sqlite
