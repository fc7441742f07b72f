#include "server/storage/ServerStorage.h"

#include "server/storage/PostgresStorage.h"
#include "server/storage/SqliteStorage.h"

namespace quorvanta::server::storage {

std::optional<Database> Database::Parse(const std::string& text, std::string& error) {
    if (text.rfind("sqlite:", 0) == 0 && text.size() > 7) return Database{Engine::Sqlite, text.substr(7)};
    if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0)
        return Database{Engine::Postgres, text};
    error = "not a database: expected sqlite:PATH or postgresql://…";
    return std::nullopt;
}

std::string Database::Describe() const {
    if (engine == Engine::Sqlite) return "sqlite:" + location;
    // postgresql://user:secret@host/… → postgresql://user@host/…
    std::string shown = location;
    auto scheme = shown.find("://");
    auto at = shown.find('@', scheme + 3);
    auto slash = shown.find('/', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        auto colon = shown.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) shown.erase(colon, at - colon);
    }
    // A password given as a parameter goes too.
    if (auto p = shown.find("password="); p != std::string::npos) {
        auto end = shown.find('&', p);
        shown.replace(p, end == std::string::npos ? std::string::npos : end - p, "password=…");
    }
    return shown;
}

std::unique_ptr<ServerStorage> Open(const Database& database) {
    if (database.engine == Database::Engine::Postgres)
        return std::make_unique<PostgresStorage>(database.location);
    return std::make_unique<SqliteStorage>(database.location);
}

}  // namespace quorvanta::server::storage
