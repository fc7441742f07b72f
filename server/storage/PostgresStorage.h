#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/ServerStorage.h"

struct pg_conn;

namespace quorvanta::server::storage {

// The server's tables in PostgreSQL through libpq, shared by any number of server processes. Requests take
// a connection from a small pool; each write is one transaction with bound parameters.
//
// Install counts are counter rows per game and shard, summed on read: each pooled connection adds to its own
// shard row (the shard chosen at random per process), so concurrent reports from many connections and
// processes do not queue on one row lock, and a batch of reports is one UPSERT per game. The total answered
// is the game's sum as that transaction sees it; reports committing at the same moment on other shards may
// answer the same total.
class PostgresStorage final : public ServerStorage, InstallCounts, EventLog, PlayGames, ServedContent {
public:
    static constexpr int kShards = 64;

    // Connects (the first connection at once, the others on demand, at most `connections`) and creates or
    // migrates the schema. Throws std::runtime_error on failure or a newer schema.
    explicit PostgresStorage(const std::string& uri, int connections = 16);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    InstallCounts& Installs() override { return *this; }
    EventLog& Events() override { return *this; }
    PlayGames& Games() override { return *this; }
    ServedContent& Content() override { return *this; }
    int SchemaVersion() const override { return version_; }

    // A connection of the pool, returned when the lease ends.
    class Lease;

private:
    std::int64_t Increment(std::string_view gamesid) override;
    std::vector<std::int64_t> IncrementBatch(const std::vector<std::string>& gamesids) override;
    std::int64_t Count(std::string_view gamesid) const override;
    std::map<std::string, std::int64_t> Counts() const override;

    Stored Store(const std::string& install, const std::vector<Event>& events) override;
    std::map<std::string, std::map<std::string, std::int64_t>> Summary() const override;

    Auth Authenticate(const std::string& player, const std::string& key, const std::string& name) override;
    Auth Check(const std::string& player, const std::string& key) const override;
    Achievement ReportProgress(const std::string& player, const std::string& id, double progress) override;
    Achievement Increment(const std::string& player, const std::string& id, std::int64_t steps) override;
    std::vector<Achievement> Achievements(const std::string& player) const override;
    std::int64_t ReportScore(const std::string& player, const std::string& leaderboard,
                             std::int64_t score) override;
    std::vector<Score> Leaderboard(const std::string& leaderboard, int limit) const override;
    SavedGame Open(const std::string& player, const std::string& name) const override;
    Commit CommitSave(const std::string& player, const std::string& name, std::int64_t baseVersion,
                      const std::string& data) override;

    std::int64_t Stamp() const override;
    std::vector<Item> Index(Kind kind) const override;
    std::optional<Item> Read(Kind kind, const std::string& name) const override;
    std::int64_t Apply(const std::vector<Change>& changes) override;
    std::unique_ptr<ContentListener> Listen() override;

    struct Pooled {
        pg_conn* conn = nullptr;
        int shard = 0;
        bool installsPrepared = false;  // the install count statement is prepared on this connection
    };
    Pooled Acquire() const;
    void Release(Pooled pooled) const;
    pg_conn* Connect() const;
    void Migrate();

    std::string uri_;
    int capacity_;
    int firstShard_;
    int version_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable available_;
    mutable std::vector<Pooled> idle_;
    mutable int opened_ = 0;
};

}  // namespace quorvanta::server::storage
