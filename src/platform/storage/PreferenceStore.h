#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// One durable key-value table in "prefs.sqlite" inside a folder. Every set is committed (WAL,
// synchronous=FULL) before it returns, so a value whose set returned survives a kill of the process; reads
// are served from an in-memory copy loaded at open. Values are typed: a key read as another kind gives the
// caller's default. All operations lock an internal mutex, so a call from a wrong thread is safe, if not
// intended.
class PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens (creating folder and file when needed) the store of `folder`; nullptr on failure, with the reason
    // in `error` when given.
    static std::unique_ptr<PreferenceStore> Open(const std::string& folder, std::string* error = nullptr);
    // A store that keeps values for this process only; its sets report false (nothing is committed).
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
                                                          std::string* error = nullptr);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Sets return true once the value is committed to disk. On a failed commit the value is still kept in
    // memory, so the running game sees what it wrote; the failure is logged, and every later change (or
    // Flush) writes all that is not yet on disk again, so nothing is lost once the disk has room.
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Writes what earlier commits could not; true when nothing is left unsaved.
    bool Flush();
    bool hasUnsaved() const;

    bool isVolatile() const { return db_ == nullptr; }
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
    bool Commit(const char* what);
    void CloseDb();

    mutable std::mutex mutex_;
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
};

}  // namespace qv
