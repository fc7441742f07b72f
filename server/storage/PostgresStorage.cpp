/*
 * Keeps the server's counts, events, players, saves and served content in PostgreSQL over a
 * bounded pool of libpq connections. A method takes a Lease, sends SQL through Run or one of its
 * variants and turns the checked result into plain values; failures come out as
 * std::runtime_error. Where statements must stand together, a Transaction is declared after the
 * Lease, so it is rolled back before the connection returns to the pool. The constructor brings
 * the schema up to date first. Content changes are announced inside their transaction and reach a
 * PostgresListener, which has a connection outside the pool.
 */
#include "server/storage/PostgresStorage.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "server/KeyHash.h"

namespace quorvanta::server::storage {
namespace {

// Held while a server migrates the schema, so two processes starting together migrate once.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7170601)";

// What each version adds beyond the one before, run in the transaction that records the version.
constexpr const char* kMigrations[] = {
    // 1: every table of the server.
    "CREATE TABLE install_counts ("
    "  gamesid text NOT NULL, shard integer NOT NULL, count bigint NOT NULL,"
    "  first_counted timestamptz NOT NULL, last_counted timestamptz NOT NULL,"
    "  PRIMARY KEY (gamesid, shard));"
    "CREATE TABLE analytics_events ("
    "  install text NOT NULL, id text NOT NULL, service text NOT NULL, name text NOT NULL,"
    "  params text NOT NULL, made bigint NOT NULL, received timestamptz NOT NULL,"
    "  PRIMARY KEY (install, id));"
    "CREATE TABLE pg_players ("
    "  player text PRIMARY KEY, key_hash text NOT NULL, name text NOT NULL, created timestamptz NOT NULL);"
    "CREATE TABLE pg_achievements ("
    "  player text NOT NULL, id text NOT NULL, progress double precision NOT NULL, steps bigint NOT NULL,"
    "  PRIMARY KEY (player, id));"
    "CREATE SEQUENCE pg_scores_seq;"
    "CREATE TABLE pg_scores ("
    "  leaderboard text NOT NULL, player text NOT NULL, score bigint NOT NULL, seq bigint NOT NULL,"
    "  PRIMARY KEY (leaderboard, player));"
    "CREATE INDEX pg_scores_rank ON pg_scores (leaderboard, score DESC, seq);"
    "CREATE TABLE pg_saves ("
    "  player text NOT NULL, name text NOT NULL, version bigint NOT NULL, data text NOT NULL,"
    "  previous_version bigint NOT NULL, previous_data text NOT NULL, saved timestamptz NOT NULL,"
    "  PRIMARY KEY (player, name));",
    // 2: base documents and house-ad files served from the database, under one change stamp.
    "CREATE TABLE content_stamp (id integer PRIMARY KEY CHECK (id = 1), stamp bigint NOT NULL);"
    "INSERT INTO content_stamp (id, stamp) VALUES (1, 0);"
    "CREATE TABLE base_documents ("
    "  name text PRIMARY KEY, bytes bytea NOT NULL, sha256 text NOT NULL, version bigint NOT NULL,"
    "  updated timestamptz NOT NULL);"
    "CREATE TABLE house_ad_files ("
    "  name text PRIMARY KEY, bytes bytea NOT NULL, sha256 text NOT NULL, version bigint NOT NULL,"
    "  updated timestamptz NOT NULL);",
};
// A new step and a raised kSchemaVersion go together. A step already recorded in a database is not
// run again, so later schema changes belong in a new step.
static_assert(std::size(kMigrations) == kSchemaVersion);

// A query's result, cleared on every way out.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result(Result&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }

    int Rows() const { return PQntuples(r_); }
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col)));
    }
    // Reads null, and text with no leading integer, as 0; a value outside 64 bits leaves the 0 in
    // place too. A sum over bigint arrives as a numeric without decimals, so totals parse here as
    // well.
    std::int64_t Int(int row, int col) const {
        if (PQgetisnull(r_, row, col)) return 0;
        const char* text = PQgetvalue(r_, row, col);
        std::int64_t value = 0;
        std::from_chars(text, text + PQgetlength(r_, row, col), value);
        return value;
    }
    double Real(int row, int col) const { return std::strtod(PQgetvalue(r_, row, col), nullptr); }
    // Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t Affected() const { return std::atoll(PQcmdTuples(r_)); }

private:
    PGresult* r_;
};

// Prefers the failed result's message and falls back to the connection's last error when there is
// no result. libpq ends its messages with a newline, which is cut off.
std::runtime_error Error(PGconn* c, const std::string& what, PGresult* r = nullptr) {
    std::string message = r ? PQresultErrorMessage(r) : PQerrorMessage(c);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return std::runtime_error(what + ": " + message);
}

// A statement's result, or the error it raised (the result freed).
Result Checked(PGconn* c, const char* what, PGresult* r) {
    // A null result reads as a fatal error, so it takes the error path too. The message must be
    // copied before PQclear frees it.
    auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        auto error = Error(c, what, r);
        PQclear(r);
        throw error;
    }
    return Result(r);
}

// Parameters bound as text.
std::vector<const char*> TextValues(const char* what, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& p : params) {
        // PostgreSQL text holds no NUL; cutting the value there would store something else than was sent.
        if (p.find('\0') != std::string::npos)
            throw std::runtime_error(std::string(what) + ": NUL in a value");
        values.push_back(p.c_str());
    }
    return values;
}

// Runs one statement with its parameters bound as text; throws on any failure.
Result Run(PGconn* c, const char* what, const char* sql, const std::vector<std::string>& params = {}) {
    auto values = TextValues(what, params);
    // PQexec accepts several statements in one string, which the migration steps rely on;
    // PQexecParams takes a single one, so SQL with parameters must not be chained. The final 0
    // asks for text results, the form Result reads.
    PGresult* r = params.empty() ? PQexec(c, sql)
                                 : PQexecParams(c, sql, static_cast<int>(values.size()), nullptr,
                                                values.data(), nullptr, nullptr, 0);
    return Checked(c, what, r);
}

// Runs a statement prepared on this connection, as Run does.
Result RunPrepared(PGconn* c, const char* what, const char* name, const std::vector<std::string>& params) {
    auto values = TextValues(what, params);
    return Checked(
        c, what,
        PQexecPrepared(c, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
}

// Runs one statement whose parameter `bytesAt` is bytes (bytea, sent as they are), the others text.
Result RunWithBytes(PGconn* c, const char* what, const char* sql, const std::vector<std::string>& params,
                    std::size_t bytesAt) {
    std::vector<const char*> values;
    // A text value ends at its NUL and its length is ignored; the binary one is measured by its
    // length, so it may hold NUL bytes. An empty string still has a non-null pointer and is sent
    // as empty bytes, not as SQL NULL.
    std::vector<int> lengths, formats;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i != bytesAt && params[i].find('\0') != std::string::npos)
            throw std::runtime_error(std::string(what) + ": NUL in a value");
        values.push_back(params[i].data());
        lengths.push_back(static_cast<int>(params[i].size()));
        formats.push_back(i == bytesAt ? 1 : 0);
    }
    PGresult* r = PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 0);
    return Checked(c, what, r);
}

// BEGIN … COMMIT, rolled back when the scope is left without a commit.
class Transaction {
public:
    explicit Transaction(PGconn* c) : c_(c) { Run(c_, "starting a transaction", "BEGIN"); }
    // A failed COMMIT leaves done_ unset, so a ROLLBACK still follows. Its outcome is ignored, as
    // a destructor must not throw; Release then decides whether the connection can be used again.
    ~Transaction() {
        if (!done_) PQclear(PQexec(c_, "ROLLBACK"));
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Run(c_, "committing", "COMMIT");
        done_ = true;
    }

private:
    PGconn* c_;
    bool done_ = false;
};

std::string Number(std::int64_t v) {
    return std::to_string(v);
}

std::string Real(double v) {
    char buffer[32];
    // Seventeen significant digits bring a double back unchanged: 0.1 is sent as
    // 0.10000000000000001. The longest such text has 24 characters, so the buffer is large enough.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

PlayGames::Achievement AchievementOf(const Result& r, const std::string& id) {
    return {id, r.Real(0, 0), r.Int(0, 1)};
}

}  // namespace

// Borrows one pooled connection for a scope. The entry goes back as it then stands, so the
// prepared mark set through Entry() stays with the connection. A method holding a Lease must not
// call another that takes one: with a capacity of 1 the second Acquire would wait forever.
class PostgresStorage::Lease {
public:
    explicit Lease(const PostgresStorage& storage) : storage_(storage), pooled_(storage.Acquire()) {}
    ~Lease() { storage_.Release(pooled_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PGconn* Conn() const { return pooled_.conn; }
    int Shard() const { return pooled_.shard; }
    Pooled& Entry() { return pooled_; }

private:
    const PostgresStorage& storage_;
    Pooled pooled_;
};

// The capacity is at least one, since Migrate already needs a lease. The random first shard makes
// it likely that separate server processes write to different count rows.
PostgresStorage::PostgresStorage(const std::string& uri, int connections)
    : uri_(uri),
      capacity_(std::max(1, connections)),
      firstShard_(static_cast<int>(std::random_device{}() % kShards)) {
    try {
        Migrate();
    } catch (...) {
        // No destructor runs for a constructor that throws: the connection opened for the migration is
        // closed here.
        for (const Pooled& p : idle_) PQfinish(p.conn);
        throw;
    }
}

// Closes just the idle connections, so the leases must have ended before.
PostgresStorage::~PostgresStorage() {
    for (const Pooled& p : idle_) PQfinish(p.conn);
}

PGconn* PostgresStorage::Connect() const {
    PGconn* c = PQconnectdb(uri_.c_str());
    if (!c || PQstatus(c) != CONNECTION_OK) {
        auto error = Error(c, "connecting to PostgreSQL");
        PQfinish(c);
        throw error;
    }
    // PostgreSQL's notices ("relation … already exists, skipping") are not the server's messages.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    return c;
}

// Prefers an idle connection, opens a new one while opened_ is below capacity_, and waits
// otherwise. opened_ counts leased and idle connections together.
PostgresStorage::Pooled PostgresStorage::Acquire() const {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty() || opened_ < capacity_; });
    if (!idle_.empty()) {
        Pooled p = idle_.back();
        idle_.pop_back();
        return p;
    }
    // Shards follow the opening order and wrap around: if kShards were 8 and the first shard 6,
    // four connections would get 6, 7, 0 and 1. Connections that share a shard wait on each
    // other's row lock, and the counts still add up.
    int shard = (firstShard_ + opened_) % kShards;
    // The place is taken before unlocking, so threads connecting at the same time cannot exceed
    // the capacity, and a slow connect does not block the pool.
    ++opened_;
    lock.unlock();
    try {
        return {Connect(), shard};
    } catch (...) {
        lock.lock();
        // Gives the place back and wakes a waiter, which could otherwise sleep on although there
        // is room again.
        --opened_;
        available_.notify_one();
        throw;
    }
}

void PostgresStorage::Release(Pooled pooled) const {
    // A connection that broke, or was left inside a transaction, is not handed out again.
    bool healthy = PQstatus(pooled.conn) == CONNECTION_OK && PQtransactionStatus(pooled.conn) == PQTRANS_IDLE;
    if (!healthy) PQfinish(pooled.conn);
    std::lock_guard lock(mutex_);
    if (healthy)
        idle_.push_back(pooled);
    else
        --opened_;
    available_.notify_one();
}

// Brings the schema to kSchemaVersion in one transaction. A database at version 1 runs
// kMigrations[1] and records 2; a new one starts from 0 and runs both steps. PostgreSQL's DDL is
// transactional, so a failing step undoes the ones before it.
void PostgresStorage::Migrate() {
    Lease l(*this);
    PGconn* c = l.Conn();
    Transaction t(c);
    // Taken before the version is read: a second process waits here until the first commits, then
    // reads the version that one recorded. The lock ends with the transaction.
    Run(c, "locking the schema", kMigrationLock);
    Run(c, "creating the version table",
        "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)");
    int at = static_cast<int>(
        Run(c, "reading the schema version", "SELECT coalesce(max(version), 0) FROM schema_version")
            .Int(0, 0));
    if (at > kSchemaVersion)
        throw std::runtime_error("the database has schema version " + std::to_string(at) +
                                 ", newer than this server's " + std::to_string(kSchemaVersion));
    for (int v = at + 1; v <= kSchemaVersion; ++v) {
        Run(c, "migrating the schema", kMigrations[v - 1]);
        Run(c, "recording the schema version", "INSERT INTO schema_version (version) VALUES ($1)",
            {Number(v)});
    }
    t.Commit();
    version_ = std::max(at, kSchemaVersion);
}

// ---- install counts ----

namespace {

// Adds `n` to this connection's shard row of the game and answers the game's total: the other shards as
// the statement sees them plus this shard's new value (a statement does not see its own change).
constexpr const char* kAddInstallsName = "add_installs";
// With shard 2 at 5, the other shards at 7 and 3 to add, the upsert returns 8 and the answer is
// 15. Without the shard <> $2 test the sum would add this shard's old 5 again.
constexpr const char* kAddInstalls =
    "WITH added AS ("
    "  INSERT INTO install_counts (gamesid, shard, count, first_counted, last_counted)"
    "  VALUES ($1, $2, $3, now(), now())"
    "  ON CONFLICT (gamesid, shard) DO UPDATE"
    "  SET count = install_counts.count + excluded.count, last_counted = excluded.last_counted"
    "  RETURNING count)"
    " SELECT (SELECT count FROM added)"
    " + (SELECT coalesce(sum(count), 0) FROM install_counts WHERE gamesid = $1 AND shard <> $2)";

}  // namespace

std::int64_t PostgresStorage::Increment(std::string_view gamesid) {
    return IncrementBatch({std::string(gamesid)}).front();
}

// Answers one total per entry, in the order given, repeats included. For {"a", "b", "a"} with a
// ending at 12, the statement adds 2, before["a"] becomes 10, and the two entries for a get 11 and
// 12.
std::vector<std::int64_t> PostgresStorage::IncrementBatch(const std::vector<std::string>& gamesids) {
    std::vector<std::int64_t> totals;
    if (gamesids.empty()) return totals;
    // One UPSERT per game, the games in a fixed order so two batches never wait on each other in a cycle.
    std::map<std::string, std::int64_t> perGame;
    for (const std::string& id : gamesids) ++perGame[id];
    Lease l(*this);
    PGconn* c = l.Conn();
    // Parsed and planned once per connection: the statement then costs a third less of the commit that
    // every report waits for.
    if (!l.Entry().installsPrepared) {
        // A prepared statement belongs to its session, so the mark sits on the pool entry and not
        // on the storage.
        Checked(c, "preparing the install count", PQprepare(c, kAddInstallsName, kAddInstalls, 3, nullptr));
        l.Entry().installsPrepared = true;
    }
    std::map<std::string, std::int64_t> before;
    // A single statement commits on its own; several make one transaction.
    std::optional<Transaction> t;
    // Without a transaction, a failure on the second game would leave the first one counted
    // although the caller got an exception.
    if (perGame.size() > 1) t.emplace(c);
    for (const auto& [id, n] : perGame) {
        auto r = RunPrepared(c, "counting installs", kAddInstallsName, {id, Number(l.Shard()), Number(n)});
        before[id] = r.Int(0, 0) - n;
    }
    if (t) t->Commit();
    totals.reserve(gamesids.size());
    for (const std::string& id : gamesids) totals.push_back(++before[id]);
    return totals;
}

std::int64_t PostgresStorage::Count(std::string_view gamesid) const {
    Lease l(*this);
    return Run(l.Conn(), "reading a count",
               "SELECT coalesce(sum(count), 0) FROM install_counts WHERE gamesid = $1",
               {std::string(gamesid)})
        .Int(0, 0);
}

std::map<std::string, std::int64_t> PostgresStorage::Counts() const {
    Lease l(*this);
    auto r = Run(l.Conn(), "reading the counts",
                 "SELECT gamesid, sum(count) FROM install_counts GROUP BY gamesid");
    std::map<std::string, std::int64_t> out;
    for (int i = 0; i < r.Rows(); ++i) out[r.Text(i, 0)] = r.Int(i, 1);
    return out;
}

// ---- analytics events ----

PostgresStorage::Stored PostgresStorage::Store(const std::string& install, const std::vector<Event>& events) {
    Lease l(*this);
    PGconn* c = l.Conn();
    Stored result;
    // One transaction for the batch: a failing event undoes those before it, so the caller can
    // send the whole batch again.
    Transaction t(c);
    for (const Event& e : events) {
        auto r = Run(c, "storing an event",
                     "INSERT INTO analytics_events (install, id, service, name, params, made, received)"
                     " VALUES ($1, $2, $3, $4, $5, $6, now()) ON CONFLICT (install, id) DO NOTHING",
                     {install, e.id, e.service, e.name, e.params, Number(e.time)});
        // A conflict on (install, id) touches no row. Of three events with one sent before, two
        // are stored and one is a duplicate; an id repeated within the batch is a duplicate too.
        if (r.Affected() == 1)
            ++result.stored;
        else
            ++result.duplicates;
    }
    t.Commit();
    return result;
}

std::map<std::string, std::map<std::string, std::int64_t>> PostgresStorage::Summary() const {
    Lease l(*this);
    auto r = Run(l.Conn(), "reading the events",
                 "SELECT service, name, count(*) FROM analytics_events GROUP BY service, name");
    std::map<std::string, std::map<std::string, std::int64_t>> out;
    for (int i = 0; i < r.Rows(); ++i) out[r.Text(i, 0)][r.Text(i, 1)] = r.Int(i, 2);
    return out;
}

// ---- Play Games ----

PostgresStorage::Auth PostgresStorage::Authenticate(const std::string& player, const std::string& key,
                                                    const std::string& name) {
    const std::string hash = Sha256Hex(key);
    Lease l(*this);
    PGconn* c = l.Conn();
    Transaction t(c);
    // Inserting comes first: when two first requests arrive together, the second waits for the
    // first to commit, inserts nothing and is checked against the stored hash. Reading first would
    // let both see no player.
    auto inserted = Run(c, "registering a player",
                        "INSERT INTO pg_players (player, key_hash, name, created) VALUES ($1, $2, $3, now())"
                        " ON CONFLICT (player) DO NOTHING",
                        {player, hash, name});
    if (inserted.Affected() == 0) {
        auto r = Run(c, "reading a player", "SELECT key_hash FROM pg_players WHERE player = $1 FOR UPDATE",
                     {player});
        // Returning without a commit rolls back, so a wrong key leaves the stored name as it was.
        if (r.Rows() != 1 || r.Text(0, 0) != hash) return Auth::WrongKey;
        Run(c, "renaming a player", "UPDATE pg_players SET name = $2 WHERE player = $1", {player, name});
    }
    t.Commit();
    return Auth::Ok;
}

PostgresStorage::Auth PostgresStorage::Check(const std::string& player, const std::string& key) const {
    const std::string hash = Sha256Hex(key);
    Lease l(*this);
    auto r = Run(l.Conn(), "reading a player", "SELECT key_hash FROM pg_players WHERE player = $1", {player});
    if (r.Rows() == 0) return Auth::Unknown;
    return r.Text(0, 0) == hash ? Auth::Ok : Auth::WrongKey;
}

// A single upsert, so concurrent reports cannot lower each other: with 40 stored, a report of 25
// keeps and returns 40. Steps already counted are left alone.
PostgresStorage::Achievement PostgresStorage::ReportProgress(const std::string& player, const std::string& id,
                                                             double progress) {
    Lease l(*this);
    auto r = Run(l.Conn(), "reporting progress",
                 "INSERT INTO pg_achievements (player, id, progress, steps) VALUES ($1, $2, $3, 0)"
                 " ON CONFLICT (player, id) DO UPDATE"
                 " SET progress = greatest(pg_achievements.progress, excluded.progress)"
                 " RETURNING progress, steps",
                 {player, id, Real(progress)});
    return AchievementOf(r, id);
}

// Adds to the stored steps and leaves progress alone. An existing row's sum stops at 1000000000,
// so 999999990 plus 20 stores and returns that limit.
PostgresStorage::Achievement PostgresStorage::Increment(const std::string& player, const std::string& id,
                                                        std::int64_t steps) {
    Lease l(*this);
    auto r = Run(l.Conn(), "adding steps",
                 "INSERT INTO pg_achievements (player, id, progress, steps) VALUES ($1, $2, 0, $3)"
                 " ON CONFLICT (player, id) DO UPDATE"
                 " SET steps = least(pg_achievements.steps + excluded.steps, 1000000000)"
                 " RETURNING progress, steps",
                 {player, id, Number(steps)});
    return AchievementOf(r, id);
}

std::vector<PostgresStorage::Achievement> PostgresStorage::Achievements(const std::string& player) const {
    Lease l(*this);
    // Byte order, as SQLite sorts, whatever the database's collation.
    auto r =
        Run(l.Conn(), "reading achievements",
            "SELECT id, progress, steps FROM pg_achievements WHERE player = $1 ORDER BY id COLLATE \"C\"",
            {player});
    std::vector<Achievement> out;
    out.reserve(static_cast<std::size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Text(i, 0), r.Real(i, 1), r.Int(i, 2)});
    return out;
}

// A lower or equal score fails the WHERE and leaves score and seq alone, so repeating a best does
// not cost its place among equals. With 500 stored, 450 changes nothing; the upsert then returns
// no row, which is why the best is read separately. Gaps in seq do not matter, since it is only
// compared.
std::int64_t PostgresStorage::ReportScore(const std::string& player, const std::string& leaderboard,
                                          std::int64_t score) {
    Lease l(*this);
    PGconn* c = l.Conn();
    Transaction t(c);
    // seq orders equal scores: a new best takes the next number, so whoever reached a score first ranks
    // first.
    Run(c, "reporting a score",
        "INSERT INTO pg_scores (leaderboard, player, score, seq) VALUES ($1, $2, $3, "
        "nextval('pg_scores_seq'))"
        " ON CONFLICT (leaderboard, player) DO UPDATE SET score = excluded.score, seq = excluded.seq"
        " WHERE excluded.score > pg_scores.score",
        {leaderboard, player, Number(score)});
    auto r = Run(c, "reading a score", "SELECT score FROM pg_scores WHERE leaderboard = $1 AND player = $2",
                 {leaderboard, player});
    std::int64_t best = r.Rows() ? r.Int(0, 0) : score;
    t.Commit();
    return best;
}

// The join leaves out scores whose player has no row in pg_players. A negative limit becomes 0,
// because PostgreSQL raises an error for a negative LIMIT. Ranks are positions, so two equal
// scores at the top get 1 and 2.
std::vector<PostgresStorage::Score> PostgresStorage::Leaderboard(const std::string& leaderboard,
                                                                 int limit) const {
    Lease l(*this);
    auto r = Run(l.Conn(), "reading a leaderboard",
                 "SELECT p.name, s.score FROM pg_scores s JOIN pg_players p ON p.player = s.player"
                 " WHERE s.leaderboard = $1 ORDER BY s.score DESC, s.seq ASC LIMIT $2",
                 {leaderboard, Number(std::max(0, limit))});
    std::vector<Score> out;
    out.reserve(static_cast<std::size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) out.push_back({i + 1, r.Text(i, 0), r.Int(i, 1)});
    return out;
}

PostgresStorage::SavedGame PostgresStorage::Open(const std::string& player, const std::string& name) const {
    Lease l(*this);
    auto r = Run(l.Conn(), "opening a saved game",
                 "SELECT version, data, previous_version, previous_data FROM pg_saves"
                 " WHERE player = $1 AND name = $2",
                 {player, name});
    SavedGame g;
    if (r.Rows()) g = {r.Int(0, 0), r.Text(0, 1), r.Int(0, 2), r.Text(0, 3)};
    return g;
}

// Base 0 may only insert; another base may only update that exact version. With version 3 stored
// and two devices committing on 3, the first makes 4 and the second matches no row and gets
// {false, 4}.
PostgresStorage::Commit PostgresStorage::CommitSave(const std::string& player, const std::string& name,
                                                    std::int64_t baseVersion, const std::string& data) {
    Lease l(*this);
    PGconn* c = l.Conn();
    // Each write is one statement that only succeeds on the version it was based on, so two devices
    // committing at once cannot both win.
    if (baseVersion == 0) {
        auto r =
            Run(c, "saving a game",
                "INSERT INTO pg_saves (player, name, version, data, previous_version, previous_data, saved)"
                " VALUES ($1, $2, 1, $3, 0, '', now()) ON CONFLICT (player, name) DO NOTHING",
                {player, name, data});
        if (r.Affected() == 1) return {true, 1};
    } else {
        // The right-hand sides read the row as it was before the update, so the old version and
        // data are kept although the same statement replaces them.
        auto r = Run(c, "saving a game",
                     "UPDATE pg_saves SET previous_version = version, previous_data = data,"
                     " version = version + 1, data = $3, saved = now()"
                     " WHERE player = $1 AND name = $2 AND version = $4 RETURNING version",
                     {player, name, data, Number(baseVersion)});
        if (r.Rows() == 1) return {true, r.Int(0, 0)};
    }
    // Reached after a refusal. As a statement of its own it may report a version newer than the
    // one that caused the refusal; 0 says there is no such save.
    auto current = Run(c, "reading a saved game",
                       "SELECT version FROM pg_saves WHERE player = $1 AND name = $2", {player, name});
    return {false, current.Rows() ? current.Int(0, 0) : 0};
}

// ---- base documents and house-ad files ----

namespace {

// The channel every change of the served content is announced on, with its stamp.
constexpr const char* kContentChannel = "quorvanta_content";

// The statements of each kind's table, in the order of ServedContent::Kind.
struct ContentSql {
    // index and read must return the same first five columns, in the order ItemOf takes them; read
    // adds the bytes as the sixth.
    const char* index;
    const char* read;
    // Takes name, bytes, hash and stamp as $1 to $4; Apply relies on the bytes coming second.
    const char* put;
    const char* remove;
};
constexpr ContentSql kContentSql[] = {
    {"SELECT name, version, extract(epoch FROM updated)::bigint, sha256, octet_length(bytes)"
     " FROM base_documents ORDER BY name COLLATE \"C\"",
     "SELECT name, version, extract(epoch FROM updated)::bigint, sha256, octet_length(bytes), bytes"
     " FROM base_documents WHERE name = $1",
     "INSERT INTO base_documents (name, bytes, sha256, version, updated) VALUES ($1, $2, $3, $4, now())"
     " ON CONFLICT (name) DO UPDATE SET bytes = excluded.bytes, sha256 = excluded.sha256,"
     " version = excluded.version, updated = excluded.updated",
     "DELETE FROM base_documents WHERE name = $1"},
    {"SELECT name, version, extract(epoch FROM updated)::bigint, sha256, octet_length(bytes)"
     " FROM house_ad_files ORDER BY name COLLATE \"C\"",
     "SELECT name, version, extract(epoch FROM updated)::bigint, sha256, octet_length(bytes), bytes"
     " FROM house_ad_files WHERE name = $1",
     "INSERT INTO house_ad_files (name, bytes, sha256, version, updated) VALUES ($1, $2, $3, $4, now())"
     " ON CONFLICT (name) DO UPDATE SET bytes = excluded.bytes, sha256 = excluded.sha256,"
     " version = excluded.version, updated = excluded.updated",
     "DELETE FROM house_ad_files WHERE name = $1"},
};

const ContentSql& SqlOf(ServedContent::Kind kind) {
    return kContentSql[kind == ServedContent::Kind::Document ? 0 : 1];
}

ServedContent::Item ItemOf(const Result& r, int row) {
    ServedContent::Item item;
    item.name = r.Text(row, 0);
    item.version = r.Int(row, 1);
    item.updated = r.Int(row, 2);
    item.sha256 = r.Text(row, 3);
    item.size = static_cast<std::uint64_t>(r.Int(row, 4));
    return item;
}

// LISTEN on a connection of its own. A lost connection is opened again at the next Wait.
class PostgresListener final : public ContentListener {
public:
    // When the first connect fails the destructor does not run, so the descriptor is closed by
    // hand; Connect has already freed the connection.
    explicit PostgresListener(std::string uri) : uri_(std::move(uri)), wake_(::eventfd(0, EFD_CLOEXEC)) {
        if (wake_ < 0) throw std::runtime_error("eventfd failed");
        if (!Connect()) {
            ::close(wake_);
            throw std::runtime_error("listening for content changes: " + error_);
        }
    }
    ~PostgresListener() override {
        PQfinish(conn_);
        ::close(wake_);
    }
    PostgresListener(const PostgresListener&) = delete;
    PostgresListener& operator=(const PostgresListener&) = delete;

    bool Announces() const override { return true; }

    // Returns true when the content may have changed: on an announcement, a lost connection or a
    // new one. Timeout and Interrupt give false. The connection is used without a lock, so one
    // thread at a time may wait; Interrupt touches just the eventfd and may come from another.
    bool Wait(std::chrono::milliseconds timeout) override {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // Announcements made while nothing was listening are not delivered later, so a
            // successful reconnect counts as a change.
            if (Connect()) return true;
            // Still unreachable: tried again at the next Wait, after this one's time.
            pollfd wake{wake_, POLLIN, 0};
            if (::poll(&wake, 1, static_cast<int>(timeout.count())) > 0) Drain();
            return false;
        }
        // Other traffic (a notice, the first part of an error) wakes the poll too: waited on until the time
        // is up.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Worked out again on each pass, so unrelated traffic cannot stretch the wait: 300 ms
            // into a 1000 ms timeout, the next poll gets at most 700.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fds[2] = {{PQsocket(conn_), POLLIN, 0}, {wake_, POLLIN, 0}};
            if (left.count() < 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) return false;
            // Tested before the connection; an announcement arriving together with the interrupt
            // stays unread for the next Wait.
            if (fds[1].revents) {
                Drain();
                return false;
            }
            if (!PQconsumeInput(conn_) || PQstatus(conn_) != CONNECTION_OK) {
                std::fprintf(stderr, "quorvanta-server: the content listener lost its connection: %s",
                             PQerrorMessage(conn_));
                PQfinish(conn_);
                conn_ = nullptr;
                return true;  // what changed meanwhile is found by the stamp
            }
            bool announced = false;
            while (PGnotify* n = PQnotifies(conn_)) {
                announced = true;
                PQfreemem(n);
            }
            if (announced) return true;
        }
    }

    // The eventfd keeps its count until it is read, so an interrupt sent before Wait reaches its
    // poll is not lost.
    void Interrupt() override {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
    }

private:
    // Takes a null or broken connection, since PQfinish ignores null. LISTEN is sent again each
    // time because the registration ends with its session. On failure conn_ is null, which makes
    // the next Wait try again.
    bool Connect() {
        PQfinish(conn_);
        conn_ = PQconnectdb(uri_.c_str());
        if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
            PQsetNoticeProcessor(
                conn_, [](void*, const char*) {}, nullptr);
            PGresult* r = PQexec(conn_, (std::string("LISTEN ") + kContentChannel).c_str());
            bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (ok) return true;
        }
        error_ = conn_ ? PQerrorMessage(conn_) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        return false;
    }
    // Resets the count, however many interrupts it gathered; otherwise the next poll would return
    // at once. The read blocks while the count is 0, so call this only after poll has reported the
    // descriptor.
    void Drain() {
        std::uint64_t count = 0;
        [[maybe_unused]] auto n = ::read(wake_, &count, sizeof count);
    }

    std::string uri_;
    PGconn* conn_ = nullptr;
    int wake_;
    std::string error_;
};

}  // namespace

std::int64_t PostgresStorage::Stamp() const {
    Lease l(*this);
    return Run(l.Conn(), "reading the content stamp", "SELECT stamp FROM content_stamp WHERE id = 1")
        .Int(0, 0);
}

std::vector<ServedContent::Item> PostgresStorage::Index(Kind kind) const {
    Lease l(*this);
    auto r = Run(l.Conn(), "listing the served content", SqlOf(kind).index);
    std::vector<Item> items;
    items.reserve(static_cast<std::size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) items.push_back(ItemOf(r, i));
    return items;
}

std::optional<ServedContent::Item> PostgresStorage::Read(Kind kind, const std::string& name) const {
    Lease l(*this);
    auto r = Run(l.Conn(), "reading served content", SqlOf(kind).read, {name});
    if (r.Rows() == 0) return std::nullopt;
    Item item = ItemOf(r, 0);
    // bytea arrives in its text form; turned back into the bytes here.
    std::size_t length = 0;
    // The temporary string lasts until the end of this full expression, long enough for the call.
    // The returned buffer is libpq's own allocation and needs PQfreemem.
    unsigned char* bytes =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(r.Text(0, 5).c_str()), &length);
    if (!bytes) throw std::runtime_error("reading served content: out of memory");
    item.bytes.assign(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return item;
}

// Applies the changes in order under one new stamp: if the stamp was 7, written rows get version
// 8, and 8 is announced and returned. A failure rolls back rows and stamp together.
std::int64_t PostgresStorage::Apply(const std::vector<Change>& changes) {
    // Stamp() takes its own lease, so it must be called before the one below.
    if (changes.empty()) return Stamp();
    Lease l(*this);
    PGconn* c = l.Conn();
    Transaction t(c);
    // Taking the stamp's row lock also puts concurrent changes in one order.
    const std::int64_t stamp = Run(c, "taking the next content stamp",
                                   "UPDATE content_stamp SET stamp = stamp + 1 WHERE id = 1 RETURNING stamp")
                                   .Int(0, 0);
    for (const Change& change : changes) {
        const ContentSql& sql = SqlOf(change.kind);
        // No bytes means remove, while an empty value is still written as a file. Removing a name
        // that has no row is not an error.
        if (change.bytes) {
            RunWithBytes(c, "writing served content", sql.put,
                         {change.name, *change.bytes, Sha256Hex(*change.bytes), Number(stamp)}, 1);
        } else {
            Run(c, "removing served content", sql.remove, {change.name});
        }
    }
    // Delivered to the listeners when, and only if, the transaction commits.
    Run(c, "announcing the change", "SELECT pg_notify($1, $2)", {kContentChannel, Number(stamp)});
    t.Commit();
    return stamp;
}

// The listener's connection does not count toward capacity_, so a long wait on it takes nothing
// from the pool.
std::unique_ptr<ContentListener> PostgresStorage::Listen() {
    return std::make_unique<PostgresListener>(uri_);
}

}  // namespace quorvanta::server::storage
