#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/EventStore.h"
#include "server/InstallCountStore.h"
#include "server/PlayGamesStore.h"
#include "server/storage/ServerStorage.h"
#include "server/storage/SqliteContent.h"

struct sqlite3;

namespace quorvanta::server::storage {

// The server's tables in one SQLite file (WAL, full sync): the install counts, events and Play Games
// stores, each on its own connection, plus one connection of its own for the schema version and for batches
// of install reports. Several processes may share the file; SQLite lets one writer at a time in.
class SqliteStorage final : public ServerStorage, InstallCounts, EventLog, PlayGames {
public:
    // Opens (and creates) the file; throws std::runtime_error on failure or a newer schema.
    explicit SqliteStorage(const std::filesystem::path& file);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    InstallCounts& Installs() override { return *this; }
    EventLog& Events() override { return *this; }
    PlayGames& Games() override { return *this; }
    ServedContent& Content() override { return *content_; }
    int SchemaVersion() const override { return version_; }

private:
    // InstallCounts
    std::int64_t Increment(std::string_view gamesid) override { return installs_.Increment(gamesid); }
    std::vector<std::int64_t> IncrementBatch(const std::vector<std::string>& gamesids) override;
    std::int64_t Count(std::string_view gamesid) const override { return installs_.Count(gamesid); }
    std::map<std::string, std::int64_t> Counts() const override { return installs_.Counts(); }

    // EventLog
    Stored Store(const std::string& install, const std::vector<Event>& events) override {
        return events_.Store(install, events);
    }
    std::map<std::string, std::map<std::string, std::int64_t>> Summary() const override {
        return events_.Summary();
    }

    // PlayGames
    Auth Authenticate(const std::string& player, const std::string& key, const std::string& name) override {
        return games_.Authenticate(player, key, name);
    }
    Auth Check(const std::string& player, const std::string& key) const override {
        return games_.Check(player, key);
    }
    Achievement ReportProgress(const std::string& player, const std::string& id, double progress) override {
        return games_.ReportProgress(player, id, progress);
    }
    Achievement Increment(const std::string& player, const std::string& id, std::int64_t steps) override {
        return games_.Increment(player, id, steps);
    }
    std::vector<Achievement> Achievements(const std::string& player) const override {
        return games_.Achievements(player);
    }
    std::int64_t ReportScore(const std::string& player, const std::string& leaderboard,
                             std::int64_t score) override {
        return games_.ReportScore(player, leaderboard, score);
    }
    std::vector<Score> Leaderboard(const std::string& leaderboard, int limit) const override {
        return games_.Leaderboard(leaderboard, limit);
    }
    SavedGame Open(const std::string& player, const std::string& name) const override {
        return games_.Open(player, name);
    }
    Commit CommitSave(const std::string& player, const std::string& name, std::int64_t baseVersion,
                      const std::string& data) override {
        return games_.CommitSave(player, name, baseVersion, data);
    }

    // Opened first: a file of a newer server is refused before any store touches it.
    struct Versioned {
        explicit Versioned(const std::filesystem::path& file);
        ~Versioned();
        sqlite3* db = nullptr;
        int found = 0;  // the version the file carried (0: new or from before versioning)
    };
    Versioned versioned_;
    InstallCountStore installs_;
    EventStore events_;
    PlayGamesStore games_;
    int version_ = 0;
    std::unique_ptr<SqliteContent> content_;
    std::mutex batchMutex_;
};

}  // namespace quorvanta::server::storage
