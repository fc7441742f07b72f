#pragma once
// Everything the maker's server keeps, behind one interface with two engines: SQLite (one file, the
// default) and PostgreSQL (shared by several server processes). Both keep the same tables, answer the same
// way and write each request in one transaction; every value reaches SQL as a bound parameter. Each engine
// creates and migrates its own schema and records its version in a schema_version table.
#include <chrono>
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
constexpr int kSchemaVersion = 2;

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

// Waits for the announcement that another process changed the served content.
class ContentListener {
public:
    virtual ~ContentListener() = default;
    // Whether changes are announced at all (PostgreSQL); without announcements the stamp must be polled.
    virtual bool Announces() const = 0;
    // Returns true when a change was announced, or when the listening connection had to be opened again
    // (announcements may have been missed meanwhile); false when `timeout` passed or Interrupt was called.
    virtual bool Wait(std::chrono::milliseconds timeout) = 0;
    // Ends the current (or the next) Wait at once. Safe from any thread.
    virtual void Interrupt() = 0;
};

// The base documents and house-ad files, when they are kept in the database rather than in folders: two
// tables (base_documents, house_ad_files) of names with their bytes, their SHA-256, a version and when they
// last changed. Every change takes the next number of one stamp shared by both (content_stamp), which
// becomes the version of what it wrote, so a process tells from the stamp alone whether anything changed
// since it last looked.
class ServedContent {
public:
    enum class Kind { Document, File };
    struct Item {
        std::string name;
        std::int64_t version = 0;  // the stamp of the change that wrote it
        std::int64_t updated = 0;  // when, in seconds since the epoch
        std::string sha256;        // of the bytes, in hex
        std::uint64_t size = 0;
        std::string bytes;  // only filled by Read
    };
    struct Change {
        Kind kind = Kind::Document;
        std::string name;
        std::optional<std::string> bytes;  // nothing removes the item
    };
    virtual ~ServedContent() = default;
    virtual std::int64_t Stamp() const = 0;
    // Every item of a kind, without its bytes, by name.
    virtual std::vector<Item> Index(Kind kind) const = 0;
    // One item with its bytes, or nothing when there is none of that name.
    virtual std::optional<Item> Read(Kind kind, const std::string& name) const = 0;
    // Writes every change in one transaction under the next stamp and announces it to every listening
    // process in the same transaction; returns that stamp (the current one, writing nothing, for no change).
    virtual std::int64_t Apply(const std::vector<Change>& changes) = 0;
    // A listener on a connection of its own.
    virtual std::unique_ptr<ContentListener> Listen() = 0;
};

// One database with every table of the server.
class ServerStorage {
public:
    virtual ~ServerStorage() = default;
    virtual InstallCounts& Installs() = 0;
    virtual EventLog& Events() = 0;
    virtual PlayGames& Games() = 0;
    virtual ServedContent& Content() = 0;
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
