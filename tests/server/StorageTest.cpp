// The server's storage on the engine under test (SQLite, or PostgreSQL in the PostgreSQL run): the same
// answers and transactions on both, and two openings of one database behaving as two server processes do.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <latch>
#include <thread>

#include "StorageUnderTest.h"
#include "TempFolder.h"
#include "server/ServerOptions.h"

namespace {

using namespace quorvanta::server::storage;

class Storage : public ::testing::Test {
protected:
    std::unique_ptr<ServerStorage> OpenIt() const { return StorageUnderTest::Open(tmp.Path() / "server.db"); }

    // Runs SQL straight on the database, past the server's storage.
    void RawSql(const std::string& sql) const {
        auto database = StorageUnderTest::DatabaseFor(tmp.Path() / "server.db");
        if (database.engine == Database::Engine::Postgres) {
            PGconn* c = PQconnectdb(database.location.c_str());
            PGresult* r = PQexec(c, sql.c_str());
            EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
            PQclear(r);
            PQfinish(c);
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(database.location.c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
    }

    TempFolder tmp;
};

TEST_F(Storage, ABatchOfReportsIsCountedTogetherAndAnswersEachReportsTotal) {
    auto storage = OpenIt();
    InstallCounts& installs = storage->Installs();
    EXPECT_EQ(installs.IncrementBatch({}), std::vector<std::int64_t>{});
    EXPECT_EQ(installs.IncrementBatch({"com.a", "com.b", "com.a", "com.a"}),
              (std::vector<std::int64_t>{1, 1, 2, 3}));
    EXPECT_EQ(installs.Increment("com.a"), 4);
    EXPECT_EQ(installs.IncrementBatch({"com.b"}), std::vector<std::int64_t>{2});
    EXPECT_EQ(installs.Count("com.a"), 4);
    EXPECT_EQ(installs.Count("com.none"), 0);
    EXPECT_EQ(installs.Counts(), (std::map<std::string, std::int64_t>{{"com.a", 4}, {"com.b", 2}}));
    // An identifier that would break a statement built from text is just an identifier.
    EXPECT_EQ(installs.Increment("x'); DROP TABLE install_counts; --"), 1);
    EXPECT_EQ(installs.Counts().size(), 3u);
}

TEST_F(Storage, TheSchemaIsVersionedKeptOnReopeningAndANewerOneIsRefused) {
    {
        auto storage = OpenIt();
        EXPECT_EQ(storage->SchemaVersion(), kSchemaVersion);
        storage->Installs().Increment("com.a");
    }
    {
        auto again = OpenIt();
        EXPECT_EQ(again->SchemaVersion(), kSchemaVersion);
        EXPECT_EQ(again->Installs().Count("com.a"), 1);
    }
    // A newer server migrated this database: an older one must not write into a schema it does not know.
    RawSql("INSERT INTO schema_version (version) VALUES (" + std::to_string(kSchemaVersion + 1) + ")");
    EXPECT_THROW(OpenIt(), std::runtime_error);
}

TEST_F(Storage, TwoOpeningsOfOneDatabaseShareEveryTable) {
    auto one = OpenIt();
    auto two = OpenIt();

    // Reports from both, in single reports and batches from many threads at once, are all counted.
    constexpr int kThreads = 8, kRounds = 25;
    std::latch go(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            InstallCounts& installs = (t % 2 ? one : two)->Installs();
            go.arrive_and_wait();
            for (int r = 0; r < kRounds; ++r) {
                try {
                    if (t % 4 < 2)
                        installs.Increment("com.game");
                    else
                        installs.IncrementBatch({"com.game", "com.other", "com.game"});
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(one->Installs().Counts(),
              (std::map<std::string, std::int64_t>{{"com.game", 4 * kRounds + 4 * kRounds * 2},
                                                   {"com.other", 4 * kRounds}}));

    // Scores posted through each are on the one leaderboard; equal scores rank by who reached them first.
    PlayGames& a = one->Games();
    PlayGames& b = two->Games();
    EXPECT_EQ(a.Authenticate("p1", "key-one-0123456789", "Ann"), PlayGames::Auth::Ok);
    EXPECT_EQ(b.Authenticate("p2", "key-two-0123456789", "Bob"), PlayGames::Auth::Ok);
    EXPECT_EQ(b.Authenticate("p1", "not-the-key-000000", "Eve"), PlayGames::Auth::WrongKey);
    EXPECT_EQ(b.Check("p1", "key-one-0123456789"), PlayGames::Auth::Ok);
    EXPECT_EQ(a.Check("p3", "key-one-0123456789"), PlayGames::Auth::Unknown);
    EXPECT_EQ(a.ReportScore("p1", "best", 500), 500);
    EXPECT_EQ(b.ReportScore("p2", "best", 500), 500);
    EXPECT_EQ(a.ReportScore("p1", "best", 100), 500);  // the best stays
    auto board = b.Leaderboard("best", 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].name, "Ann");
    EXPECT_EQ(board[1].name, "Bob");
    EXPECT_EQ(board[1].rank, 2);
    EXPECT_EQ(a.Leaderboard("best", 1).size(), 1u);

    // Achievements: progress only grows, steps add up, listed in byte order.
    EXPECT_EQ(a.ReportProgress("p1", "b_ach", 40.5).progress, 40.5);
    EXPECT_EQ(b.ReportProgress("p1", "b_ach", 10).progress, 40.5);
    EXPECT_EQ(b.Increment("p1", "B_steps", 3).steps, 3);
    EXPECT_EQ(a.Increment("p1", "B_steps", 4).steps, 7);
    auto list = b.Achievements("p1");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "B_steps");
    EXPECT_EQ(list[1].id, "b_ach");

    // A saved game written through one is read through the other, and a stale commit is refused there.
    EXPECT_EQ(b.Open("p1", "slot").version, 0);
    auto first = a.CommitSave("p1", "slot", 0, "one");
    EXPECT_TRUE(first.committed);
    EXPECT_EQ(first.version, 1);
    auto stale = b.CommitSave("p1", "slot", 0, "other device");
    EXPECT_FALSE(stale.committed);
    EXPECT_EQ(stale.version, 1);
    EXPECT_EQ(b.CommitSave("p1", "slot", 1, "two").version, 2);
    EXPECT_FALSE(b.CommitSave("p1", "never", 3, "x").committed);
    auto kept = a.Open("p1", "slot");
    EXPECT_EQ(kept.version, 2);
    EXPECT_EQ(kept.data, "two");
    EXPECT_EQ(kept.previousVersion, 1);
    EXPECT_EQ(kept.previousData, "one");

    // An event sent again through the other opening is stored once.
    std::vector<EventLog::Event> events{{"e1", "firebase", "level_start", "{}", 1},
                                        {"e2", "firebase", "level_start", "{\"n\":2}", 2}};
    auto stored = one->Events().Store("install-1", events);
    EXPECT_EQ(stored.stored, 2);
    auto again = two->Events().Store("install-1", events);
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.duplicates, 2);
    EXPECT_EQ(two->Events().Summary()["firebase"]["level_start"], 2);
}

TEST_F(Storage, ConcurrentFirstSignInsOfOneAccountKeepOneKey) {
    auto one = OpenIt();
    auto two = OpenIt();
    std::latch go(2);
    PlayGames::Auth results[2];
    std::thread ta([&] {
        go.arrive_and_wait();
        results[0] = one->Games().Authenticate("p1", "key-one-0123456789", "One");
    });
    std::thread tb([&] {
        go.arrive_and_wait();
        results[1] = two->Games().Authenticate("p1", "key-two-0123456789", "Two");
    });
    ta.join();
    tb.join();
    // Exactly one registered the account; the other key is refused from then on.
    EXPECT_NE(results[0], results[1]);
    const std::string winner =
        results[0] == PlayGames::Auth::Ok ? "key-one-0123456789" : "key-two-0123456789";
    const std::string loser = results[0] == PlayGames::Auth::Ok ? "key-two-0123456789" : "key-one-0123456789";
    EXPECT_EQ(one->Games().Check("p1", winner), PlayGames::Auth::Ok);
    EXPECT_EQ(two->Games().Check("p1", loser), PlayGames::Auth::WrongKey);
}

TEST(DatabaseOption, NamesAnEngineAndComesFromTheFlagTheEnvironmentOrTheSqliteFile) {
    struct Case {
        const char* text;
        bool valid;
        Database::Engine engine;
        const char* location;
    };
    const Case cases[] = {
        {"sqlite:/data/server.db", true, Database::Engine::Sqlite, "/data/server.db"},
        {"postgresql:///quorvanta?host=/run/postgresql", true, Database::Engine::Postgres,
         "postgresql:///quorvanta?host=/run/postgresql"},
        {"postgres://db.example/quorvanta", true, Database::Engine::Postgres,
         "postgres://db.example/quorvanta"},
        {"sqlite:", false, {}, ""},
        {"/data/server.db", false, {}, ""},
        {"mysql://db/quorvanta", false, {}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = Database::Parse(c.text, error);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (!parsed) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(parsed->engine, c.engine) << c.text;
        EXPECT_EQ(parsed->location, c.location) << c.text;
    }

    using quorvanta::server::ServerOptions;
    const char* saved = std::getenv("QUORVANTA_DATABASE");
    const std::string restore = saved ? saved : "";
    std::string error;
    unsetenv("QUORVANTA_DATABASE");
    EXPECT_EQ(ServerOptions::Parse({"--db", "/x.db"}, error)->database, "");  // the SQLite file --db
    EXPECT_FALSE(ServerOptions::Parse({"--database", "/x.db"}, error));
    setenv("QUORVANTA_DATABASE", "postgresql:///from-env", 1);
    EXPECT_EQ(ServerOptions::Parse({"--db", "/x.db"}, error)->database, "postgresql:///from-env");
    EXPECT_EQ(ServerOptions::Parse({"--database=sqlite:/y.db"}, error)->database, "sqlite:/y.db");
    if (saved)
        setenv("QUORVANTA_DATABASE", restore.c_str(), 1);
    else
        unsetenv("QUORVANTA_DATABASE");
}

}  // namespace
