/*
 * Keeps accounts, achievements, scores and saved games in one SQLite database. Each public
 * operation holds the store's mutex from start to end, since all of them share a single connection
 * and a transaction belongs to the connection. Operations that write open a Transaction, run their
 * Statements and commit last, so leaving early by return or exception undoes the work. Merge rules
 * such as keeping the higher progress or the better score sit in the SQL itself, and the methods
 * read the row back to report what was really stored.
 */
#include "server/PlayGamesStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "server/KeyHash.h"
#include "server/SqliteDatabase.h"

namespace quorvanta::server {
namespace {

using sqlite::Error;
using sqlite::Exec;

// Runs on each opening, hence IF NOT EXISTS. The pg_scores_rank index has the same columns in the
// same order as Leaderboard's filter and sort. A saved game is one row that carries its own
// previous version, so one step back is the whole history.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS pg_players ("
    "  player TEXT PRIMARY KEY, key_hash TEXT NOT NULL, name TEXT NOT NULL, created TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pg_achievements ("
    "  player TEXT NOT NULL, id TEXT NOT NULL, progress REAL NOT NULL, steps INTEGER NOT NULL,"
    "  PRIMARY KEY (player, id));"
    "CREATE TABLE IF NOT EXISTS pg_scores ("
    "  leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
    "  PRIMARY KEY (leaderboard, player));"
    "CREATE INDEX IF NOT EXISTS pg_scores_rank ON pg_scores (leaderboard, score DESC, seq);"
    "CREATE TABLE IF NOT EXISTS pg_saves ("
    "  player TEXT NOT NULL, name TEXT NOT NULL, version INTEGER NOT NULL, data TEXT NOT NULL,"
    "  previous_version INTEGER NOT NULL, previous_data TEXT NOT NULL, saved TEXT NOT NULL,"
    "  PRIMARY KEY (player, name));";

// One prepared statement with its parameters bound in order.
class Statement {
public:
    // If preparing fails the destructor does not run, but SQLite has then set `s_` to null, so
    // nothing is left to finalize.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) throw Error(db, "preparing");
    }
    ~Statement() { sqlite3_finalize(s_); }
    // Parameters count from 1, while the columns read below count from 0. SQLITE_TRANSIENT makes
    // SQLite copy the bytes, so `v` may be gone before the statement runs.
    Statement& Text(int i, const std::string& v) {
        if (sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            throw Error(db_, "binding");
        return *this;
    }
    Statement& Int(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Statement& Real(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    // True while a row is ready to read, false once the statement is done. Other results, a busy
    // database among them, throw.
    bool Row() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw Error(db_, "stepping");
        return false;
    }
    void Run() { Row(); }
    // The text is fetched before its length, because sqlite3_column_text may convert the value and
    // the byte count must describe the converted form. NULL becomes an empty string.
    std::string ColText(int c) const {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : std::string();
    }
    std::int64_t ColInt(int c) const { return sqlite3_column_int64(s_, c); }
    double ColReal(int c) const { return sqlite3_column_double(s_, c); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// BEGIN IMMEDIATE … COMMIT, rolled back when the scope is left by an exception.
class Transaction {
public:
    // IMMEDIATE takes the write lock at once, so no other connection can write between a method's
    // read and the write that depends on it.
    explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Also runs on a plain early return, which is how a wrong key or an outdated save leaves.
        // The result is ignored because a destructor must not throw.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec(db_, "COMMIT");
        // Set after COMMIT has succeeded; if it throws, the destructor still rolls back.
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// Gives zero progress and steps when there is no row. The caller must hold the store's mutex;
// called inside a transaction, it sees the write just made.
PlayGamesStore::Achievement ReadAchievement(sqlite3* db, const std::string& player, const std::string& id) {
    Statement s(db, "SELECT progress, steps FROM pg_achievements WHERE player = ?1 AND id = ?2");
    s.Text(1, player).Text(2, id);
    PlayGamesStore::Achievement a{id, 0, 0};
    if (s.Row()) a = {id, s.ColReal(0), s.ColInt(1)};
    return a;
}

}  // namespace

PlayGamesStore::PlayGamesStore(const std::filesystem::path& file) : db_(sqlite::OpenDurable(file, kSchema)) {}

PlayGamesStore::~PlayGamesStore() {
    // The statements are locals of the methods, so all are finalized by now; sqlite3_close would
    // refuse to close with one still open.
    sqlite3_close(db_);
}

// The first sign-in fixes the account's key, kept as a hash; later ones must match it and replace
// the display name.
PlayGamesStore::Auth PlayGamesStore::Authenticate(const std::string& player, const std::string& key,
                                                  const std::string& name) {
    std::lock_guard lock(mutex_);
    const std::string hash = Sha256Hex(key);
    Transaction t(db_);
    Statement read(db_, "SELECT key_hash FROM pg_players WHERE player = ?1");
    read.Text(1, player);
    if (read.Row()) {
        // `read` was declared after `t`, so it is finalized before the rollback runs.
        if (read.ColText(0) != hash) return Auth::WrongKey;
        Statement(db_, "UPDATE pg_players SET name = ?2 WHERE player = ?1")
            .Text(1, player)
            .Text(2, name)
            .Run();
    } else {
        Statement(db_,
                  "INSERT INTO pg_players (player, key_hash, name, created)"
                  " VALUES (?1, ?2, ?3, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))")
            .Text(1, player)
            .Text(2, hash)
            .Text(3, name)
            .Run();
    }
    t.Commit();
    return Auth::Ok;
}

// A single SELECT needs no transaction. Unlike Authenticate, it never creates an account.
PlayGamesStore::Auth PlayGamesStore::Check(const std::string& player, const std::string& key) const {
    std::lock_guard lock(mutex_);
    const std::string hash = Sha256Hex(key);
    Statement read(db_, "SELECT key_hash FROM pg_players WHERE player = ?1");
    read.Text(1, player);
    if (!read.Row()) return Auth::Unknown;
    return read.ColText(0) == hash ? Auth::Ok : Auth::WrongKey;
}

PlayGamesStore::Achievement PlayGamesStore::ReportProgress(const std::string& player, const std::string& id,
                                                           double progress) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    // Progress can only rise: 70 followed by 40 stays 70. Steps are left alone on an existing row
    // and start at 0 on a new one.
    Statement(db_,
              "INSERT INTO pg_achievements (player, id, progress, steps) VALUES (?1, ?2, ?3, 0)"
              " ON CONFLICT (player, id) DO UPDATE SET progress = max(progress, excluded.progress)")
        .Text(1, player)
        .Text(2, id)
        .Real(3, progress)
        .Run();
    auto a = ReadAchievement(db_, player, id);
    t.Commit();
    return a;
}

PlayGamesStore::Achievement PlayGamesStore::Increment(const std::string& player, const std::string& id,
                                                      std::int64_t steps) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    // The sum stops at 1000000000: 999999990 plus 25 gives 1000000000. The cap guards the update
    // alone; a first report is stored as given, and the request check holds it to 10000.
    Statement(db_,
              "INSERT INTO pg_achievements (player, id, progress, steps) VALUES (?1, ?2, 0, ?3)"
              " ON CONFLICT (player, id) DO UPDATE SET steps = min(steps + excluded.steps, 1000000000)")
        .Text(1, player)
        .Text(2, id)
        .Int(3, steps)
        .Run();
    auto a = ReadAchievement(db_, player, id);
    t.Commit();
    return a;
}

std::vector<PlayGamesStore::Achievement> PlayGamesStore::Achievements(const std::string& player) const {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, progress, steps FROM pg_achievements WHERE player = ?1 ORDER BY id");
    s.Text(1, player);
    std::vector<Achievement> out;
    while (s.Row()) out.push_back({s.ColText(0), s.ColReal(1), s.ColInt(2)});
    return out;
}

std::int64_t PlayGamesStore::ReportScore(const std::string& player, const std::string& leaderboard,
                                         std::int64_t score) {
    std::lock_guard lock(mutex_);
    // Say A holds 500 with seq 1 and B then reports 500: B gets seq 2 and ranks below A. If A
    // reports 500 again or 400, the WHERE clause skips the update and A keeps its place; 600 would
    // give A seq 3. The numbers run across all leaderboards, so one board may show gaps, which do
    // not affect the order.
    Transaction t(db_);
    // seq orders equal scores: a new best takes the next number, so whoever reached a score first ranks
    // first.
    Statement(db_,
              "INSERT INTO pg_scores (leaderboard, player, score, seq) VALUES (?1, ?2, ?3,"
              " (SELECT coalesce(max(seq), 0) + 1 FROM pg_scores))"
              " ON CONFLICT (leaderboard, player) DO UPDATE SET score = excluded.score, seq = excluded.seq"
              " WHERE excluded.score > score")
        .Text(1, leaderboard)
        .Text(2, player)
        .Int(3, score)
        .Run();
    // Read back because the update may have been skipped in favour of a higher score.
    Statement read(db_, "SELECT score FROM pg_scores WHERE leaderboard = ?1 AND player = ?2");
    read.Text(1, leaderboard).Text(2, player);
    std::int64_t best = read.Row() ? read.ColInt(0) : score;
    t.Commit();
    return best;
}

std::vector<PlayGamesStore::Score> PlayGamesStore::Leaderboard(const std::string& leaderboard,
                                                               int limit) const {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT p.name, s.score FROM pg_scores s JOIN pg_players p ON p.player = s.player"
                " WHERE s.leaderboard = ?1 ORDER BY s.score DESC, s.seq ASC LIMIT ?2");
    // SQLite takes a negative LIMIT as no limit, so negative values are raised to 0, which returns
    // nothing.
    s.Text(1, leaderboard).Int(2, std::max(0, limit));
    // A rank is the row's position, so equal scores get different ranks: two players on 500 are 1
    // and 2.
    std::vector<Score> out;
    while (s.Row()) out.push_back({static_cast<int>(out.size()) + 1, s.ColText(0), s.ColInt(1)});
    return out;
}

PlayGamesStore::SavedGame PlayGamesStore::Open(const std::string& player, const std::string& name) const {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT version, data, previous_version, previous_data FROM pg_saves"
                " WHERE player = ?1 AND name = ?2");
    s.Text(1, player).Text(2, name);
    // Returned with its defaults when the player has no save of that name, so a missing save is
    // not an error.
    SavedGame g;
    if (s.Row()) g = {s.ColInt(0), s.ColText(1), s.ColInt(2), s.ColText(3)};
    return g;
}

// Accepts data only if it was based on the newest version. Two devices open version 3; the first
// commits and makes version 4, the second still sends 3 and gets {false, 4}, with the stored data
// unchanged.
PlayGamesStore::Commit PlayGamesStore::CommitSave(const std::string& player, const std::string& name,
                                                  std::int64_t baseVersion, const std::string& data) {
    std::lock_guard lock(mutex_);
    Transaction t(db_);
    Statement read(db_, "SELECT version FROM pg_saves WHERE player = ?1 AND name = ?2");
    read.Text(1, player).Text(2, name);
    // 0 stands for no save yet; stored versions start at 1, so a base of 0 can only create a save,
    // not overwrite one.
    std::int64_t current = read.Row() ? read.ColInt(0) : 0;
    if (current != baseVersion) return {false, current};
    if (current == 0) {
        Statement(db_,
                  "INSERT INTO pg_saves (player, name, version, data, previous_version, previous_data, saved)"
                  " VALUES (?1, ?2, 1, ?3, 0, '', strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))")
            .Text(1, player)
            .Text(2, name)
            .Text(3, data)
            .Run();
    } else {
        // SQL evaluates the right-hand sides against the old row, so previous_data receives the
        // data being replaced, whatever the order of the assignments. Going from version 4 to 5
        // keeps 4 as the previous one and drops 3.
        Statement(
            db_,
            "UPDATE pg_saves SET previous_version = version, previous_data = data, version = version + 1,"
            " data = ?3, saved = strftime('%Y-%m-%dT%H:%M:%SZ', 'now') WHERE player = ?1 AND name = ?2")
            .Text(1, player)
            .Text(2, name)
            .Text(3, data)
            .Run();
    }
    t.Commit();
    // Holds for both branches: an insert stores 1, which is 0 + 1.
    return {true, current + 1};
}

}  // namespace quorvanta::server
