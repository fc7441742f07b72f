#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace quorvanta::server {

// Analytics events as the games' analytics services send them, kept per service in SQLite. A batch is one
// committed transaction; an event is identified by its installation and its own id, so a batch sent again
// after a lost answer is stored once. Everything reaches SQL as bound parameters.
class EventStore {
public:
    struct Event {
        std::string id;
        std::string service;  // "firebase", "facebook", "gameanalytics", "appsflyer"
        std::string name;
        std::string params;     // the service's own parameters, as JSON text
        std::int64_t time = 0;  // when the game made it (Unix milliseconds)
    };
    struct Stored {
        int stored = 0;
        int duplicates = 0;
    };

    // Opens (and creates) the events table in `file`. Throws std::runtime_error on failure.
    explicit EventStore(const std::filesystem::path& file);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    Stored Store(const std::string& install, const std::vector<Event>& events);
    // Events per service and name.
    std::map<std::string, std::map<std::string, std::int64_t>> Summary() const;

private:
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace quorvanta::server
