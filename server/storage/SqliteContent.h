#pragma once

#include <filesystem>
#include <mutex>

#include "server/storage/ServerStorage.h"

struct sqlite3;

namespace quorvanta::server::storage {

// The served content's tables in the server's SQLite file, on a connection of their own. SQLite announces
// nothing to other processes, so their listeners poll the stamp.
class SqliteContent final : public ServedContent {
public:
    // The tables must exist (created by the storage's migration). Throws std::runtime_error on failure.
    explicit SqliteContent(const std::filesystem::path& file);
    ~SqliteContent() override;
    SqliteContent(const SqliteContent&) = delete;
    SqliteContent& operator=(const SqliteContent&) = delete;

    std::int64_t Stamp() const override;
    std::vector<Item> Index(Kind kind) const override;
    std::optional<Item> Read(Kind kind, const std::string& name) const override;
    std::int64_t Apply(const std::vector<Change>& changes) override;
    std::unique_ptr<ContentListener> Listen() override;

private:
    std::int64_t StampLocked() const;

    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace quorvanta::server::storage
