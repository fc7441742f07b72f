#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Sets return true once the value is committed to disk. On a failed commit the value is still kept in
    // memory, so the running game sees what it wrote; the failure is logged.
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    bool isVolatile() const { return db_ == nullptr; }
    const std::string& path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

    PreferenceStore() = default;
    bool Load(std::string* error);
    bool Prepare(std::string* error);
    bool Write(const std::string& key, const Value& value);
    bool Exec(sqlite3_stmt* stmt, const char* what);
    void CloseDb();

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Value> values_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace qv
