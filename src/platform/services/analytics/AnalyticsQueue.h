#pragma once
// Where the desktop analytics services keep their events until the maker's server has them: a queue in
// SQLite in the data folder ("analytics.sqlite"). Each event is written once, with an id of its own, when
// the game makes it; a sender posts the oldest in batches to "Analytics.endpoint" and forgets them once the
// server has answered, so events made offline go out at a later start, and the server stores each once
// (it ignores an id it has already). Without a writable data folder the queue lives in memory.
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

struct sqlite3;

namespace qv::analytics {

class AnalyticsQueue {
public:
    // The queue of the current data folder (reopened when the folder changes).
    static AnalyticsQueue& Current();
    // Closes the queue (tests, a fresh data folder).
    static void Close();

    // Keeps one event of `service` ("firebase", "facebook", "gameanalytics", "appsflyer").
    void Enqueue(const std::string& service, const std::string& name, const nlohmann::json& params);
    int Pending();
    // This installation's id, made once and kept with the queue.
    std::string InstallId();

    // Sends the oldest events (at most `batch`) unless a send is in flight; on the server's answer they
    // are forgotten. Returns false when nothing was sent.
    bool Flush(int batch = 200);
    bool sending() const { return sending_; }

    ~AnalyticsQueue();

private:
    explicit AnalyticsQueue(const std::string& folder);
    void Exec(const char* sql);
    sqlite3* db_ = nullptr;
    std::string folder_;
    std::string install_;
    std::mutex mutex_;
    bool sending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::analytics
