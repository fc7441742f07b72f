#pragma once
// Everything the maker's server keeps, behind one interface with two engines: SQLite (one file, the
// default) and PostgreSQL (shared by several server processes). Both keep the same tables, answer the same
// way and write each request in one transaction; every value reaches SQL as a bound parameter. Each engine
// creates and migrates its own schema and records its version in a schema_version table.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/EventStore.h"
#include "server/PlayGamesStore.h"

namespace quorvanta::server::storage {

// The newest schema this server knows. A database carrying a newer one was written by a newer server and
// is refused rather than misread.
constexpr int kSchemaVersion = 1;

// Install counts per game.
class InstallCounts {
public:
    virtual ~InstallCounts() = default;
    // Counts one install and returns the game's new total. Committed before it returns.
    virtual std::int64_t Increment(std::string_view gamesid) = 0;
    // Counts every report of the batch in one transaction and returns each report's new total, in the
    // batch's order. Committed before it returns; on failure nothing of the batch is counted.
    virtual std::vector<std::int64_t> IncrementBatch(const std::vector<std::string>& gamesids) = 0;
    virtual std::int64_t Count(std::string_view gamesid) const = 0;
    virtual std::map<std::string, std::int64_t> Counts() const = 0;
};

// Analytics events; a batch is one transaction and an event sent again is stored once.
class EventLog {
public:
    using Event = EventStore::Event;
    using Stored = EventStore::Stored;
    virtual ~EventLog() = default;
    virtual Stored Store(const std::string& install, const std::vector<Event>& events) = 0;
    // Events per service and name.
    virtual std::map<std::string, std::map<std::string, std::int64_t>> Summary() const = 0;
};

// Players, achievements, leaderboards and saved games (see PlayGamesStore for the rules).
class PlayGames {
public:
    using Auth = PlayGamesStore::Auth;
    using Achievement = PlayGamesStore::Achievement;
    using Score = PlayGamesStore::Score;
    using SavedGame = PlayGamesStore::SavedGame;
    using Commit = PlayGamesStore::Commit;
    virtual ~PlayGames() = default;
    virtual Auth Authenticate(const std::string& player, const std::string& key, const std::string& name) = 0;
    virtual Auth Check(const std::string& player, const std::string& key) const = 0;
    virtual Achievement ReportProgress(const std::string& player, const std::string& id, double progress) = 0;
    virtual Achievement Increment(const std::string& player, const std::string& id, std::int64_t steps) = 0;
    virtual std::vector<Achievement> Achievements(const std::string& player) const = 0;
    virtual std::int64_t ReportScore(const std::string& player, const std::string& leaderboard,
                                     std::int64_t score) = 0;
    virtual std::vector<Score> Leaderboard(const std::string& leaderboard, int limit) const = 0;
    virtual SavedGame Open(const std::string& player, const std::string& name) const = 0;
    virtual Commit CommitSave(const std::string& player, const std::string& name, std::int64_t baseVersion,
                              const std::string& data) = 0;
};

// One database with every table of the server.
class ServerStorage {
public:
    virtual ~ServerStorage() = default;
    virtual InstallCounts& Installs() = 0;
    virtual EventLog& Events() = 0;
    virtual PlayGames& Games() = 0;
    // The schema version the database is at (kSchemaVersion once opened by this server).
    virtual int SchemaVersion() const = 0;
};

// Where the server keeps its data: "sqlite:PATH", or a PostgreSQL connection URI ("postgresql://…" or
// "postgres://…", as libpq reads it; a password belongs in ~/.pgpass or PGPASSFILE rather than in it).
struct Database {
    enum class Engine { Sqlite, Postgres };
    Engine engine = Engine::Sqlite;
    std::string location;  // the SQLite file, or the connection URI

    // Nothing (and `error` set) for text that names neither engine.
    static std::optional<Database> Parse(const std::string& text, std::string& error);
};

// Opens the database, creating or migrating its schema. Throws std::runtime_error on failure (also for a
// database whose schema is newer than kSchemaVersion).
std::unique_ptr<ServerStorage> Open(const Database& database);

}  // namespace quorvanta::server::storage
