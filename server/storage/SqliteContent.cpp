/*
 * Keeps named blobs with their digests in two SQLite tables and signals changes through one
 * counter, the stamp. Apply raises the stamp and writes a batch in a single transaction; Index and
 * Read return what is stored, each entry carrying the stamp of its last write as its version. One
 * mutex guards the connection, so a thread can't read half of another's batch through it.
 * Listeners just sleep, and their caller compares stamps afterwards.
 */
#include "server/storage/SqliteContent.h"

#include <sqlite3.h>

#include <condition_variable>

#include "server/KeyHash.h"
#include "server/SqliteDatabase.h"

namespace quorvanta::server::storage {
namespace {

using sqlite::Error;
using sqlite::Exec;

struct Statement {
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw Error(db, "preparing");
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy at once, which the
    // digest in Apply needs: that string may be gone before the statement is stepped.
    void Text(int at, const std::string& text) const {
        sqlite3_bind_text(stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* stmt = nullptr;
};

// Asks for the blob before its byte count, the order SQLite wants, and keeps zero bytes inside the
// data. A NULL column and an empty blob both come back as an empty string.
std::string ColumnText(sqlite3_stmt* s, int col) {
    const auto* text = sqlite3_column_blob(s, col);
    return text ? std::string(static_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
                : std::string();
}

// The statements of each kind's table, in the order of ServedContent::Kind.
struct ContentSql {
    const char* index;
    const char* read;
    const char* put;
    const char* remove;
};
constexpr ContentSql kContentSql[] = {
    {"SELECT name, version, updated, sha256, length(bytes) FROM base_documents ORDER BY name",
     "SELECT name, version, updated, sha256, length(bytes), bytes FROM base_documents WHERE name = ?1",
     "INSERT INTO base_documents (name, bytes, sha256, version, updated)"
     " VALUES (?1, ?2, ?3, ?4, CAST(strftime('%s', 'now') AS INTEGER))"
     " ON CONFLICT (name) DO UPDATE SET bytes = excluded.bytes, sha256 = excluded.sha256,"
     " version = excluded.version, updated = excluded.updated",
     "DELETE FROM base_documents WHERE name = ?1"},
    {"SELECT name, version, updated, sha256, length(bytes) FROM house_ad_files ORDER BY name",
     "SELECT name, version, updated, sha256, length(bytes), bytes FROM house_ad_files WHERE name = ?1",
     "INSERT INTO house_ad_files (name, bytes, sha256, version, updated)"
     " VALUES (?1, ?2, ?3, ?4, CAST(strftime('%s', 'now') AS INTEGER))"
     " ON CONFLICT (name) DO UPDATE SET bytes = excluded.bytes, sha256 = excluded.sha256,"
     " version = excluded.version, updated = excluded.updated",
     "DELETE FROM house_ad_files WHERE name = ?1"},
};

const ContentSql& SqlOf(ServedContent::Kind kind) {
    return kContentSql[kind == ServedContent::Kind::Document ? 0 : 1];
}

ServedContent::Item ItemOf(sqlite3_stmt* s) {
    ServedContent::Item item;
    item.name = ColumnText(s, 0);
    item.version = sqlite3_column_int64(s, 1);
    item.updated = sqlite3_column_int64(s, 2);
    item.sha256 = ColumnText(s, 3);
    item.size = static_cast<std::uint64_t>(sqlite3_column_int64(s, 4));
    return item;
}

// Nothing is announced: every Wait lasts its whole time (or until interrupted), and the caller reads the
// stamp after it.
class PollingListener final : public ContentListener {
public:
    bool Announces() const override { return false; }
    // The flag outlives the notify, so an Interrupt that comes before Wait ends the next Wait at
    // once; clearing it lets one Interrupt end one Wait.
    bool Wait(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [this] { return interrupted_; });
        interrupted_ = false;
        return false;
    }
    void Interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool interrupted_ = false;
};

}  // namespace

SqliteContent::SqliteContent(const std::filesystem::path& file) : db_(sqlite::OpenDurable(file, "")) {}

SqliteContent::~SqliteContent() {
    sqlite3_close(db_);
}

// The caller must hold mutex_. It isn't recursive, so Apply would deadlock if it called Stamp
// instead.
std::int64_t SqliteContent::StampLocked() const {
    Statement s(db_, "SELECT stamp FROM content_stamp WHERE id = 1");
    if (sqlite3_step(s.stmt) != SQLITE_ROW) throw Error(db_, "reading the content stamp");
    return sqlite3_column_int64(s.stmt, 0);
}

std::int64_t SqliteContent::Stamp() const {
    std::lock_guard lock(mutex_);
    return StampLocked();
}

std::vector<ServedContent::Item> SqliteContent::Index(Kind kind) const {
    std::lock_guard lock(mutex_);
    Statement s(db_, SqlOf(kind).index);
    std::vector<Item> items;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) items.push_back(ItemOf(s.stmt));
    // The loop also stops on an error, which must not pass for a short but complete list.
    if (rc != SQLITE_DONE) throw Error(db_, "listing the served content");
    return items;
}

std::optional<ServedContent::Item> SqliteContent::Read(Kind kind, const std::string& name) const {
    std::lock_guard lock(mutex_);
    Statement s(db_, SqlOf(kind).read);
    s.Text(1, name);
    int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) throw Error(db_, "reading served content");
    Item item = ItemOf(s.stmt);
    item.bytes = ColumnText(s.stmt, 5);
    return item;
}

// The batch lands whole or not at all. With the stamp at 7, three changes make it 8, and each
// written entry gets version 8. Changes run in order, so the last one for a repeated name wins.
std::int64_t SqliteContent::Apply(const std::vector<Change>& changes) {
    std::lock_guard lock(mutex_);
    // An empty batch leaves the stamp alone, so pollers see no false change.
    if (changes.empty()) return StampLocked();
    Exec(db_, "BEGIN IMMEDIATE");
    try {
        Exec(db_, "UPDATE content_stamp SET stamp = stamp + 1 WHERE id = 1");
        // The connection sees its own uncommitted update, and the write lock keeps another process
        // from drawing the same number.
        const std::int64_t stamp = StampLocked();
        for (const Change& change : changes) {
            const ContentSql& sql = SqlOf(change.kind);
            // No bytes means remove; bytes that are present but empty still store an entry.
            // Removing an unknown name is no error.
            Statement s(db_, change.bytes ? sql.put : sql.remove);
            s.Text(1, change.name);
            if (change.bytes) {
                sqlite3_bind_blob(s.stmt, 2, change.bytes->data(), static_cast<int>(change.bytes->size()),
                                  SQLITE_TRANSIENT);
                s.Text(3, Sha256Hex(*change.bytes));
                sqlite3_bind_int64(s.stmt, 4, stamp);
            }
            if (sqlite3_step(s.stmt) != SQLITE_DONE) throw Error(db_, "writing served content");
        }
        Exec(db_, "COMMIT");
        return stamp;
    } catch (...) {
        // The result is ignored so that the first error is the one the caller gets.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::unique_ptr<ContentListener> SqliteContent::Listen() {
    return std::make_unique<PollingListener>();
}

}  // namespace quorvanta::server::storage
