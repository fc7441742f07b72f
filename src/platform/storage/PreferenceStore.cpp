#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace qv {

namespace {

std::string ErrorText(sqlite3* db, const char* what) {
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool ExecSql(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot create " + folder + ": " + ec.message();
        return nullptr;
    }
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = (std::filesystem::path(folder) / kFileName).string();
    if (sqlite3_open_v2(store->path_.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        if (error) *error = ErrorText(store->db_, "open");
        store->CloseDb();
        return nullptr;
    }
    // Another process (a second instance, a tool reading a preference) may hold the lock for a moment.
    sqlite3_busy_timeout(store->db_, 5000);
    // WAL: a commit appends to the log with write() before returning, so it outlives a killed process;
    // FULL also syncs the log at every commit, which keeps returned sets across a power cut as well.
    std::string mode;
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(store->db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            mode = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
    }
    if (mode != "wal") {
        if (error) *error = ErrorText(store->db_, "journal_mode=WAL");
        return nullptr;
    }
    if (!ExecSql(store->db_, "PRAGMA synchronous=FULL", error) ||
        !ExecSql(store->db_,
                 "CREATE TABLE IF NOT EXISTS prefs ("
                 " key TEXT PRIMARY KEY NOT NULL,"
                 " kind INTEGER NOT NULL,"
                 " int_value INTEGER,"
                 " real_value REAL,"
                 " text_value TEXT)",
                 error) ||
        !store->Load(error) || !store->Prepare(error)) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::CreateVolatile() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

PreferenceStore::~PreferenceStore() {
    CloseDb();
}

void PreferenceStore::CloseDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    upsert_ = delete_ = deleteAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PreferenceStore::Load(std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, int_value, real_value, text_value FROM prefs", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        if (error) *error = ErrorText(db_, "load");
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* keyData = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string key(keyData ? keyData : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_int(stmt, 1)) {
            case kInt: {
                sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
                values_[key] = static_cast<int>(v);
                break;
            }
            case kFloat:
                // SQLite keeps NaN as NULL.
                values_[key] = sqlite3_column_type(stmt, 3) == SQLITE_NULL
                                   ? std::numeric_limits<float>::quiet_NaN()
                                   : static_cast<float>(sqlite3_column_double(stmt, 3));
                break;
            case kString: {
                auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 4));
                values_[key] =
                    std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 4)));
                break;
            }
            default:
                break;  // a kind this version does not know: left alone in the file
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        if (error) *error = ErrorText(db_, "load");
        return false;
    }
    return true;
}

bool PreferenceStore::Prepare(std::string* error) {
    if (sqlite3_prepare_v3(db_,
                           "INSERT OR REPLACE INTO prefs (key, kind, int_value, real_value, text_value)"
                           " VALUES (?1, ?2, ?3, ?4, ?5)",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr) !=
            SQLITE_OK) {
        if (error) *error = ErrorText(db_, "prepare");
        return false;
    }
    return true;
}

// Runs one prepared statement in autocommit mode: it is its own transaction, committed when step returns.
bool PreferenceStore::Exec(sqlite3_stmt* stmt, const char* what) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    std::fprintf(stderr, "[prefs] %s not saved: %s\n", what, sqlite3_errmsg(db_));
    return false;
}

bool PreferenceStore::Write(const std::string& key, const Value& value) {
    if (!db_) return false;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        if (!std::isnan(*f)) sqlite3_bind_double(upsert_, 4, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        // Bound as a blob: the bytes are kept exactly, NUL and invalid UTF-8 included.
        sqlite3_bind_blob(upsert_, 5, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    return Exec(upsert_, "set");
}

bool PreferenceStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    return Write(key, values_[key]);
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    return Write(key, values_[key]);
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    return Write(key, values_[key]);
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    if (!db_) return false;
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return Exec(delete_, "delete");
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    if (!db_) return false;
    return Exec(deleteAll_, "delete all");
}

}  // namespace qv
