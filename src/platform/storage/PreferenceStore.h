#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// How a PreferenceStore's background thread syncs what was written.
struct PreferenceSyncOptions {
    // The longest a change waits for the background sync ("PlayerPrefs.syncDelayMs"); zero syncs as soon
    // as the thread gets to it.
    std::chrono::milliseconds syncDelay{50};
    // The background thread keeps time by AdvanceClock() alone, never by the steady clock, so that a test
    // decides when a sync comes due.
    bool manualClock = false;
};

// One key-value table in "prefs.sqlite" inside a folder; reads are served from an in-memory copy loaded at
// open and never touch the disk. A change (set or delete) updates that copy and is written to SQLite's
// write-ahead log on the calling thread (WAL, synchronous=NORMAL): once it has returned true it survives
// the process being killed, but it may still sit in the operating system's cache. A background thread,
// started with a file-backed store, begins to sync the log and checkpoint it at most `syncDelay` after the
// first change it has not synced yet (and again a second later while syncs fail), which makes that change
// safe against a power cut as well once the sync is done; DurablePoint() asks for that sync at once and
// returns after it, for what a player would mind losing. A change does not
// wait for the disk, except that one arriving while the background thread restarts the log (once per sync
// that emptied it) waits for that restart's one header write and sync. Closing the store stops the thread
// after a last sync. Values are typed: a key read as another kind gives the caller's default. Every
// operation is safe from any thread.
class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    using Clock = std::chrono::steady_clock;
    using Options = PreferenceSyncOptions;

    // Opens (creating folder and file when needed) the store of `folder`; nullptr on failure, with the reason
    // in `error` when given.
    static std::unique_ptr<PreferenceStore> Open(const std::string& folder, std::string* error = nullptr,
                                                 const Options& options = {});
    // A store that keeps values for this process only; its sets report false (nothing is written).
    static std::unique_ptr<PreferenceStore> CreateVolatile();

    enum class OpenResult {
        Opened,     // the file was opened (or created) as it is
        Recovered,  // the file was damaged: it is kept aside ("prefs.sqlite.unreadable-<time>"), a fresh one
                    // started
        InMemory,   // the folder cannot be written (full, read-only, missing): values live in memory,
                    // read from the file where it can still be read, and are written once it can be
    };
    // Opens the store of `folder` whatever is found there; never nullptr. `error` tells what went wrong
    // when the result is not Opened.
    static std::unique_ptr<PreferenceStore> OpenOrRecover(const std::string& folder, OpenResult* result,
                                                          std::string* error = nullptr,
                                                          const Options& options = {});

    // Stops the background thread after a last sync of what was written.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Changes return true once the value is in the log (see above). On a failed write the value is still
    // kept in memory, so the running game sees what it wrote; the failure is logged, and every later change
    // (or Flush) writes all that is not yet written again, so nothing is lost once the disk has room.
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Writes to the log what earlier changes could not; true when nothing is left unwritten. Does not
    // wait for a sync.
    bool Flush();
    bool hasUnsaved() const;

    // Writes what is unwritten, then has the background thread sync the log at once and returns after
    // that sync: true when every change made before the call is safe against a power cut.
    bool DurablePoint();
    // True while some written change has not been synced yet.
    bool hasUnsynced() const;

    // With Options::manualClock: moves the background thread's clock on by `by` and returns once the
    // thread has done every sync that this made due.
    void AdvanceClock(std::chrono::milliseconds by);

    bool isVolatile() const;
    const std::string& path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

    PreferenceStore() = default;
    // Opens, checks and loads the file of `folder`; the SQLite result code of a failure in `code`.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& folder, std::string* error,
                                                     int* code);
    bool OpenDb(std::string* error, int* code);
    bool Load(std::string* error);
    bool Prepare(std::string* error);
    bool CheckSchema(std::string* error, bool* damaged);
    bool LoadReadOnly();
    bool Bind(sqlite3_stmt* stmt, const std::string& key, const Value& value);
    bool Step(sqlite3_stmt* stmt);
    // Commits every unsaved change in one transaction, reopening the file first when it is not open.
    // Called with dbMutex_ held.
    bool Commit(const char* what);
    void CloseDb();

    // The background sync.
    void StartSync(const Options& options);
    void StopSync();
    void SyncLoop();
    // One sync of everything written so far; called by the thread with `lock` (on mutex_) held.
    void SyncRound(std::unique_lock<std::mutex>& lock);
    // Records how a sync of the commits up to `target` went and wakes who waits; mutex_ held.
    void SyncSettled(uint64_t target, bool ok);
    // The thread's own connection, opened on first use.
    bool OpenSyncDb();
    // Syncs the log file itself, which keeps every commit written to it.
    bool SyncLog();
    // Checkpoints the log on the thread's connection and makes sure it is synced; `emptied` tells that
    // every frame reached the database file.
    bool CheckpointAndSync(bool* emptied);
    // Starts the emptied log over from the thread, so that the next change does not pay for it.
    void RestartLog(uint64_t syncedUpTo);
    Clock::time_point Now() const;  // called with mutex_ held

    // Lock order: dbMutex_ before mutex_. mutex_ guards the values and the sync bookkeeping and is never
    // held across a disk operation; dbMutex_ guards the writing connection.
    mutable std::mutex mutex_;
    mutable std::mutex dbMutex_;
    std::unordered_map<std::string, Value> values_;
    std::string path_;
    std::string folder_;  // where to reopen the file; empty for a store that is volatile by design
    std::unordered_set<std::string> unsaved_;  // keys changed (set or deleted) since the last commit
    bool clearUnsaved_ = false;                // a DeleteAll not yet committed
    bool failing_ = false;                     // the last commit failed (logged once until one succeeds)
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;

    // Sync bookkeeping, under mutex_.
    std::thread syncThread_;
    std::condition_variable syncWake_;  // wakes the thread: a change, a request, a clock step, the close
    std::condition_variable syncDone_;  // wakes callers waiting for a sync or a clock step
    std::chrono::milliseconds syncDelay_{50};
    bool manualClock_ = false;
    Clock::time_point manualNow_{};
    uint64_t clockSteps_ = 0, clockStepsSeen_ = 0;
    uint64_t committed_ = 0;  // commits written to the log
    uint64_t synced_ = 0;     // of those, how many are known to be synced
    uint64_t rounds_ = 0;     // syncs tried
    bool lastRoundOk_ = true;
    bool syncFailing_ = false;  // logged once until a sync succeeds
    std::optional<Clock::time_point> syncDue_;
    bool syncUrgent_ = false;
    bool stopping_ = false;
    sqlite3* syncDb_ = nullptr;  // the thread's own connection, used by that thread only
};

}  // namespace qv
