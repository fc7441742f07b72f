// The server's request logic on its own: identifier checks, the time text, file resolution, the count store.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <latch>
#include <mutex>
#include <sstream>
#include <thread>

#include "TempFolder.h"
#include "server/AccessLog.h"
#include "server/AppIdentifier.h"
#include "server/BaseDocuments.h"
#include "server/ContentTypes.h"
#include "server/InstallCountGroup.h"
#include "server/InstallCountStore.h"
#include "server/MakerServer.h"
#include "server/SafeFileResolver.h"
#include "server/ServerOptions.h"
#include "server/ServerTimeFormat.h"
#include "support/Files.h"

using namespace quorvanta::server;
namespace fs = std::filesystem;
using qv::test::WriteFile;

// The accepted ids show that letters of either case, digits, underscores and dots pass and that
// one label without a dot is enough. The refused ones cover empty labels, as in a leading,
// trailing or doubled dot, and characters such as hyphens, slashes, quotes, spaces and bytes
// beyond ASCII.
TEST(AppIdentifier, AcceptsApplicationIdentifiersOnly) {
    struct Case {
        // A std::string carries its own length, which the cases with a NUL byte or a repeated
        // letter depend on.
        std::string id;
        bool valid;
    };
    // The length limit is pinned from both sides: 150 letters pass, 151 do not. The id with the
    // NUL byte is built with its length of 12, because a plain literal would end at the NUL and
    // leave the well-formed "com.vor".
    const Case cases[] = {
        {"com.vorlint.quorvanta", true},
        {"com.Vorlint.Game_2", true},
        {"single", true},
        {std::string(150, 'a'), true},
        {std::string(151, 'a'), false},
        {"", false},
        {".com.vorlint", false},
        {"com.vorlint.", false},
        {"com..vorlint", false},
        {"..", false},
        {"../etc/passwd", false},
        {"com.vorlint quorvanta", false},
        {"com.vorlint'quorvanta", false},
        {"com.vorlint\"x", false},
        {"x'); DROP TABLE install_counts;--", false},
        {"com.vorlint-game", false},
        {"com/vorlint", false},
        {std::string("com.vor\0lint", 12), false},
        {"com.v\xc3\xb6rlint", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AppIdentifier::IsValid(c.id), c.valid) << c.id;
}

// Day, month and hour are written without padding, minutes and seconds with two digits. std::tm
// counts months from 0 and years from 1900, so tm_mon 2 and tm_year 124 must come out as 3 and
// 2024.
TEST(ServerTimeFormat, SixDecimalIntegersInDayMonthYearOrder) {
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;
    t.tm_year = 124;
    t.tm_hour = 18;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(ServerTimeFormat::Format(t), "7-3-2024#18:05:09");
    t = {};
    t.tm_mday = 31;
    t.tm_mon = 11;
    t.tm_year = 123;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(ServerTimeFormat::Format(t), "31-12-2023#23:59:59");
    // The month stays 0, which is January, and the time stays midnight, so the hour shows as a
    // single 0. The day has to be set because days of the month start at 1.
    t = {};
    t.tm_mday = 1;
    t.tm_year = 124;
    EXPECT_EQ(ServerTimeFormat::Format(t), "1-1-2024#0:00:00");
}

TEST(ContentTypes, ByExtensionIgnoringCase) {
    EXPECT_EQ(ContentTypes::ForPath("a/AD0.jpg"), "image/jpeg");
    EXPECT_EQ(ContentTypes::ForPath("a/AD0.JPEG"), "image/jpeg");
    EXPECT_EQ(ContentTypes::ForPath("racer_I.png"), "image/png");
    EXPECT_EQ(ContentTypes::ForPath("v/vorlint_gif_ad.mp4"), "video/mp4");
    EXPECT_EQ(ContentTypes::ForPath("x.json"), "application/json");
    EXPECT_EQ(ContentTypes::ForPath("x.txt"), "text/plain; charset=utf-8");
    // The dot belongs to the folder, not to the file name. A lookup that took the text after the
    // last dot of the whole path would go wrong here; the expected answer is the general binary
    // type.
    EXPECT_EQ(ContentTypes::ForPath("dir.jpg/noextension"), "application/octet-stream");
}

class SafeFileResolverTest : public ::testing::Test {
protected:
    // Each test gets a new folder tree with "files" as the served folder. Around it lie files that
    // must stay out of reach, and inside it links that lead out or stay in.
    void SetUp() override {
        WriteFile(tmp.Path() / "files/minigames/racer_I.png", "icon");
        // The sibling's name begins with "files" too, so comparing paths as plain text prefixes
        // would take it for part of the served folder.
        WriteFile(tmp.Path() / "files2/other.txt", "sibling folder");
        WriteFile(tmp.Path() / "secret.txt", "secret");
        // This link leads to the parent of the served folder, so "out/secret.txt" contains no ".."
        // and still ends up outside.
        fs::create_directory_symlink(tmp.Path(), tmp.Path() / "files/out");
        fs::create_symlink(tmp.Path() / "secret.txt", tmp.Path() / "files/leak.txt");
        // A relative link target is resolved from the folder that holds the link, so this one
        // points to files/minigames/racer_I.png and stays inside.
        fs::create_symlink("minigames/racer_I.png", tmp.Path() / "files/alias.png");
    }
    TempFolder tmp;
};

// Refused and NotFound are kept apart: a well-formed path with no regular file behind it is
// NotFound, while a path of a forbidden form or one that leads outside is Refused. The form counts
// on its own: "minigames/../racer_I.png" would stay inside the folder and is still refused for its
// "..".
TEST_F(SafeFileResolverTest, FindsFilesInsideAndRefusesEverythingLeavingTheFolder) {
    SafeFileResolver resolver(tmp.Path() / "files");
    using S = SafeFileResolver::Status;
    struct Case {
        std::string path;
        S status;
    };
    // The last path is given its length of 23: 21 characters of an existing file's name, a NUL and
    // an "x". Cut at the NUL it would name a real file, so the resolver has to look at the whole
    // string.
    const Case cases[] = {
        {"minigames/racer_I.png", S::Found},
        {"alias.png", S::Found},  // a link that stays inside is fine
        {"minigames/missing.png", S::NotFound},
        {"minigames", S::NotFound},  // a folder is not a file
        {"../secret.txt", S::Refused},
        {"minigames/../../secret.txt", S::Refused},
        {"minigames/../racer_I.png", S::Refused},
        {"./minigames/racer_I.png", S::Refused},
        {"../files2/other.txt", S::Refused},
        {"out/secret.txt", S::Refused},  // link to a folder outside
        {"leak.txt", S::Refused},        // link to a file outside
        {"/etc/passwd", S::Refused},
        {"minigames//racer_I.png", S::Refused},
        {"..\\secret.txt", S::Refused},
        {".hidden", S::Refused},
        {"", S::Refused},
        {std::string("minigames/racer_I.png\0x", 23), S::Refused},
    };
    for (const auto& c : cases) {
        auto result = resolver.Resolve(c.path);
        EXPECT_EQ(result.status, c.status) << c.path;
        if (result.status == S::Found) {
            // Both Found cases lead to the same file, so the resolver must hand back the path with
            // links followed: "alias.png" comes out as the icon's own path.
            EXPECT_EQ(result.path, fs::canonical(tmp.Path() / "files/minigames/racer_I.png"));
        }
    }
}

// A line break in a request path would start a new log line and a quote would end the quoted
// request early. Both are therefore written as percent codes, %0A and %22, and a space as %20,
// while slashes and dots stay readable.
TEST(AccessLog, EscapesWhatCouldForgeALine) {
    EXPECT_EQ(AccessLog::Escape("/time.php"), "/time.php");
    EXPECT_EQ(AccessLog::Escape("/a b\n1.2.3.4 \"GET /x\""), "/a%20b%0A1.2.3.4%20%22GET%20/x%22");
    // With a limit of 3 the first three characters are kept and "..." marks the cut, so the result
    // is longer than the limit.
    EXPECT_EQ(AccessLog::Escape("abcdef", 3), "abc...");
}

// The C library works out the expected text for each value. Among them are 951782400, the start of
// 29 February 2000, and the pair 4107542399 and 4107542400, where 28 February 2100 is followed
// directly by 1 March because 2100 is no leap year.
TEST(AccessLog, TimeStampsAreUtcLikeTheCLibrarys) {
    // Around the epoch, leap days, century years and far ahead.
    for (std::int64_t t : {0LL, 59LL, 86399LL, 951782400LL, 951868799LL, 978307199LL, 1709830000LL,
                           4107542399LL, 4107542400LL, 32503680000LL}) {
        std::time_t value = static_cast<std::time_t>(t);
        std::tm utc{};
        gmtime_r(&value, &utc);
        // The text takes 20 characters for a four-digit year, plus the closing NUL, so 32 bytes
        // are enough.
        char want[32];
        std::strftime(want, sizeof want, "%Y-%m-%dT%H:%M:%SZ", &utc);
        EXPECT_EQ(AccessLog::Timestamp(t), want) << t;
    }
}

TEST(AccessLog, LinesOfManyThreadsAreAllWrittenWholeAndAQuietThreadsLineAtOnce) {
    TempFolder tmp;
    const fs::path file = tmp.Path() / "access.log";
    constexpr int kThreads = 8, kLines = 3000;
    {
        // The log lives in an inner scope, so its destructor has run before the file is read back.
        // Lines of the busy threads need not be in the file any earlier than that.
        AccessLog log(file.string());
        // A thread's first line is in the file when the call returns.
        log.Write("127.0.0.1", "GET", "/first", 200, 5, 0.5);
        EXPECT_NE(qv::test::ReadFile(file).find("\"GET /first\" 200 5 0.50ms\n"), std::string::npos);
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value because the loop goes on changing t. The log
            // can be captured by reference since the threads are joined before it is destroyed.
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kLines; ++i)
                    log.Write("10.0.0." + std::to_string(t), "GET",
                              "/t" + std::to_string(t) + "/" + std::to_string(i), 200, 42, 1.25);
            });
        }
        for (auto& t : threads) t.join();
    }
    // Once the log is gone every line is there once, whole, and each thread's lines in their order.
    std::istringstream text(qv::test::ReadFile(file));
    // next[t] is the line number expected next from thread t. A lost, repeated or reordered line
    // makes the comparison fail, while lines of different threads may mix freely.
    std::vector<int> next(kThreads, 0);
    int lines = 0;
    // The count goes up in the loop header, so the "/first" line skipped by continue is counted as
    // well. That is the extra 1 in the expected total of 8 * 3000 + 1 = 24001.
    for (std::string line; std::getline(text, line); ++lines) {
        if (line.find("/first") != std::string::npos) continue;
        int t = -1, i = -1;
        auto at = line.find("\"GET /t");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(std::sscanf(line.c_str() + at, "\"GET /t%d/%d\" 200 42 1.25ms", &t, &i), 2) << line;
        // The number read from the text becomes an index into next, so a damaged line must end the
        // test here before it can index out of range.
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++) << line;
        // The address must belong to the same thread as the path and stand right before it. The
        // text " 10.0.0." has 8 characters, then come the digits of t and one space, so the match
        // starts 9 plus the number of digits before the quote: 10 places for t = 3.
        EXPECT_EQ(line.find(" 10.0.0." + std::to_string(t) + " \"GET /t" + std::to_string(t) + "/"),
                  at - 9 - std::to_string(t).size())
            << line;
    }
    EXPECT_EQ(lines, kThreads * kLines + 1);
}

// A value may follow its flag as the next argument or after an equals sign, and both forms may be
// mixed in one call. Port 0 is a valid choice, and a setting that is not given, here documents,
// keeps its default.
TEST(ServerOptions, ParsesFlagsAndRefusesBadOnes) {
    std::string error;
    auto o = ServerOptions::Parse({"--port", "0", "--bind=127.0.0.2", "--db", "/x/c.db", "--log=-"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->port, 0);
    EXPECT_EQ(o->bind, "127.0.0.2");
    EXPECT_EQ(o->db, "/x/c.db");
    EXPECT_EQ(o->documents, "files");
    EXPECT_EQ(ServerOptions::Parse({"--documents=database"}, error)->documents, "database");

    auto defaults = ServerOptions::Parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 8642);
    EXPECT_EQ(defaults->bind, "127.0.0.1");

    // These cover a port above 65535, a negative one, one with trailing letters, a flag without
    // its value, an unknown flag, empty values, zero threads and an unknown documents source.
    const std::vector<std::vector<std::string>> bad{
        {"--port", "65536"}, {"--port", "-1"},   {"--port", "80x"},       {"--port"},         {"--bogus"},
        {"--db="},           {"--threads", "0"}, {"--documents", "disk"}, {"--import-files="}};
    for (const auto& args : bad) {
        EXPECT_FALSE(ServerOptions::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerOptions, DatabaseDefaultsToTheUsersDataFolder) {
    std::string error;
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    auto o = ServerOptions::Parse({}, error);
    // The environment belongs to the whole process, so it is put back before the first assertion:
    // a failing ASSERT leaves the test at once. A variable that was not set before is removed
    // again rather than left empty.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->db, "/data/home/quorvanta-server/installs.db");
}

TEST(InstallCountStore, CountsPersistAcrossReopening) {
    TempFolder tmp;
    auto file = tmp.Path() / "installs.db";
    {
        // Increment returns the new total, starting at 1 for an id not seen before. The store is
        // closed at the end of this scope, so the counts below come from the file and not from its
        // memory.
        InstallCountStore store(file, InstallCountStore::Mode::ReadWrite);
        EXPECT_EQ(store.Increment("com.vorlint.quorvanta"), 1);
        EXPECT_EQ(store.Increment("com.vorlint.quorvanta"), 2);
        EXPECT_EQ(store.Increment("com.vorlint.racer"), 1);
    }
    InstallCountStore reopened(file, InstallCountStore::Mode::ReadOnly);
    EXPECT_EQ(reopened.Count("com.vorlint.quorvanta"), 2);
    // An unknown id counts as 0 and is no error.
    EXPECT_EQ(reopened.Count("com.vorlint.unknown"), 0);
    EXPECT_EQ(reopened.Counts(),
              (std::map<std::string, std::int64_t>{{"com.vorlint.quorvanta", 2}, {"com.vorlint.racer", 1}}));
    // A store opened read-only still answers queries, but an attempt to count throws.
    EXPECT_THROW(reopened.Increment("com.vorlint.quorvanta"), std::runtime_error);
}

TEST(InstallCountStore, IdentifierIsBoundNeverPartOfTheStatement) {
    TempFolder tmp;
    InstallCountStore store(tmp.Path() / "installs.db", InstallCountStore::Mode::ReadWrite);
    // Pasted into a statement, the first quote would end the text value and the rest would run as
    // SQL. Bound as a value it is just a long key: it gets its own count, and the table is still
    // there for the next id. The store itself does not check the form of an id.
    const std::string hostile = "x', 99, '', ''); DROP TABLE install_counts; --";
    EXPECT_EQ(store.Increment(hostile), 1);
    EXPECT_EQ(store.Increment("com.vorlint.quorvanta"), 1);
    EXPECT_EQ(store.Count(hostile), 1);
    EXPECT_EQ(store.Counts().size(), 2u);
}

TEST(InstallCountStore, TwoStoresOnOneFileCountEveryIncrement) {
    // Two stores stand for two server processes sharing the database.
    TempFolder tmp;
    auto file = tmp.Path() / "installs.db";
    InstallCountStore a(file, InstallCountStore::Mode::ReadWrite);
    InstallCountStore b(file, InstallCountStore::Mode::ReadWrite);
    constexpr int kThreads = 8, kEach = 25;
    // The latch lets the threads go once all eight have arrived, so that their writes really
    // compete instead of running one after another.
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            // Odd threads use store a and even ones store b, four each. Reading the old total and
            // writing the new one must be a single step across both connections, or two of them
            // could store the same number and the sum would fall short of 8 * 25 = 200.
            for (int n = 0; n < kEach; ++n) (i % 2 ? a : b).Increment("com.vorlint.quorvanta");
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(a.Count("com.vorlint.quorvanta"), kThreads * kEach);
}

// The read-write store opened first creates the database that the read-only one then finds empty.
// A read-only store cannot start from nothing: with a missing file its constructor throws.
TEST(InstallCountStore, ReadOnlyOnAFreshFileSeesNoCounts) {
    TempFolder tmp;
    auto file = tmp.Path() / "installs.db";
    { InstallCountStore create(file, InstallCountStore::Mode::ReadWrite); }
    InstallCountStore store(file, InstallCountStore::Mode::ReadOnly);
    EXPECT_TRUE(store.Counts().empty());
    EXPECT_THROW(InstallCountStore(tmp.Path() / "missing/installs.db", InstallCountStore::Mode::ReadOnly),
                 std::runtime_error);
}

namespace {
// Sets a file's modification time `hoursAgo` hours back, so it counts as settled.
void Age(const fs::path& path, int hoursAgo) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
}
}  // namespace

TEST(BaseDocuments, KeptInMemoryUntilTheirFileChanges) {
    TempFolder tmp;
    const fs::path folder = tmp.Path() / "config", file = folder / "com.vorlint.quorvanta.json";
    WriteFile(file, R"({"version":1})");
    // Dating the file back makes it count as settled. Without this it would be read again on each
    // Find, and the count of one read below would not hold.
    Age(file, 2);
    BaseDocuments documents(folder);
    using S = BaseDocuments::Document::Status;

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->body, R"({"version":1})");
    // Three lookups and one read: the first Find loads the file, the other two are answered from
    // memory.
    EXPECT_EQ(documents.Reads(), 1u);

    // The same size, another time: read again.
    WriteFile(file, R"({"version":2})");
    // Both versions are 13 bytes long, so the modification time is all that tells them apart.
    // Three hours back differs from the two used before.
    Age(file, 3);
    EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->body, R"({"version":2})");
    EXPECT_EQ(documents.Reads(), 2u);

    // A document that is not a JSON object is refused until it is mended.
    for (const char* broken : {R"({"version":)", "[1,2]", ""}) {
        WriteFile(file, broken);
        Age(file, 4);
        EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->status, S::Broken) << broken;
        Age(file, 5);
    }
    WriteFile(file, R"({"version":3})");
    // An age not used before gives the mended file a time of its own, so it cannot be taken for
    // one of the earlier versions.
    Age(file, 6);
    auto mended = documents.Find("com.vorlint.quorvanta.json");
    EXPECT_EQ(mended->status, S::Ok);
    EXPECT_EQ(mended->body, R"({"version":3})");

    // Replaced by a link out of the folder, or removed.
    WriteFile(tmp.Path() / "secret.json", R"({"secret":true})");
    // The file has to go first, because create_symlink fails when the path already exists.
    fs::remove(file);
    fs::create_symlink(tmp.Path() / "secret.json", file);
    EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->status, S::Refused);
    // Removing a link leaves its target alone, so secret.json still exists while the document
    // itself is now missing.
    fs::remove(file);
    EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->status, S::NotFound);
    EXPECT_EQ(documents.Find("com.vorlint.unknown.json")->status, S::NotFound);
}

TEST(BaseDocuments, AJustWrittenFileIsReadAgainUntilItSettles) {
    // Two writes of the same size within one tick of the file clock leave the same identity.
    TempFolder tmp;
    const fs::path file = tmp.Path() / "com.vorlint.quorvanta.json";
    WriteFile(file, R"({"version":1})");
    BaseDocuments documents(tmp.Path());
    EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->body, R"({"version":1})");
    // The file is not dated back here, so its time is recent and its size is unchanged. The second
    // version can be missed if the kept copy is relied on, which is why both lookups must read the
    // file.
    WriteFile(file, R"({"version":2})");
    EXPECT_EQ(documents.Find("com.vorlint.quorvanta.json")->body, R"({"version":2})");
    EXPECT_EQ(documents.Reads(), 2u);
}

TEST(BaseDocuments, EachVersionIsPreparedOnce) {
    TempFolder tmp;
    const fs::path file = tmp.Path() / "com.vorlint.quorvanta.json";
    WriteFile(file, R"({"a":1})");
    Age(file, 2);
    int prepared = 0;
    // The function given here turns a document's text into a form ready for use, and the result is
    // kept with the document. It refers to the counter above, which is declared first and so
    // outlives the documents.
    BaseDocuments documents(tmp.Path(), [&](const std::string& body) {
        ++prepared;
        return std::make_shared<std::string>("ready " + body);
    });
    for (int i = 0; i < 3; ++i) {
        auto d = documents.Find("com.vorlint.quorvanta.json");
        // The prepared value is kept without its type, so the cast must name exactly the type the
        // function above created.
        EXPECT_EQ(*std::static_pointer_cast<std::string>(d->prepared), R"(ready {"a":1})");
    }
    EXPECT_EQ(prepared, 1);
}

TEST(InstallCountStore, AGroupIsCountedInOrderInOneTransaction) {
    TempFolder tmp;
    InstallCountStore store(tmp.Path() / "installs.db", InstallCountStore::Mode::ReadWrite, 0);
    // The totals come back in the order of the ids, and a repeated id counts on within the group:
    // com.a.b gets 1, then 2 and 3 after com.c.d has had its 1.
    EXPECT_EQ(store.IncrementAll({"com.a.b", "com.c.d", "com.a.b", "com.a.b"}),
              (std::vector<std::int64_t>{1, 1, 2, 3}));
    EXPECT_TRUE(store.IncrementAll({}).empty());
    // A second writer holding the database makes the whole group fail, and nothing of it is counted.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((tmp.Path() / "installs.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the database's write lock at once, without waiting for a first write,
    // so the store cannot begin a write of its own until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(store.IncrementAll({"com.a.b", "com.e.f"}), std::runtime_error);
    {
        // The group's reports are all told that nothing was counted.
        std::vector<std::optional<std::int64_t>> told;
        {
            // The group is destroyed at the end of this scope, and by then each report has been
            // answered. The list of answers is declared outside, so it outlives the callbacks and
            // can be read afterwards without a lock.
            InstallCountGroup group(store);
            for (const char* id : {"com.a.b", "com.e.f"})
                group.Submit(id, [&told](std::optional<std::int64_t> count) { told.push_back(count); });
        }
        EXPECT_EQ(told, (std::vector<std::optional<std::int64_t>>{std::nullopt, std::nullopt}));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed groups left no trace: com.a.b is still at 3 and com.e.f has no row at all.
    EXPECT_EQ(store.Counts(), (std::map<std::string, std::int64_t>{{"com.a.b", 3}, {"com.c.d", 1}}));
}

// A store whose first commit waits until the test lets it go, and that tells each commit it makes.
class HeldStore : public storage::InstallCounts {
public:
    // The inner store is only referred to, so it must outlive this one.
    explicit HeldStore(storage::InstallCounts& inner) : inner_(inner) {}
    std::int64_t Increment(std::string_view gamesid) override {
        // A single count goes through the batch call, so it is held back and counted like any
        // other commit.
        return IncrementBatch({std::string(gamesid)})[0];
    }
    std::vector<std::int64_t> IncrementBatch(const std::vector<std::string>& gamesids) override {
        // The mutex stays locked through the inner commit, so commits run one at a time. Only the
        // wait below gives it up, which lets the test thread see holding_ and set released_.
        std::unique_lock lock(mutex_);
        if (commits_ == 0) {
            holding_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
        auto totals = inner_.IncrementBatch(gamesids);
        // A commit is counted after the inner store has returned, so one that throws is not
        // included.
        ++commits_;
        changed_.notify_all();
        return totals;
    }
    std::int64_t Count(std::string_view gamesid) const override { return inner_.Count(gamesid); }
    std::map<std::string, std::int64_t> Counts() const override { return inner_.Counts(); }

    void WaitUntilHolding() {
        std::unique_lock lock(mutex_);
        // holding_ is never reset, so the call returns at once if the commit got there first.
        changed_.wait(lock, [&] { return holding_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        // The flag stays set, so a release is not lost even if it comes before the commit starts
        // to wait.
        released_ = true;
        changed_.notify_all();
    }
    // False when `n` commits were not made within a long bound (the test fails instead of hanging).
    bool WaitForCommits(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return commits_ >= n; });
    }

private:
    storage::InstallCounts& inner_;
    std::mutex mutex_;
    // One condition variable serves different conditions, so the code wakes all waiters and each
    // checks its own again.
    std::condition_variable changed_;
    bool holding_ = false, released_ = false;
    int commits_ = 0;
};

// The first report makes up a group of its own and is held in its commit. The 50 that arrive
// meanwhile have to wait and then go out together, so 51 reports take two commits.
TEST(InstallCountGroup, ReportsArrivingDuringACommitShareTheNextOne) {
    TempFolder tmp;
    InstallCountStore store(tmp.Path() / "installs.db", InstallCountStore::Mode::ReadWrite);
    HeldStore held(store);
    constexpr int kLater = 50;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> counts;
    auto answer = [&](std::optional<std::int64_t> count) {
        std::lock_guard lock(mutex);
        // A report that could not be counted is noted as -1, which breaks the run of totals
        // checked at the end.
        counts.push_back(count.value_or(-1));
        changed.notify_all();
    };
    {
        InstallCountGroup group(held);
        // The first report's commit is held until the others are all submitted.
        group.Submit("com.vorlint.quorvanta", answer);
        held.WaitUntilHolding();
        for (int i = 0; i < kLater; ++i) group.Submit("com.vorlint.quorvanta", answer);
        held.Release();
        std::unique_lock lock(mutex);
        // All 51 answers must be in before the groups are counted, as the second commit may still
        // be running when Release returns.
        changed.wait(lock, [&] { return counts.size() == kLater + 1; });
        lock.unlock();
        EXPECT_EQ(group.Groups(), 2u);
    }
    // Every report answered with its own total, each one counted.
    std::sort(counts.begin(), counts.end());
    for (int i = 0; i <= kLater; ++i) EXPECT_EQ(counts[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(store.Count("com.vorlint.quorvanta"), kLater + 1);
}

TEST(InstallCountGroup, AReportIsAnsweredOnlyOnceItsCountIsStored) {
    TempFolder tmp;
    InstallCountStore store(tmp.Path() / "installs.db", InstallCountStore::Mode::ReadWrite);
    HeldStore held(store);
    constexpr int kReports = 20;
    // Each answer notes the total it was given and what the database held when it was given.
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    auto answer = [&](std::optional<std::int64_t> count) {
        // The answer asks the real store and not the held one, so it sees what is in the database
        // at that moment. The list has no lock because the test reads it only after the group is
        // gone.
        told.emplace_back(count.value_or(-1), store.Count("com.vorlint.quorvanta"));
    };
    {
        InstallCountGroup group(held);
        group.Submit("com.vorlint.quorvanta", answer);
        held.WaitUntilHolding();
        // While the first commit is held nothing is answered, however many reports wait.
        for (int i = 1; i < kReports; ++i) group.Submit("com.vorlint.quorvanta", answer);
        // The first commit has not finished, so no group counts as done yet.
        EXPECT_EQ(group.Groups(), 0u);
        held.Release();
    }
    // Answered in the order of the reports, each after the commit that holds it.
    ASSERT_EQ(told.size(), std::size_t{kReports});
    for (int i = 0; i < kReports; ++i) {
        EXPECT_EQ(told[static_cast<std::size_t>(i)].first, i + 1);
        // The database may be ahead of the answer but never behind it. Reports sharing a commit
        // are answered after the whole of it is stored: the second is told 2 while the database
        // may already hold 20.
        EXPECT_GE(told[static_cast<std::size_t>(i)].second, i + 1);
    }
}

// The number of loops is twice the number of usable cores, but at most 16: four cores give 8, and
// from eight cores on it stays at 16.
TEST(MakerServer, DefaultLoopsAreTwoForEachCoreTheProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const auto cores = static_cast<unsigned>(CPU_COUNT(&all));
    EXPECT_EQ(MakerServer::DefaultLoops(), std::min(2 * cores, 16u));
    // A thread pinned to fewer cores counts those, not the machine's.
    std::vector<int> allowed;
    // The usable cores need not be numbered from 0 without gaps. Pinning to a core outside the set
    // could fail, so their real numbers are collected first.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) allowed.push_back(c);
    for (std::size_t pinned : {std::size_t{1}, std::size_t{2}}) {
        if (pinned > allowed.size()) continue;
        // The affinity is changed on a thread of its own and ends with it, so the test's thread
        // keeps its cores. The immediate join also keeps the captured references valid.
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < pinned; ++i) CPU_SET(allowed[i], &some);
            ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
            // One or two cores give 2 or 4 loops, well under the limit of 16, so no minimum is
            // needed here.
            EXPECT_EQ(MakerServer::DefaultLoops(), 2 * pinned);
        }).join();
    }
}
