#pragma once
// Runs SQL text that takes no parameters (pragmas, transactions, schema) on a preference store's connection.
#include <sqlite3.h>

#include <string>

namespace qv {

inline bool ExecSql(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

}  // namespace qv
