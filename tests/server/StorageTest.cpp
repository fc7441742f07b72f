// The server's storage on the engine under test (SQLite, or PostgreSQL in the PostgreSQL run): the same
// answers and transactions on both, and two openings of one database behaving as two server processes do.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <latch>
#include <thread>

#include "StorageUnderTest.h"
#include "TempFolder.h"
#include "server/ContentImport.h"
#include "server/DatabaseSource.h"
#include "server/KeyHash.h"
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
            EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
                << PQresultErrorMessage(r);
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

TEST_F(Storage, ServedContentChangesInOneStepUnderTheNextStamp) {
    auto storage = OpenIt();
    ServedContent& content = storage->Content();
    using Kind = ServedContent::Kind;
    EXPECT_EQ(content.Stamp(), 0);
    EXPECT_TRUE(content.Index(Kind::File).empty());

    // Bytes go in and come out as they are (NUL, high bytes); names reach SQL only as bound values.
    const std::string clip("\0\x01\xff\xfe mp4 \0", 10);
    const std::string odd = "x'); DROP TABLE base_documents; --";
    EXPECT_EQ(content.Apply({{Kind::Document, "com.a.json", R"({"v":1})"},
                             {Kind::Document, odd, "{}"},
                             {Kind::File, "video/clip.mp4", clip}}),
              1);
    auto documents = content.Index(Kind::Document);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].name, "com.a.json");
    EXPECT_EQ(documents[0].version, 1);
    EXPECT_EQ(documents[0].size, 7u);
    EXPECT_EQ(documents[1].name, odd);
    auto file = content.Read(Kind::File, "video/clip.mp4");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bytes, clip);
    EXPECT_EQ(file->size, clip.size());
    EXPECT_EQ(file->sha256, quorvanta::server::Sha256Hex(clip));
    EXPECT_LE(std::abs(file->updated - static_cast<std::int64_t>(std::time(nullptr))), 60);
    // The kinds are apart: a document's name is no file.
    EXPECT_FALSE(content.Read(Kind::File, "com.a.json"));

    // A second change: one rewritten, one removed, the untouched one keeps its version.
    EXPECT_EQ(
        content.Apply({{Kind::Document, "com.a.json", R"({"v":2})"}, {Kind::File, "video/clip.mp4", {}}}), 2);
    EXPECT_EQ(content.Read(Kind::Document, "com.a.json")->bytes, R"({"v":2})");
    EXPECT_EQ(content.Read(Kind::Document, "com.a.json")->version, 2);
    EXPECT_EQ(content.Read(Kind::Document, odd)->version, 1);
    EXPECT_FALSE(content.Read(Kind::File, "video/clip.mp4"));
    // Nothing to change takes no stamp.
    EXPECT_EQ(content.Apply({}), 2);
    EXPECT_EQ(OpenIt()->Content().Stamp(), 2);
}

TEST_F(Storage, ADatabaseOfTheVersionBeforeServedContentIsMigratedAndKeepsItsData) {
    OpenIt()->Installs().Increment("com.a");
    // What the previous server left: no content tables, schema version 1.
    RawSql(
        "DROP TABLE base_documents; DROP TABLE house_ad_files; DROP TABLE content_stamp;"
        " DELETE FROM schema_version WHERE version > 1");
    auto storage = OpenIt();
    EXPECT_EQ(storage->SchemaVersion(), kSchemaVersion);
    EXPECT_EQ(storage->Installs().Count("com.a"), 1);
    EXPECT_EQ(storage->Content().Apply({{ServedContent::Kind::Document, "com.a.json", "{}"}}), 1);
}

TEST_F(Storage, AnImportMirrorsItsFoldersUnderTheNamesTheyAreServedBy) {
    namespace fs = std::filesystem;
    using Kind = ServedContent::Kind;
    auto write = [](const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const fs::path config = tmp.Path() / "config", files = tmp.Path() / "files";
    write(config / "com.a.json", R"({"a":1})");
    write(config / "notes.txt", "not a document");
    write(config / "com..a.json", "{}");
    write(config / ".hidden.json", "{}");
    write(files / "a/b.png", "png");
    write(files / ".git/config", "hidden folder");
    write(files / "a/.secret", "hidden file");
    write(tmp.Path() / "outside.png", "outside");
    fs::create_symlink(tmp.Path() / "outside.png", files / "leak.png");
    fs::create_symlink("a/b.png", files / "alias.png");

    auto storage = OpenIt();
    ServedContent& content = storage->Content();
    auto report = quorvanta::server::ImportContent(content, config, files);
    EXPECT_TRUE(report.refused.empty());
    EXPECT_EQ(report.written, 3u);
    auto skipped = report.skipped;
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped,
              (std::vector<std::string>{".git", "a/.secret", "com..a.json", "leak.png", "notes.txt"}));
    auto names = [&content](Kind kind) {
        std::vector<std::string> out;
        for (const auto& item : content.Index(kind)) out.push_back(item.name);
        return out;
    };
    EXPECT_EQ(names(Kind::Document), std::vector<std::string>{"com.a.json"});
    EXPECT_EQ(names(Kind::File), (std::vector<std::string>{"a/b.png", "alias.png"}));
    EXPECT_EQ(content.Read(Kind::File, "alias.png")->bytes, "png");

    // Only the kind with a folder is touched; what left its folder is removed, the rest kept as it was.
    fs::remove(files / "alias.png");
    auto again = quorvanta::server::ImportContent(content, std::nullopt, files);
    EXPECT_EQ(again.written, 0u);
    EXPECT_EQ(again.removed, 1u);
    EXPECT_EQ(again.unchanged, 1u);
    EXPECT_EQ(names(Kind::Document), std::vector<std::string>{"com.a.json"});
    EXPECT_EQ(content.Read(Kind::File, "a/b.png")->version, 1);
}

TEST_F(Storage, AChangeThroughOneOpeningReachesTheOthersDocumentsAndFiles) {
    using quorvanta::server::BaseDocument;
    using quorvanta::server::DatabaseSource;
    using quorvanta::server::HouseAdFile;
    using Kind = ServedContent::Kind;
    auto writer = OpenIt();
    auto reader = OpenIt();
    writer->Content().Apply({{Kind::Document, "com.a.json", R"({"v":1})"}, {Kind::File, "a/b.png", "png-1"}});

    std::atomic<int> prepared{0};
    // A check interval no test waits for: every look below is an explicit Check (on PostgreSQL the
    // source's own thread may be first, woken by the announcement).
    DatabaseSource source(
        reader->Content(),
        [&prepared](const std::string& body) {
            ++prepared;
            return std::make_shared<std::string>("ready " + body);
        },
        std::chrono::hours(1));
    EXPECT_EQ(source.FindDocument("com.a.json")->body, R"({"v":1})");
    EXPECT_EQ(*std::static_pointer_cast<std::string>(source.FindDocument("com.a.json")->prepared),
              R"(ready {"v":1})");
    EXPECT_EQ(*source.FindFile("a/b.png").bytes, "png-1");
    const std::string etag = source.FindFile("a/b.png").etag;

    struct Look {
        std::string path;
        HouseAdFile::Status status;
    };
    for (const Look& look :
         {Look{"a/b.png", HouseAdFile::Status::Found}, Look{"a/c.png", HouseAdFile::Status::NotFound},
          Look{"a/../b.png", HouseAdFile::Status::Refused}, Look{".hidden", HouseAdFile::Status::Refused},
          Look{"a//b.png", HouseAdFile::Status::Refused}, Look{"", HouseAdFile::Status::Refused}})
        EXPECT_EQ(source.FindFile(look.path).status, look.status) << look.path;
    EXPECT_EQ(source.FindDocument("com.none.json")->status, BaseDocument::Status::NotFound);
    EXPECT_FALSE(source.Check());  // nothing changed

    // A document written past the import (straight into the table) that is not a JSON object is answered as
    // broken, as a broken file in the config folder is; the untouched file keeps its bytes and validator.
    writer->Content().Apply(
        {{Kind::Document, "com.a.json", R"({"v":)"}, {Kind::Document, "com.b.json", "{}"}});
    // Seen once Check returns, whether this call read it or the source's own thread, woken by the
    // announcement, did first.
    source.Check();
    EXPECT_EQ(source.FindDocument("com.a.json")->status, BaseDocument::Status::Broken);
    EXPECT_EQ(source.FindDocument("com.b.json")->status, BaseDocument::Status::Ok);
    EXPECT_EQ(source.FindFile("a/b.png").etag, etag);
    EXPECT_EQ(prepared.load(), 2);  // each valid version once

    writer->Content().Apply({{Kind::File, "a/b.png", {}}, {Kind::File, "a/c.png", "png-2"}});
    source.Check();
    EXPECT_EQ(source.FindFile("a/b.png").status, HouseAdFile::Status::NotFound);
    EXPECT_EQ(*source.FindFile("a/c.png").bytes, "png-2");
    EXPECT_EQ(source.Stamp(), writer->Content().Stamp());
}

TEST_F(Storage, RequestsGoOnWhileChangesAreSwappedIn) {
    using quorvanta::server::BaseDocument;
    using quorvanta::server::DatabaseSource;
    using Kind = ServedContent::Kind;
    auto writer = OpenIt();
    auto reader = OpenIt();
    writer->Content().Apply({{Kind::Document, "com.a.json", R"({"v":0})"}, {Kind::File, "f.txt", "0"}});
    DatabaseSource source(
        reader->Content(), [](const std::string& body) { return std::make_shared<std::string>(body); },
        std::chrono::hours(1));

    // Every answer is one whole version (a document with its own ready answer), and no request sees an
    // older version after a newer one.
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> requests;
    for (int t = 0; t < 4; ++t) {
        requests.emplace_back([&] {
            int document = 0, file = 0;
            while (!done) {
                auto d = source.FindDocument("com.a.json");
                const int seen = d->status == BaseDocument::Status::Ok ? std::atoi(d->body.c_str() + 5) : -1;
                if (seen < document || *std::static_pointer_cast<std::string>(d->prepared) != d->body)
                    ++wrong;
                document = seen;
                auto f = source.FindFile("f.txt");
                const int bytes = f.bytes ? std::atoi(f.bytes->c_str()) : -1;
                if (bytes < file) ++wrong;
                file = bytes;
            }
        });
    }
    constexpr int kChanges = 20;
    for (int v = 1; v <= kChanges; ++v) {
        const std::string n = std::to_string(v);
        writer->Content().Apply(
            {{Kind::Document, "com.a.json", "{\"v\":" + n + "}"}, {Kind::File, "f.txt", n}});
        source.Check();
    }
    done = true;
    for (auto& t : requests) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(source.FindDocument("com.a.json")->body, "{\"v\":" + std::to_string(kChanges) + "}");
    EXPECT_EQ(*source.FindFile("f.txt").bytes, std::to_string(kChanges));
}

TEST_F(Storage, ChangesAreAnnouncedToEveryListenerAlsoAfterItsConnectionWasLost) {
    auto writer = OpenIt();
    auto reader = OpenIt();
    auto listener = reader->Content().Listen();
    if (!listener->Announces()) {
        // SQLite tells no other process: its listeners only wait, and the stamp is polled.
        writer->Content().Apply({{ServedContent::Kind::Document, "com.a.json", "{}"}});
        EXPECT_FALSE(listener->Wait(std::chrono::milliseconds(0)));
        return;
    }
    // Bounded waits: an announcement arrives in milliseconds.
    constexpr std::chrono::seconds kBound(20);
    EXPECT_FALSE(listener->Wait(std::chrono::milliseconds(0)));
    writer->Content().Apply({{ServedContent::Kind::Document, "com.a.json", "{}"}});
    EXPECT_TRUE(listener->Wait(kBound));

    // The listening connection is cut (a restarted database, a network fault): the next wait says a change
    // may have been missed, and announcements arrive again on the new connection.
    RawSql(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE 'LISTEN%'"
        " AND datname = current_database()");
    EXPECT_TRUE(listener->Wait(kBound));
    EXPECT_TRUE(listener->Wait(kBound));  // reopened
    writer->Content().Apply({{ServedContent::Kind::Document, "com.a.json", R"({"v":2})"}});
    EXPECT_TRUE(listener->Wait(kBound));
    // Nothing more was announced; an interrupted wait ends at once.
    listener->Interrupt();
    EXPECT_FALSE(listener->Wait(kBound));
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
