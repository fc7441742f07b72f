/*
 * Turns the text of a database setting into an engine and location, then constructs the matching
 * storage engine behind the common interface.
 */
#include "server/storage/ServerStorage.h"

#include "server/storage/PostgresStorage.h"
#include "server/storage/SqliteStorage.h"

namespace quorvanta::server::storage {

std::optional<Database> Database::Parse(const std::string& text, std::string& error) {
    // The prefix is 7 characters, so "sqlite:a.db" yields "a.db", while a bare "sqlite:" falls
    // through to the error.
    if (text.rfind("sqlite:", 0) == 0 && text.size() > 7) return Database{Engine::Sqlite, text.substr(7)};
    // The URI keeps its scheme, since libpq parses it whole.
    if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0)
        return Database{Engine::Postgres, text};
    error = "not a database: expected sqlite:PATH or postgresql://…";
    return std::nullopt;
}

std::unique_ptr<ServerStorage> Open(const Database& database) {
    if (database.engine == Database::Engine::Postgres)
        return std::make_unique<PostgresStorage>(database.location);
    return std::make_unique<SqliteStorage>(database.location);
}

}  // namespace quorvanta::server::storage
