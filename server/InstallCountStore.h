#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/ServerStorage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvanta::server {

// Install counts per game in SQLite. Increment and IncrementAll return only once their transaction is
// committed (WAL, full sync), so a count that was answered is never lost. Several threads and several server
// processes may share one database file: the busy timeout makes writers queue instead of failing.
// Identifiers only ever reach SQL as bound parameters.
class InstallCountStore final : public storage::InstallCounts {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens (and in ReadWrite mode creates) the database. A writer that finds the file locked by another
    // waits up to `busyTimeoutMs` before its transaction fails. Throws std::runtime_error on failure.
    InstallCountStore(const std::filesystem::path& file, Mode mode, int busyTimeoutMs = kBusyTimeoutMs);
    ~InstallCountStore() override;
    InstallCountStore(const InstallCountStore&) = delete;
    InstallCountStore& operator=(const InstallCountStore&) = delete;

    // Counts one install of the game and returns its new total. Throws std::runtime_error on failure.
    std::int64_t Increment(std::string_view gamesid) override;
    // Counts one install per entry, all in one transaction, and returns each entry's new total in order (a
    // game named twice gets two successive totals). Nothing is counted when it throws.
    std::vector<std::int64_t> IncrementAll(const std::vector<std::string>& gamesids);
    std::vector<std::int64_t> IncrementBatch(const std::vector<std::string>& gamesids) override {
        return IncrementAll(gamesids);
    }

    std::int64_t Count(std::string_view gamesid) const override;
    std::map<std::string, std::int64_t> Counts() const override;

    static constexpr int kBusyTimeoutMs = 15000;

private:
    sqlite3* OpenConnection(const std::filesystem::path& file, int flags, int busyTimeoutMs) const;
    void Exec(sqlite3* db, const char* sql) const;
    bool HasTable() const;

    Mode mode_;
    sqlite3* writer_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    mutable sqlite3* reader_ = nullptr;
    mutable std::mutex writeMutex_;
    mutable std::mutex readMutex_;
};

}  // namespace quorvanta::server
