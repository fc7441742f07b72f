#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/storage/SqliteExec.h"

namespace qv {

namespace {

std::string ErrorText(sqlite3* db, const char* what) {
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

int ErrorCode(sqlite3* db) {
    return db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
}

// Results that say the file's content is not a store of ours, as opposed to a folder that cannot be
// written or a disk that is full.
bool IsDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_ERROR || code == SQLITE_FORMAT ||
           code == SQLITE_MISMATCH || code == SQLITE_SCHEMA || code == SQLITE_CONSTRAINT ||
           code == SQLITE_RANGE;
}

std::string UriEscaped(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Renames `path` (and its log) aside under a name that says when and why; false when it stays in place.
bool KeepAside(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::error_code ec;
    std::string aside = path + ".unreadable-" + stamp;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        if (error) *error += "; cannot keep it aside: " + ec.message();
        return false;
    }
    // The log belongs to the damaged file; the shared-memory index is rebuilt from the log.
    if (fs::exists(fs::symlink_status(path + "-wal", ec))) fs::rename(path + "-wal", aside + "-wal", ec);
    fs::remove(path + "-shm", ec);
    std::fprintf(stderr, "[prefs] damaged preferences kept as %s; starting a fresh store\n", aside.c_str());
    return true;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& folder, std::string* error,
                                                       const Options& options) {
    int code = SQLITE_OK;
    auto store = OpenFile(folder, error, &code);
    if (store) store->StartSync(options);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenOrRecover(const std::string& folder, OpenResult* result,
                                                                std::string* error, const Options& options) {
    std::string reason;
    int code = SQLITE_OK;
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    struct stat st {};
    bool notAFile = ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::unique_ptr<PreferenceStore> store;
    if (notAFile) {
        reason = path + " is not a regular file";
        code = SQLITE_NOTADB;
    } else {
        store = OpenFile(folder, &reason, &code);
    }
    if (store) {
        if (result) *result = OpenResult::Opened;
        store->StartSync(options);
        return store;
    }
    if (IsDamage(code) && KeepAside(path, &reason)) {
        std::string again;
        store = OpenFile(folder, &again, &code);
        if (store) {
            if (result) *result = OpenResult::Recovered;
            if (error) *error = reason;
            store->StartSync(options);
            return store;
        }
        reason += "; " + again;
    }
    // Cannot be written now: keep the values in memory and try the file again at each change.
    store.reset(new PreferenceStore());
    store->folder_ = folder;
    store->path_ = path;
    store->LoadReadOnly();
    if (result) *result = OpenResult::InMemory;
    if (error) *error = reason;
    store->StartSync(options);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& folder, std::string* error,
                                                           int* code) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot create " + folder + ": " + ec.message();
        *code = SQLITE_CANTOPEN;
        return nullptr;
    }
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->folder_ = folder;
    store->path_ = (std::filesystem::path(folder) / kFileName).string();
    if (!store->OpenDb(error, code)) return nullptr;
    if (!store->Load(error)) {
        *code = ErrorCode(store->db_);
        return nullptr;
    }
    return store;
}

bool PreferenceStore::OpenDb(std::string* error, int* code) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        *code = ErrorCode(db_);
        if (*code == SQLITE_OK) *code = SQLITE_ERROR;
        CloseDb();
        return false;
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return fail(ErrorText(db_, "open"));
    sqlite3_extended_result_codes(db_, 1);
    // Another process (a second instance, a tool reading a preference) may hold the lock for a moment.
    sqlite3_busy_timeout(db_, 5000);
    // Checked before anything is written, so that a file that is not ours is kept aside as it was found.
    {
        std::string text;
        bool damaged = false;
        if (!CheckSchema(&text, &damaged)) {
            if (error) *error = text;
            // Only a file that was read and found wrong is damaged; one that could not be read (locked,
            // unreadable folder) is left as it is.
            *code = damaged ? SQLITE_CORRUPT : ErrorCode(db_);
            if (*code == SQLITE_OK) *code = SQLITE_CANTOPEN;
            CloseDb();
            return false;
        }
    }
    // WAL: a commit appends to the log with write() before returning, so it outlives a killed process.
    // NORMAL leaves the syncing to checkpoints, which the background thread runs (never this connection:
    // the automatic checkpoint is off), so a commit does not wait for the disk.
    std::string mode;
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            mode = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(stmt);
    }
    if (mode != "wal") return fail(ErrorText(db_, "journal_mode=WAL"));
    std::string text;
    if (!ExecSql(db_, "PRAGMA synchronous=NORMAL", &text) || !ExecSql(db_,
                                                                      "CREATE TABLE IF NOT EXISTS prefs ("
                                                                      " key TEXT PRIMARY KEY NOT NULL,"
                                                                      " kind INTEGER NOT NULL,"
                                                                      " int_value INTEGER,"
                                                                      " real_value REAL,"
                                                                      " text_value TEXT)",
                                                                      &text))
        return fail(text);
    if (!Prepare(&text)) return fail(text);
    sqlite3_wal_autocheckpoint(db_, 0);
    return true;
}

// The file is ours only when its table has our columns and passes SQLite's own consistency check; a
// garbage page may hide from a plain read until a later write trips over it.
bool PreferenceStore::CheckSchema(std::string* error, bool* damaged) {
    static const char* const kColumns[] = {"key", "kind", "int_value", "real_value", "text_value"};
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) != SQLITE_OK) {
        if (error) *error = ErrorText(db_, "table_info");
        *damaged = IsDamage(ErrorCode(db_));
        return false;
    }
    int n = 0;
    bool ok = true;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(stmt, 1);
        int pk = sqlite3_column_int(stmt, 5);
        if (n >= 5 || !name || std::string(reinterpret_cast<const char*>(name)) != kColumns[n] ||
            (pk != 0) != (n == 0))
            ok = false;
        ++n;
    }
    if (rc != SQLITE_DONE) {
        if (error) *error = ErrorText(db_, "table_info");
        *damaged = IsDamage(ErrorCode(db_));
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    if (!ok || (n != 5 && n != 0)) {  // none: a new file, the table is created next
        if (error) *error = "the prefs table is not of this game's form";
        *damaged = true;
        return false;
    }
    std::string check;
    bool ran = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        check = text ? reinterpret_cast<const char*>(text) : "";
        ran = true;
    }
    int checkCode = ErrorCode(db_);
    sqlite3_finalize(stmt);
    if (check != "ok") {
        if (error) *error = "quick_check: " + (ran ? check : std::string(sqlite3_errmsg(db_)));
        *damaged = ran || IsDamage(checkCode);
        return false;
    }
    return true;
}

// Reads what an unwritable folder still holds, without creating or changing anything there.
bool PreferenceStore::LoadReadOnly() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string uri = "file:" + UriEscaped(path_) + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        CloseDb();
        return false;
    }
    bool ok = Load(nullptr);
    CloseDb();
    return ok;
}

std::unique_ptr<PreferenceStore> PreferenceStore::CreateVolatile() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

PreferenceStore::~PreferenceStore() {
    StopSync();
    CloseDb();
}

bool PreferenceStore::isVolatile() const {
    std::lock_guard lock(dbMutex_);
    return db_ == nullptr;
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

bool PreferenceStore::Bind(sqlite3_stmt* stmt, const std::string& key, const Value& value) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (stmt != upsert_) return true;
    sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        if (!std::isnan(*f)) sqlite3_bind_double(stmt, 4, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        // Bound as a blob: the bytes are kept exactly, NUL and invalid UTF-8 included.
        sqlite3_bind_blob(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    return true;
}

bool PreferenceStore::Step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool PreferenceStore::Commit(const char* what) {
    if (!db_) {
        if (folder_.empty()) return false;
        std::string error;
        int code = SQLITE_OK;
        if (!OpenDb(&error, &code)) return false;
        // Back in a writable folder: what is on disk now stays unless this run changed it, and every key
        // this run holds is written below.
        std::lock_guard lock(mutex_);
        for (auto& [key, value] : values_) unsaved_.insert(key);
        failing_ = true;
    }
    // The changes to write, taken under the values' lock and written without it, so that reads never
    // wait for the log.
    bool clear = false;
    std::vector<std::pair<std::string, std::optional<Value>>> changes;
    {
        std::lock_guard lock(mutex_);
        if (unsaved_.empty() && !clearUnsaved_) return true;
        clear = clearUnsaved_;
        changes.reserve(unsaved_.size());
        for (const auto& key : unsaved_) {
            auto found = values_.find(key);
            changes.emplace_back(key,
                                 found != values_.end() ? std::optional<Value>(found->second) : std::nullopt);
        }
        unsaved_.clear();
        clearUnsaved_ = false;
    }
    auto failed = [&] {
        if (!failing_) std::fprintf(stderr, "[prefs] %s not saved: %s\n", what, sqlite3_errmsg(db_));
        failing_ = true;
        std::lock_guard lock(mutex_);
        for (auto& change : changes) unsaved_.insert(std::move(change.first));
        if (clear) clearUnsaved_ = true;
        return false;
    };
    // One change is one statement in autocommit mode, committed when step returns; several (after a
    // failure) go in one transaction.
    bool single = changes.size() == 1 && !clear;
    if (!single && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    bool ok = !clear || Step(deleteAll_);
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        if (it->second) {
            Bind(upsert_, it->first, *it->second);
            ok = Step(upsert_);
        } else {
            Bind(delete_, it->first, {});
            ok = Step(delete_);
        }
    }
    if (!single) ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (!single && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed();
    }
    if (failing_) std::fprintf(stderr, "[prefs] %s written again\n", path_.c_str());
    failing_ = false;
    std::lock_guard lock(mutex_);
    ++committed_;
    // The first change since the last sync sets when the next one is due.
    if (!syncDue_) {
        syncDue_ = Now() + syncDelay_;
        syncWake_.notify_one();
    }
    return true;
}

bool PreferenceStore::SetInt(const std::string& key, int value) {
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        unsaved_.insert(key);
    }
    std::lock_guard db(dbMutex_);
    return Commit("set");
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        unsaved_.insert(key);
    }
    std::lock_guard db(dbMutex_);
    return Commit("set");
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        unsaved_.insert(key);
    }
    std::lock_guard db(dbMutex_);
    return Commit("set");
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
    {
        std::lock_guard lock(mutex_);
        values_.erase(key);
        unsaved_.insert(key);
    }
    std::lock_guard db(dbMutex_);
    return Commit("delete");
}

bool PreferenceStore::DeleteAll() {
    {
        std::lock_guard lock(mutex_);
        values_.clear();
        unsaved_.clear();
        clearUnsaved_ = true;
    }
    std::lock_guard db(dbMutex_);
    return Commit("delete all");
}

bool PreferenceStore::Flush() {
    std::lock_guard db(dbMutex_);
    return Commit("flush");
}

bool PreferenceStore::hasUnsaved() const {
    std::lock_guard lock(mutex_);
    return !unsaved_.empty() || clearUnsaved_;
}

}  // namespace qv
