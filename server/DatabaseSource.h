#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>

#include "server/DocumentSource.h"
#include "server/storage/ServerStorage.h"

namespace quorvanta::server {

// Base documents and house-ad files from the database, every one kept in memory (a document with its
// ready answer, made at the first request for it), so a request never waits on the database. A thread of the
// source follows the changes: it wakes at once when a change is announced (PostgreSQL's NOTIFY, sent in the
// change's own transaction) and otherwise every `check`, reads the content stamp and, when it moved, reads
// again what changed and drops what was removed. The periodic check is the safety net for an announcement
// missed while the listening connection was down; on SQLite, which announces nothing, it is the only way.
class DatabaseSource final : public DocumentSource {
public:
    // The default `check`: 10 s where changes are announced, 1 s where they are not.
    static constexpr std::chrono::milliseconds kSafetyNet{10000}, kPoll{1000};

    // Loads everything before it returns; throws when the database cannot be read.
    DatabaseSource(storage::ServedContent& content, PrepareDocument prepare = {},
                   std::optional<std::chrono::milliseconds> check = std::nullopt);
    ~DatabaseSource() override;
    DatabaseSource(const DatabaseSource&) = delete;
    DatabaseSource& operator=(const DatabaseSource&) = delete;

    std::shared_ptr<const BaseDocument> FindDocument(const std::string& name) override;
    HouseAdFile FindFile(std::string_view relative) const override;

    // Reads the stamp and, when it differs from the one served, everything that changed; returns whether
    // it did. What the thread runs after each wake; a test calls it to look without waiting.
    bool Check();
    // The stamp of the content being served.
    std::int64_t Stamp() const;

private:
    struct StoredDocument {
        std::int64_t version = 0;
        std::shared_ptr<const std::string> bytes;
        // Checked and prepared at the first request for this version, as a file of the config folder is.
        std::shared_ptr<const BaseDocument> document;
    };
    struct StoredFile {
        std::int64_t version = 0, updated = 0;
        std::string etag;
        std::shared_ptr<const std::string> bytes;
    };
    void Follow();
    std::shared_ptr<const BaseDocument> MakeDocument(const std::string& name, const std::string& bytes) const;

    storage::ServedContent& content_;
    PrepareDocument prepare_;
    std::unique_ptr<storage::ContentListener> listener_;
    std::chrono::milliseconds check_;

    mutable std::shared_mutex mutex_;  // guards the maps and the stamp
    std::int64_t stamp_ = -1;
    std::map<std::string, StoredDocument, std::less<>> documents_;
    std::map<std::string, StoredFile, std::less<>> files_;

    std::mutex checking_;  // one Check at a time
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace quorvanta::server
