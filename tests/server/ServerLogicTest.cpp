// The server's request logic on its own: identifier checks, the time text, file resolution, the count store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <latch>
#include <thread>

#include "TempFolder.h"
#include "server/AccessLog.h"
#include "server/AppIdentifier.h"
#include "server/ContentTypes.h"
#include "server/InstallCountStore.h"
#include "server/SafeFileResolver.h"
#include "server/ServerOptions.h"
#include "server/ServerTimeFormat.h"

using namespace quorvanta::server;
namespace fs = std::filesystem;

namespace {
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(AppIdentifier, AcceptsApplicationIdentifiersOnly) {
    struct Case {
        std::string id;
        bool valid;
    };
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
    EXPECT_EQ(ContentTypes::ForPath("dir.jpg/noextension"), "application/octet-stream");
}

class SafeFileResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(tmp.Path() / "files/minigames/racer_I.png", "icon");
        WriteFile(tmp.Path() / "files2/other.txt", "sibling folder");
        WriteFile(tmp.Path() / "secret.txt", "secret");
        fs::create_directory_symlink(tmp.Path(), tmp.Path() / "files/out");
        fs::create_symlink(tmp.Path() / "secret.txt", tmp.Path() / "files/leak.txt");
        fs::create_symlink("minigames/racer_I.png", tmp.Path() / "files/alias.png");
    }
    TempFolder tmp;
};

TEST_F(SafeFileResolverTest, FindsFilesInsideAndRefusesEverythingLeavingTheFolder) {
    SafeFileResolver resolver(tmp.Path() / "files");
    using S = SafeFileResolver::Status;
    struct Case {
        std::string path;
        S status;
    };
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
            EXPECT_EQ(result.path, fs::canonical(tmp.Path() / "files/minigames/racer_I.png"));
        }
    }
}

TEST(AccessLog, EscapesWhatCouldForgeALine) {
    EXPECT_EQ(AccessLog::Escape("/time.php"), "/time.php");
    EXPECT_EQ(AccessLog::Escape("/a b\n1.2.3.4 \"GET /x\""), "/a%20b%0A1.2.3.4%20%22GET%20/x%22");
    EXPECT_EQ(AccessLog::Escape("abcdef", 3), "abc...");
}

TEST(ServerOptions, ParsesFlagsAndRefusesBadOnes) {
    std::string error;
    auto o = ServerOptions::Parse({"--port", "0", "--bind=127.0.0.2", "--db", "/x/c.db", "--log=-"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->port, 0);
    EXPECT_EQ(o->bind, "127.0.0.2");
    EXPECT_EQ(o->db, "/x/c.db");

    auto defaults = ServerOptions::Parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 8642);
    EXPECT_EQ(defaults->bind, "127.0.0.1");

    const std::vector<std::vector<std::string>> bad{{"--port", "65536"}, {"--port", "-1"}, {"--port", "80x"},
                                                    {"--port"},          {"--bogus"},      {"--db="},
                                                    {"--threads", "0"}};
    for (const auto& args : bad) {
        EXPECT_FALSE(ServerOptions::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerOptions, DatabaseDefaultsToTheUsersDataFolder) {
    std::string error;
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    auto o = ServerOptions::Parse({}, error);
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
        InstallCountStore store(file, InstallCountStore::Mode::ReadWrite);
        EXPECT_EQ(store.Increment("com.vorlint.quorvanta"), 1);
        EXPECT_EQ(store.Increment("com.vorlint.quorvanta"), 2);
        EXPECT_EQ(store.Increment("com.vorlint.racer"), 1);
    }
    InstallCountStore reopened(file, InstallCountStore::Mode::ReadOnly);
    EXPECT_EQ(reopened.Count("com.vorlint.quorvanta"), 2);
    EXPECT_EQ(reopened.Count("com.vorlint.unknown"), 0);
    EXPECT_EQ(reopened.Counts(),
              (std::map<std::string, std::int64_t>{{"com.vorlint.quorvanta", 2}, {"com.vorlint.racer", 1}}));
    EXPECT_THROW(reopened.Increment("com.vorlint.quorvanta"), std::runtime_error);
}

TEST(InstallCountStore, IdentifierIsBoundNeverPartOfTheStatement) {
    TempFolder tmp;
    InstallCountStore store(tmp.Path() / "installs.db", InstallCountStore::Mode::ReadWrite);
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
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            for (int n = 0; n < kEach; ++n) (i % 2 ? a : b).Increment("com.vorlint.quorvanta");
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(a.Count("com.vorlint.quorvanta"), kThreads * kEach);
}

TEST(InstallCountStore, ReadOnlyOnAFreshFileSeesNoCounts) {
    TempFolder tmp;
    auto file = tmp.Path() / "installs.db";
    { InstallCountStore create(file, InstallCountStore::Mode::ReadWrite); }
    InstallCountStore store(file, InstallCountStore::Mode::ReadOnly);
    EXPECT_TRUE(store.Counts().empty());
    EXPECT_THROW(InstallCountStore(tmp.Path() / "missing/installs.db", InstallCountStore::Mode::ReadOnly),
                 std::runtime_error);
}
