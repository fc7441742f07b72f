/*
 * Stores events as rows of an SQLite table and posts them as JSON batches in the order they were
 * made. Current opens the queue, Enqueue adds a row, and Flush reads a batch under the mutex, lets
 * the mutex go for the request and deletes the batch in the completion handler if the request
 * succeeded. The sending_ flag keeps a second batch from starting meanwhile, and alive_ tells a
 * late handler that its queue is gone.
 */
#include "platform/services/analytics/AnalyticsQueue.h"

#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <random>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/Settings.h"

namespace qv::analytics {
namespace {

std::unique_ptr<AnalyticsQueue>& Slot() {
    static std::unique_ptr<AnalyticsQueue> queue;
    return queue;
}

// Dashes before digits 8, 12, 16 and 20 give groups of 8-4-4-4-12, 36 characters in all. Each
// digit is the low four bits of a fresh random number.
std::string RandomId() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += hex[rng() & 15];
    }
    return id;
}

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Owns one prepared statement and finalizes it on leaving scope. If preparing fails, s stays null,
// so callers test it before stepping.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Statement() { sqlite3_finalize(s); }
    void Text(int i, const std::string& t) {
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because callers pass
        // temporaries such as params.dump().
        sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    std::string Column(int i) {
        const unsigned char* t = sqlite3_column_text(s, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
};

}  // namespace

AnalyticsQueue& AnalyticsQueue::Current() {
    auto& slot = Slot();
    std::string folder = DataPath::persistentDataPath();
    // The returned reference holds only until Close, or until a call made after the data folder
    // has changed, since both destroy the queue.
    if (!slot || slot->folder_ != folder) slot.reset(new AnalyticsQueue(folder));
    return *slot;
}

void AnalyticsQueue::Close() {
    Slot().reset();
}

AnalyticsQueue::AnalyticsQueue(const std::string& folder) : folder_(folder) {
    std::string path = folder.empty() ? std::string(":memory:") : folder + "/analytics.sqlite";
    // NOMUTEX turns off SQLite's own locking of the connection, so Enqueue, Pending and Flush take
    // mutex_ before they use db_.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        Debug::LogWarning("Analytics events are kept in memory: " +
                          std::string(db_ ? sqlite3_errmsg(db_) : path));
        // A failed open can still leave a handle, which supplies the message above and has to be
        // closed before db_ is reused.
        sqlite3_close(db_);
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    sqlite3_busy_timeout(db_, 2000);
    Exec("PRAGMA journal_mode=WAL");
    // An event must survive the game being killed; a power cut may cost the last few, as on a phone.
    Exec("PRAGMA synchronous=NORMAL");
    // AUTOINCREMENT never hands out a seq again after rows are deleted, so seq order stays the
    // order of insertion.
    Exec(
        "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
        " service TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, made INTEGER NOT NULL)");
    Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    Statement read(db_, "SELECT value FROM meta WHERE key = 'install'");
    if (read.s && sqlite3_step(read.s) == SQLITE_ROW) install_ = read.Column(0);
    // If the id made here cannot be stored, it lasts only as long as this queue object.
    if (install_.empty()) {
        install_ = RandomId();
        Statement write(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES ('install', ?1)");
        write.Text(1, install_);
        if (write.s) sqlite3_step(write.s);
    }
}

AnalyticsQueue::~AnalyticsQueue() {
    *alive_ = false;
    sqlite3_close(db_);
}

// A failing statement is logged and otherwise ignored, so the constructor carries on.
void AnalyticsQueue::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Debug::LogWarning(std::string("Analytics queue: ") + (message ? message : sql));
        sqlite3_free(message);
    }
}

void AnalyticsQueue::Enqueue(const std::string& service, const std::string& name,
                             const nlohmann::json& params) {
    std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO events (id, service, name, params, made) VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!insert.s) return;
    // The id is stored with the row, so an event that is sent again carries the same id.
    insert.Text(1, RandomId());
    insert.Text(2, service);
    insert.Text(3, name);
    insert.Text(4, params.dump());
    sqlite3_bind_int64(insert.s, 5, NowMs());
    if (sqlite3_step(insert.s) != SQLITE_DONE)
        Debug::LogWarning("Analytics event not kept: " + std::string(sqlite3_errmsg(db_)));
}

// Counts events in flight too, as they are deleted only after a successful answer; gives 0 if the
// query fails.
int AnalyticsQueue::Pending() {
    std::lock_guard lock(mutex_);
    Statement count(db_, "SELECT count(*) FROM events");
    return count.s && sqlite3_step(count.s) == SQLITE_ROW ? sqlite3_column_int(count.s, 0) : 0;
}

std::string AnalyticsQueue::InstallId() {
    return install_;
}

// True means that a request was started, not that it arrived.
bool AnalyticsQueue::Flush(int batch) {
    if (sending_) return false;
    std::string endpoint =
        Settings::GetString("Analytics.endpoint", "http://127.0.0.1:8642/analytics/events");
    if (endpoint.empty()) return false;
    nlohmann::json events = nlohmann::json::array();
    long long last = 0;
    {
        // The lock ends with this block, so Enqueue can go on while the request runs.
        std::lock_guard lock(mutex_);
        Statement read(db_, "SELECT seq, id, service, name, params, made FROM events ORDER BY seq LIMIT ?1");
        if (!read.s) return false;
        sqlite3_bind_int(read.s, 1, batch);
        while (sqlite3_step(read.s) == SQLITE_ROW) {
            // Rows come in rising seq, so last ends as the highest one sent: with 5, 6 and 7
            // waiting and a batch of 2, it is 6 and 7 stays.
            last = sqlite3_column_int64(read.s, 0);
            events.push_back({{"id", read.Column(1)},
                              {"service", read.Column(2)},
                              {"name", read.Column(3)},
                              {"params", nlohmann::json::parse(read.Column(4), nullptr, false)},
                              {"time", sqlite3_column_int64(read.s, 5)}});
        }
    }
    if (events.empty()) return false;
    sending_ = true;
    nlohmann::json body{{"install", install_}, {"events", events}};
    std::weak_ptr<bool> alive = alive_;
    HttpOptions options;
    options.timeoutSeconds = 20;
    options.maxBodyBytes = std::size_t{64} * 1024;
    HttpClient::Default().Post(endpoint, body.dump(), "application/json", options,
                               [this, alive, last](HttpRequest& request) {
                                   // This test has to come before any member is touched, because
                                   // `this` may be gone.
                                   if (alive.expired()) return;  // the queue was closed meanwhile
                                   // Cleared on failure as well, or no later Flush could try
                                   // again.
                                   sending_ = false;
                                   if (!request.isSuccess()) return;  // kept for the next send
                                   std::lock_guard lock(mutex_);
                                   // Events added during the request have a seq above last and are
                                   // kept.
                                   Statement forget(db_, "DELETE FROM events WHERE seq <= ?1");
                                   if (!forget.s) return;
                                   sqlite3_bind_int64(forget.s, 1, last);
                                   sqlite3_step(forget.s);
                               });
    return true;
}

}  // namespace qv::analytics
