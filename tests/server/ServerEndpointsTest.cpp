// The real quorvanta-server binary on a free loopback port, each test with its own folders and database.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ServerProcess.h"
#include "TempFolder.h"
#include "support/Files.h"
#include "support/Loopback.h"

namespace fs = std::filesystem;
using nlohmann::json;
using qv::test::ConnectLoopback;
using qv::test::ReadFile;

namespace {

// The tests copy from this folder and never write to it, so a test may rewrite, break or delete
// its own copies.
const fs::path kSample = QUORVANTA_SERVER_SAMPLE_DIR;
const std::string kGame = "com.vorlint.quorvanta";
// The sample documents' links start with this address, while each test's server listens on
// server->Port(). Tests that follow such a link cut this prefix off and ask their own server for
// the rest.
const std::string kDefaultBase = "http://127.0.0.1:8642";

// Appends what arrives on `fd` within `ms` milliseconds: 1 when something came, 0 when nothing did, -1
// when the peer closed.
int ReadMore(int fd, std::string& into, int ms) {
    pollfd p{fd, POLLIN, 0};
    // A failed poll counts as nothing arrived, just like a time-out; only recv can report the end
    // of the connection.
    if (poll(&p, 1, ms) <= 0) return 0;
    char buffer[4096];
    auto n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return -1;
    into.append(buffer, static_cast<std::size_t>(n));
    return 1;
}

// Sends the request bytes exactly as given (no client-side normalisation) and returns the whole answer.
std::string RawExchange(int port, const std::string& request) {
    int fd = ConnectLoopback(port);
    std::string answer;
    if (fd >= 0) {
        // Without MSG_NOSIGNAL, writing to a connection the server has already closed would raise
        // SIGPIPE and end the whole test program.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A quiet 100 ms gives 0 and keeps the loop going; only the peer's close or the 10 second
        // deadline ends it. A request that leaves the connection open therefore costs the full 10
        // seconds. When connecting fails the answer stays empty, which StatusOf turns into 0.
        while (std::chrono::steady_clock::now() < deadline && ReadMore(fd, answer, 100) >= 0) {
        }
    }
    if (fd >= 0) close(fd);
    return answer;
}

// One answer from a kept-alive connection: the head, then as many body bytes as it announces.
std::string ReadOneAnswer(int fd) {
    std::string answer;
    std::size_t end = std::string::npos, length = 0;
    // With the blank line at offset 120 and a Content-Length of 11, reading goes on until 120 + 4
    // + 11 = 135 bytes are there. The first test short-circuits, so the sum is not formed while
    // `end` is still npos. A close or 10 silent seconds ends the loop early and returns what came
    // so far.
    while ((end == std::string::npos || answer.size() < end + 4 + length) &&
           ReadMore(fd, answer, 10000) > 0) {
        if (end == std::string::npos && (end = answer.find("\r\n\r\n")) != std::string::npos) {
            // The name is matched with exactly this spelling, and only before the blank line, so
            // body text cannot pass for a header. The 16 skips "Content-Length: ", and stoul stops
            // at the carriage return. Without the header the length stays 0 and the answer ends
            // with its head.
            auto at = answer.find("Content-Length: ");
            if (at != std::string::npos && at < end) length = std::stoul(answer.substr(at + 16));
        }
    }
    return answer;
}

// In "HTTP/1.1 200" the space is at index 8 and the code at 9 to 11, hence the minimum of 12
// characters. Anything else, an empty answer included, gives 0, which equals no status a test
// expects.
int StatusOf(const std::string& answer) {
    if (answer.size() < 12 || answer.rfind("HTTP/1.", 0) != 0 || answer[8] != ' ') return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}

// The target goes into the request line untouched. "Connection: close" makes the server end the
// connection after its answer, which is what lets RawExchange return before its deadline.
std::string RawGet(int port, const std::string& target) {
    return RawExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

}  // namespace

// Each test gets a fresh temp folder with copies of the sample config and files, and a server
// process started on them. A test that needs other options stops that server and calls Start
// again; the folder, the database and the logs stay the same, which is also how the restart test
// finds its earlier counts.
class ServerEndpoints : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(kSample / "config", tmp.Path() / "config", fs::copy_options::recursive);
        fs::copy(kSample / "files", tmp.Path() / "files", fs::copy_options::recursive);
        Start();
    }

    // Extra options follow the standard ones. The new process is constructed before the assignment
    // destroys the old one, so call server->Stop() first, or two servers would have the same
    // database open for a while.
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--config-dir", (tmp.Path() / "config").string(),
                                      "--files-dir",  (tmp.Path() / "files").string(),
                                      "--db",         Db().string(),
                                      "--log",        (tmp.Path() / "access.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        server = std::make_unique<ServerProcess>(args, tmp.Path() / "stderr.log");
    }

    fs::path Db() const { return tmp.Path() / "installs.db"; }

    // Each call makes a separate client with its own connection. Keep the returned client to send
    // several requests over one kept-alive connection, as Get() below drops its client after a
    // single request.
    std::unique_ptr<httplib::Client> Client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        c->set_connection_timeout(10);
        c->set_read_timeout(20);
        return c;
    }

    httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) const {
        return Client()->Get(path.c_str(), headers);
    }

    // The counts in the database as the server binary prints them, read while no server runs on it.
    json StoredCounts() const {
        std::string cmd =
            std::string(QUORVANTA_SERVER_BINARY) + " --print-counts --db '" + Db().string() + "'";
        FILE* pipe = popen(cmd.c_str(), "r");
        // EXPECT with an explicit return, because the ASSERT macros return without a value and so
        // only compile in void functions. Counts() does the same.
        EXPECT_TRUE(pipe);
        if (!pipe) return json();
        std::string printed;
        char buffer[512];
        while (auto n = fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, n);
        // pclose hands back the command's exit status, so a run that prints something and then
        // fails is noticed too.
        EXPECT_EQ(pclose(pipe), 0);
        return json::parse(printed);
    }

    // Asks the running server, unlike StoredCounts(), which needs it stopped.
    json Counts() const {
        auto res = Get("/gamedownload/counts.json");
        EXPECT_TRUE(res);
        if (!res) return json();
        EXPECT_EQ(res->status, 200);
        return json::parse(res->body);
    }

    TempFolder tmp;
    // Declared after tmp and therefore destroyed before it: the process is gone by the time its
    // folder is removed.
    std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerEndpoints, HealthAnswersOk) {
    auto res = Get("/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body)["status"], "ok");
}

TEST_F(ServerEndpoints, TimeIsTheServersLocalTimeInTheGamesForm) {
    auto res = Get("/time.php");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Read back as the game reads it: six decimal integers forming a local date-time.
    const std::string& body = res->body;
    // sscanf's %d would also accept leading blanks and a plus sign, so the characters are checked
    // first.
    ASSERT_TRUE(std::all_of(body.begin(), body.end(), [](unsigned char c) {
        return std::isdigit(c) || c == '-' || c == '#' || c == ':';
    })) << body;
    std::tm t{};
    int consumed = 0;
    // %n stores how many characters were read and does not add to the returned 6. For
    // "05-03-2025#14:07:09" it stores 19, the whole length; anything after the seconds makes the
    // next check fail.
    ASSERT_EQ(std::sscanf(body.c_str(), "%d-%d-%d#%d:%d:%d%n", &t.tm_mday, &t.tm_mon, &t.tm_year, &t.tm_hour,
                          &t.tm_min, &t.tm_sec, &consumed),
              6)
        << body;
    EXPECT_EQ(consumed, static_cast<int>(body.size())) << body;
    // std::tm counts months from 0 and years from 1900, so March 2025 becomes 2 and 125.
    t.tm_mon -= 1;
    t.tm_year -= 1900;
    // A negative value lets mktime work out daylight saving for that date; 0 would put the result
    // an hour off in summer.
    t.tm_isdst = -1;
    EXPECT_LE(std::abs(std::difftime(std::mktime(&t), std::time(nullptr))), 5.0);
}

TEST_F(ServerEndpoints, BaseDocumentIsServedFromTheConfigFolder) {
    auto res = Get("/config/" + kGame + ".json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    // Compared byte for byte: the document is passed on as it stands in the file, not parsed and
    // written anew.
    EXPECT_EQ(res->body, ReadFile(kSample / "config" / (kGame + ".json")));
    auto doc = json::parse(res->body);
    for (const char* key : {"InterstitialAdsShowingType",
                            "RewardedAdsShowingType",
                            "BackupRotationalInterstitialAdsCount",
                            "BackupRotationalRewardedAdsCount",
                            "MenuAds",
                            "VideoAds",
                            "RewardVideoAds",
                            "InterstitialAds",
                            "Promo",
                            "Share",
                            "RatePopUp",
                            "SharePopUp",
                            "AdsDelay",
                            "isBannerAdAvailable",
                            "isMiniBannerAdAvailable",
                            "isAdaptiveBannerAdAvailable",
                            "version",
                            "isalterAds",
                            "ExitGame",
                            "exitPageAdType",
                            "MoreGames"}) {
        EXPECT_TRUE(doc.contains(key)) << key;
    }

    struct Case {
        std::string path;
        int status;
    };
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the first request. The list is cut off in the middle and does not parse.
    std::ofstream(tmp.Path() / "config/com.vorlint.broken.json") << "{\"MenuAds\": [2, ";
    // A malformed id gives 400, while a well-formed name with no document behind it gives 404, as
    // do another extension and the bare folder.
    const Case cases[] = {
        {"/config/com.vorlint.unknown.json", 404},
        {"/config/com.vorlint.broken.json", 500},  // a broken file is not handed out as a document
        {"/config/com..vorlint.json", 400},
        {"/config/" + kGame + ".txt", 404},
        {"/config/", 404},
    };
    for (const auto& c : cases) {
        auto r = Get(c.path);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
    }
}

TEST_F(ServerEndpoints, BaseDocumentFollowsItsFile) {
    const fs::path file = tmp.Path() / "config" / (kGame + ".json");
    auto client = Client();  // one keep-alive connection throughout
    // The order is part of the test: the broken third version must not be covered up by the good
    // second one, and the failure must not stick once the fourth is written. The fourth also has
    // the same length as the first, differing in one digit.
    const std::pair<std::string, int> versions[] = {
        {R"({"version":"2"})", 200},
        {R"({"version":"3", "MenuAds": [1, 2]})", 200},
        {R"({"version":)", 500},
        {R"({"version":"4"})", 200},
    };
    for (const auto& [text, status] : versions) {
        // Truncated, written and closed within this one statement, so the request below meets the
        // complete new text.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        auto res = client->Get(("/config/" + kGame + ".json").c_str());
        ASSERT_TRUE(res) << text;
        EXPECT_EQ(res->status, status) << text;
        if (status == 200) {
            EXPECT_EQ(res->body, text);
        }
    }
    fs::remove(file);
    EXPECT_EQ(client->Get(("/config/" + kGame + ".json").c_str())->status, 404);
}

TEST_F(ServerEndpoints, IdleConnectionsHoldNoWorkerAndAreClosedAfterTheKeepAlive) {
    // SetUp has already started a server with the default options; it has to go before one with
    // other options takes over the same files.
    server->Stop();
    Start({"--threads", "2", "--keep-alive", "3"});
    // Far more idle keep-alive connections than threads, each after one answered request.
    constexpr int kIdle = 64;
    std::vector<int> fds;
    // No Connection header: HTTP/1.1 keeps the connection open by default, which this test depends
    // on.
    const std::string request = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 0; i < kIdle; ++i) {
        int fd = ConnectLoopback(server->Port());
        ASSERT_GE(fd, 0);
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        fds.push_back(fd);
    }
    // The answers are read only after all 64 requests are out, so the connections are open at the
    // same time, 32 for each of the two threads. Each answer must be taken in full here: a byte
    // left over would make the recv further down return 1 instead of 0, and that connection would
    // not count as closed.
    for (int fd : fds) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 10000), 1);
        char buffer[1024];
        auto n = recv(fd, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        EXPECT_EQ(StatusOf(std::string(buffer, static_cast<std::size_t>(n))), 200);
    }
    // A new client is answered while they are all held, long before their keep-alive runs out.
    auto started = std::chrono::steady_clock::now();
    auto health = Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // And the server closes each idle one once its keep-alive has run out.
    int closed = 0;
    for (int fd : fds) {
        pollfd p{fd, POLLIN, 0};
        char c;
        // Readable with a recv of 0 is an orderly close. A time-out or a reset does not count, so
        // either one makes the total fall short of 64.
        if (poll(&p, 1, 10000) == 1 && recv(fd, &c, 1, 0) == 0) ++closed;
        close(fd);
    }
    EXPECT_EQ(closed, kIdle);
}

TEST_F(ServerEndpoints, EveryHouseAdLinkOfTheSampleDocumentsIsServed) {
    auto base = json::parse(ReadFile(kSample / "config" / (kGame + ".json")));
    auto common = json::parse(ReadFile(kSample / "config/common.json"));
    // Each entry is converted from JSON to a string, and a missing key or another type throws, so
    // a renamed key in the sample documents fails the test rather than dropping a link.
    std::vector<std::string> links{
        base["ExitGame"]["gameLink"],
        common["MenuAd"]["VorlintAd"]["Landscape_Link"],
        common["MenuAd"]["VorlintAd"]["Portrait_Link"],
        common["ExitPage"]["Landscape_Link"],
        common["ExitPage"]["Portrait_Link"],
        common["GifAd"]["gameGifLink"],
        base["Share"]["FacebookShare"],
    };
    // The slider files are named by the last part of each package name.
    std::string folder = common["MiniMoreGames"]["folderLocation"];
    for (const std::string pkg : common["MiniMoreGames"]["miniGamesPkg"]) {
        // "com.vorlint.racer" gives "racer", and from it racer.jpg, racer_L.jpg and racer_I.png in
        // the folder. A name without a dot is used whole, since npos + 1 wraps to 0.
        auto stem = pkg.substr(pkg.rfind('.') + 1);
        for (const char* suffix : {".jpg", "_L.jpg", "_I.png"}) links.push_back(folder + stem + suffix);
    }
    const std::map<std::string, std::string> types{{"jpg", "image/jpeg"},
                                                   {"png", "image/png"},
                                                   {"mp4", "video/mp4"},
                                                   {"html", "text/html; charset=utf-8"},
                                                   {"txt", "text/plain; charset=utf-8"}};
    for (const auto& link : links) {
        // Has to stop the test on failure, as the substr below assumes the prefix is there.
        ASSERT_EQ(link.rfind(kDefaultBase + "/files/", 0), 0u) << link;
        auto path = link.substr(kDefaultBase.size());
        auto res = Get(path);
        ASSERT_TRUE(res) << link;
        EXPECT_EQ(res->status, 200) << link;
        // at() throws for an extension missing from the table, so a new kind of file in the
        // samples needs an entry above.
        EXPECT_EQ(res->get_header_value("Content-Type"), types.at(path.substr(path.rfind('.') + 1))) << link;
        // The 7 is the length of "/files/": "/files/minigames/racer.jpg" is compared with
        // minigames/racer.jpg in the test's files folder.
        EXPECT_EQ(res->body, ReadFile(tmp.Path() / "files" / path.substr(7))) << link;
        EXPECT_LT(res->body.size(), 200u * 1024) << link;
    }
}

TEST_F(ServerEndpoints, InstallCountIsStoredPerGame) {
    for (int i = 1; i <= 3; ++i) {
        auto res = Get("/gamedownload/installcount.php?gamesid=" + kGame);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // The answer holds the total including this very report, so the first one says 1 and not
        // 0.
        EXPECT_EQ(json::parse(res->body)["count"], i);
    }
    ASSERT_EQ(Get("/gamedownload/installcount.php?gamesid=com.vorlint.racer")->status, 200);
    // The second game starts at 1 and leaves the first at 3: totals are kept by id.
    EXPECT_EQ(Counts(), (json{{kGame, 3}, {"com.vorlint.racer", 1}}));
}

TEST_F(ServerEndpoints, BadGameIdsAreRefusedAndStoreNothing) {
    // Covers a missing, empty or misspelled parameter, an id one character too long, quotes,
    // blanks and a zero byte, and dots at the start, at the end or doubled. The last three repeat
    // the parameter, which is refused even when both values are equal, and also when one name is
    // written with an escape: games%69d decodes to gamesid.
    const std::string bad[] = {
        "/gamedownload/installcount.php",
        "/gamedownload/installcount.php?gamesid=",
        "/gamedownload/installcount.php?gamesid",
        "/gamedownload/installcount.php?gameid=" + kGame,
        "/gamedownload/installcount.php?gamesid=" + std::string(151, 'a'),
        "/gamedownload/installcount.php?gamesid=com.x%27%3B%20DROP%20TABLE%20install_counts%3B--",
        "/gamedownload/installcount.php?gamesid=com.x%27%20OR%20%271%27%3D%271",
        "/gamedownload/installcount.php?gamesid=..",
        "/gamedownload/installcount.php?gamesid=..%2F..%2Fetc",
        "/gamedownload/installcount.php?gamesid=.com.vorlint",
        "/gamedownload/installcount.php?gamesid=com.vorlint.",
        "/gamedownload/installcount.php?gamesid=com%20vorlint",
        "/gamedownload/installcount.php?gamesid=com+vorlint",
        "/gamedownload/installcount.php?gamesid=com.%22vorlint%22",
        "/gamedownload/installcount.php?gamesid=com.vorlint%00.x",
        "/gamedownload/installcount.php?gamesid=" + kGame + "&gamesid=com.vorlint.racer",
        "/gamedownload/installcount.php?gamesid=" + kGame + "&gamesid=" + kGame,
        "/gamedownload/installcount.php?gamesid=" + kGame + "&games%69d=" + kGame,
    };
    // Sent raw, so that escapes and the parameter without "=" reach the server just as written.
    for (const auto& target : bad) {
        auto answer = RawGet(server->Port(), target);
        EXPECT_EQ(StatusOf(answer), 400) << target;
    }
    // A HEAD must not count either.
    auto head = Client()->Head(("/gamedownload/installcount.php?gamesid=" + kGame).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 405);

    EXPECT_EQ(Counts(), json::object());
    // 150 characters is the longest id accepted; the list above has 151. This valid report also
    // shows that the empty counts before it came from the refusals and not from counting being out
    // of order.
    EXPECT_EQ(Get("/gamedownload/installcount.php?gamesid=" + std::string(150, 'a'))->status, 200);
    EXPECT_EQ(Counts().size(), 1u);
}

TEST_F(ServerEndpoints, TwoHundredConcurrentReportsAreAllCounted) {
    constexpr int kReports = 200;
    // Each thread makes its client first and then waits here until all 200 have arrived, so the
    // requests go out nearly together instead of at the pace of thread creation.
    std::latch go(kReports);
    std::atomic<int> ok{0};
    // Each thread writes only its own element, so no lock is needed, and the joins make the values
    // visible to the checks. A failed report leaves its 0.
    std::vector<int> answered(kReports, 0);
    std::vector<std::thread> threads;
    threads.reserve(kReports);
    for (int i = 0; i < kReports; ++i) {
        threads.emplace_back([&, i] {
            auto client = Client();
            go.arrive_and_wait();
            auto res = client->Get(("/gamedownload/installcount.php?gamesid=" + kGame).c_str());
            if (res && res->status == 200) {
                ++ok;
                answered[static_cast<std::size_t>(i)] = json::parse(res->body)["count"].get<int>();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), kReports);
    EXPECT_EQ(Counts()[kGame], kReports);
    // Reports committed together still get a total each: 1 to 200, every one once.
    std::sort(answered.begin(), answered.end());
    // After sorting, a repeated or skipped total shows up at its place: 1, 1, 3 would fail at
    // index 1, where 2 is due.
    for (int i = 0; i < kReports; ++i) EXPECT_EQ(answered[static_cast<std::size_t>(i)], i + 1);
}

TEST_F(ServerEndpoints, CountsSurviveARestart) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Get("/gamedownload/installcount.php?gamesid=" + kGame)->status, 200);
    ASSERT_EQ(Get("/gamedownload/installcount.php?gamesid=com.vorlint.racer")->status, 200);
    // The process has to be gone before Start() opens the same database file again.
    EXPECT_EQ(server->Stop(), 0);  // SIGTERM is a clean stop

    Start();
    EXPECT_EQ(Counts(), (json{{kGame, 3}, {"com.vorlint.racer", 1}}));
    auto res = Get("/gamedownload/installcount.php?gamesid=" + kGame);
    ASSERT_TRUE(res);
    // The fourth report continues from the stored 3, so the total was read back and not begun
    // anew.
    EXPECT_EQ(json::parse(res->body)["count"], 4);
}

TEST_F(ServerEndpoints, EveryAnsweredCountSurvivesAStopUnderLoad) {
    constexpr int kClients = 16;
    std::atomic<int> answered{0};
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&] {
            auto client = Client();
            // At most 16 x 200 = 3200 reports, so the clients finish even if the stop fails. A
            // lost connection ends a client at the break below.
            for (int n = 0; n < 200 && !stopping; ++n) {
                auto res = client->Get(("/gamedownload/installcount.php?gamesid=" + kGame).c_str());
                if (!res) break;
                if (res->status == 200) ++answered;
            }
        });
    }
    // Stop once requests are flowing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for 50 answers so that the stop meets a busy server. The deadline keeps a server that
    // answers nothing from hanging the test; the check for 50 at the end then fails.
    while (answered < 50 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The flag is set only after the server has ended, so the clients keep sending all through the
    // stop, which is the moment under test.
    EXPECT_EQ(server->Stop(), 0);
    stopping = true;
    for (auto& t : threads) t.join();

    auto counts = StoredCounts();
    EXPECT_GE(answered.load(), 50);
    // Not an equality: a report may be committed and its answer lost with the connection. The
    // reverse, an answered report missing from the database, is the failure looked for. The
    // clients are joined before this, so `answered` is final.
    EXPECT_GE(counts[kGame].get<int>(), answered.load());
}

TEST_F(ServerEndpoints, PathsThatLeaveTheFilesFolderAreRefused) {
    std::ofstream(tmp.Path() / "secret.txt") << "SECRET-OUTSIDE";
    // Two links lead out of the files folder, one to a directory and one to a file. The third is
    // relative, so it resolves from files/ and stays inside.
    fs::create_directory_symlink(tmp.Path(), tmp.Path() / "files/outside");
    fs::create_symlink(tmp.Path() / "secret.txt", tmp.Path() / "files/leak.txt");
    fs::create_symlink("minigames/racer_I.png", tmp.Path() / "files/alias.png");

    // The same step upwards is written plainly, with escapes in either case, with an escaped slash
    // or backslash, through links and as an absolute path. "/files/./minigames/racer.jpg" would
    // end up at a file inside the folder and is refused all the same: dot segments are not
    // resolved but rejected.
    const std::string refused[] = {
        "/files/../secret.txt",
        "/files/%2e%2e/secret.txt",
        "/files/%2E%2E%2Fsecret.txt",
        "/files/minigames/..%2f..%2fsecret.txt",
        "/files/minigames%2f..%2f..%2fsecret.txt",
        "/files/outside/secret.txt",
        "/files/leak.txt",
        "/files/%2fetc%2fpasswd",
        "/files//etc/passwd",
        "/files/..%5csecret.txt",
        "/files/./minigames/racer.jpg",
        "/files/.%2e/secret.txt",
    };
    for (const auto& target : refused) {
        auto answer = RawGet(server->Port(), target);
        EXPECT_EQ(StatusOf(answer), 403) << target;
        // The marker is searched in the whole answer, so a refusal that still carried the file's
        // text would be caught.
        EXPECT_EQ(answer.find("SECRET-OUTSIDE"), std::string::npos) << target;
    }
    for (const auto& target : {"/files/../../../../etc/passwd", "/files/%2e%2e/%2e%2e/%2e%2e/etc/passwd"}) {
        auto answer = RawGet(server->Port(), target);
        EXPECT_EQ(StatusOf(answer), 403) << target;
        EXPECT_EQ(answer.find("root:"), std::string::npos) << target;
    }
    // A link that stays inside the folder still works.
    EXPECT_EQ(StatusOf(RawGet(server->Port(), "/files/alias.png")), 200);
    // A path that stays inside but names no file gives 404, which keeps it apart from the 403 of
    // the refused ones.
    EXPECT_EQ(StatusOf(RawGet(server->Port(), "/files/minigames/missing.jpg")), 404);
}

TEST_F(ServerEndpoints, VideoIsServedInByteRanges) {
    const auto video = ReadFile(tmp.Path() / "files/video/quorvanta_promo.mp4");
    const auto size = std::to_string(video.size());
    // The ranges below use the first 100 bytes, the last 10 and everything from offset 100. Above
    // 200 bytes none of them is empty, and the first and last pieces do not overlap.
    ASSERT_GT(video.size(), 200u);

    auto whole = Get("/files/video/quorvanta_promo.mp4");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
    EXPECT_EQ(whole->body, video);

    // Both ends are inclusive, so 0-99 is 100 bytes.
    auto first = Get("/files/video/quorvanta_promo.mp4", {{"Range", "bytes=0-99"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 206);
    EXPECT_EQ(first->get_header_value("Content-Range"), "bytes 0-99/" + size);
    EXPECT_EQ(first->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(first->body, video.substr(0, 100));

    // Without a start the number counts from the end: the last 10 bytes, not offsets 0 to 10.
    auto tail = Get("/files/video/quorvanta_promo.mp4", {{"Range", "bytes=-10"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, video.substr(video.size() - 10));

    auto open = Get("/files/video/quorvanta_promo.mp4", {{"Range", "bytes=100-"}});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->status, 206);
    EXPECT_EQ(open->body, video.substr(100));

    // Ends past the file are clamped to it, in the body and in Content-Range.
    auto clamped = Get("/files/video/quorvanta_promo.mp4", {{"Range", "bytes=100-999999"}});
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->status, 206);
    EXPECT_EQ(clamped->get_header_value("Content-Range"),
              "bytes 100-" + std::to_string(video.size() - 1) + "/" + size);
    // For a file of 500 bytes, 100-999999 becomes "bytes 100-499/500" and a body of 400 bytes.
    EXPECT_EQ(clamped->body, video.substr(100));
    auto longSuffix = Get("/files/video/quorvanta_promo.mp4", {{"Range", "bytes=-999999"}});
    ASSERT_TRUE(longSuffix);
    EXPECT_EQ(longSuffix->status, 206);
    EXPECT_EQ(longSuffix->get_header_value("Content-Range"),
              "bytes 0-" + std::to_string(video.size() - 1) + "/" + size);
    EXPECT_EQ(longSuffix->body, video);

    // Offsets run from 0 to size - 1, so a start equal to the size is the first one past the end.
    // Clamping would leave nothing to send; the answer is 416, with the real size so that the
    // client can ask again.
    auto beyond = Get("/files/video/quorvanta_promo.mp4", {{"Range", "bytes=" + size + "-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    EXPECT_EQ(beyond->get_header_value("Content-Range"), "bytes */" + size);
}

TEST_F(ServerEndpoints, OversizedAndStalledRequestsAreCutOff) {
    server->Stop();
    Start({"--read-timeout", "1"});
    // An overlong request line.
    EXPECT_EQ(StatusOf(RawGet(server->Port(), "/files/" + std::string(10000, 'a'))), 414);
    // A body beyond the request size bound.
    auto big = RawExchange(server->Port(),
                           "POST /health HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n"
                           "Connection: close\r\n\r\n" +
                               std::string(1000, 'x'));
    // Only 1000 of the announced 1000000 bytes are ever sent, so this answer has to come from the
    // Content-Length alone and not from counting the body.
    EXPECT_EQ(StatusOf(big), 413);
    // A client that connects and sends nothing is dropped after the read time-out.
    auto started = std::chrono::steady_clock::now();
    // With nothing sent, RawExchange returns once the server closes. If the server never did, the
    // call would last its full 10 seconds and miss the bound of 8 below.
    EXPECT_EQ(RawExchange(server->Port(), ""), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    // And the server goes on serving.
    auto health = Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(ServerEndpoints, AccessLogHasOneLinePerRequest) {
    ASSERT_EQ(Get("/health")->status, 200);
    ASSERT_EQ(Get("/files/nothing.jpg")->status, 404);
    ASSERT_EQ(Get("/gamedownload/installcount.php?gamesid=bad..id")->status, 400);
    // Since a line is written after its answer, the log is read only once the server has ended;
    // otherwise the last line could still be missing.
    server->Stop();
    std::istringstream log(ReadFile(tmp.Path() / "access.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // A line is written once its answer is out, so the next request's line may come first.
    for (const char* want :
         {"\"GET /health\" 200", "\"GET /files/nothing.jpg\" 404", "gamesid=bad..id\" 400"}) {
        auto found = std::count_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return l.find(want) != std::string::npos; });
        EXPECT_EQ(found, 1) << want;
    }
    for (const auto& line : lines) EXPECT_NE(line.find("127.0.0.1"), std::string::npos) << line;
}

TEST_F(ServerEndpoints, AClientThatHalfClosesAfterItsRequestIsAnsweredAndCountedOnce) {
    int fd = ConnectLoopback(server->Port());
    ASSERT_GE(fd, 0);
    std::string request = "GET /gamedownload/installcount.php?gamesid=" + kGame +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Closes the sending side only. The server reads the end of the stream right after the request
    // and must not take it for a client that has gone away: the other direction is still open for
    // the answer.
    shutdown(fd, SHUT_WR);
    std::string answer;
    while (ReadMore(fd, answer, 10000) > 0) {
    }
    close(fd);
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    // Searched as text because `answer` still has the status line and headers in front of the
    // JSON. Counts() then confirms that the request was not handled a second time.
    EXPECT_NE(answer.find("\"count\":1"), std::string::npos) << answer;
    EXPECT_EQ(Counts(), json({{kGame, 1}}));
}

// A stopping server finishes the requests that have arrived, and refuses those that arrive after on
// connections kept alive (a proxy sends them to another process): none of them may be left waiting on a
// commit when the loops end, and the process exits cleanly.
TEST_F(ServerEndpoints, AStoppingServerRefusesNewRequestsOnKeptConnectionsAndFinishesTheOthers) {
    const std::string report =
        "GET /gamedownload/installcount.php?gamesid=" + kGame + " HTTP/1.1\r\nHost: x\r\n\r\n";
    int kept = ConnectLoopback(server->Port());
    ASSERT_GE(kept, 0);
    send(kept, report.data(), report.size(), MSG_NOSIGNAL);
    // Proves that the connection is kept and working, and is the first counted report, which is
    // why `counted` starts at 1 below.
    ASSERT_EQ(StatusOf(ReadOneAnswer(kept)), 200);
    // A request whose body is still coming: the stop waits for it. The interim answer tells that the
    // server has its head.
    int slow = ConnectLoopback(server->Port());
    ASSERT_GE(slow, 0);
    const std::string body = json{{"install", "i1"},
                                  {"events",
                                   {{{"id", "e1"},
                                     {"service", "appsflyer"},
                                     {"name", "Menu_Page"},
                                     {"params", json::object()},
                                     {"time", 1735000000000}}}}}
                                 .dump();
    // The head announces the full body length but is sent alone. "Expect: 100-continue" asks for
    // an interim answer before the body goes out, and that answer is the signal the test waits
    // for.
    std::string head =
        "POST /analytics/events HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Expect: 100-continue\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    send(slow, head.data(), head.size(), MSG_NOSIGNAL);
    char interim[64] = {};
    pollfd p{slow, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 10000), 0);
    // One byte less than the buffer, so the zeros it was filled with always end the text. In
    // "HTTP/1.1 100" the code sits at offset 9, as in StatusOf.
    ASSERT_GT(recv(slow, interim, sizeof interim - 1, 0), 0);
    ASSERT_EQ(std::string(interim).substr(9, 3), "100");

    server->SendStop();
    // Reports on the kept connection are answered as before until the stop begins, then refused.
    int counted = 1, refused = 0;
    // The stop takes effect at some moment after it is requested, so reports go on until the first
    // refusal, which also ends the loop. The bound keeps a server that never stops from looping
    // the test forever. A connection closed without an answer gives status 0 and fails the 503
    // check.
    for (int i = 0; i < 10000 && !refused; ++i) {
        if (send(kept, report.data(), report.size(), MSG_NOSIGNAL) < 0) break;
        const std::string answer = ReadOneAnswer(kept);
        const int status = StatusOf(answer);
        if (status == 200) {
            ++counted;
        } else {
            EXPECT_EQ(status, 503) << answer;
            EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
            ++refused;
        }
    }
    close(kept);
    EXPECT_EQ(refused, 1);
    // The body goes out only after a refusal was seen, so the stop is certainly under way while
    // this request is still unfinished.
    send(slow, body.data(), body.size(), MSG_NOSIGNAL);
    const std::string stored = ReadOneAnswer(slow);  // arrived before the stop: answered in full
    EXPECT_EQ(StatusOf(stored), 200) << stored;
    EXPECT_NE(stored.find("\"stored\":1"), std::string::npos) << stored;
    close(slow);
    EXPECT_EQ(server->Stop(), 0);
    // Every report answered 200 was committed before the process ended, and the refused one not.
    EXPECT_EQ(StoredCounts()[kGame], counted);
}

TEST_F(ServerEndpoints, SlowSendersAreCutOffAndCannotStarveTheWorkers) {
    server->Stop();
    // Lines half a second apart stay far below the 5 second read time-out, so only the 2 second
    // limit on the whole request can end these connections.
    Start({"--threads", "4", "--read-timeout", "5", "--request-timeout", "2"});
    // Eight clients, twice the workers, each sending one header line every half second: every read
    // arrives well within the read time-out, the whole request never.
    constexpr int kSlow = 8;
    std::vector<int> fds;
    for (int i = 0; i < kSlow; ++i) {
        int fd = ConnectLoopback(server->Port());
        ASSERT_GE(fd, 0);
        std::string line = "GET /health HTTP/1.1\r\n";
        send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        fds.push_back(fd);
    }
    // These two are shared between the threads and therefore atomic; the list of open connections
    // belongs to the trickle thread alone.
    std::atomic<bool> done{false};
    std::atomic<int> cut{0};
    std::thread trickle([&] {
        std::vector<bool> open(kSlow, true);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < kSlow; ++i) {
                if (!open[i]) continue;
                const char header[] = "X-Slow: 1\r\n";
                pollfd p{fds[i], POLLIN, 0};
                char c;
                // Looks for a close without waiting. A byte of an answer is taken and does not
                // count as closed; an end of stream, an error or a failed send does. The header is
                // sent without its terminating zero.
                bool closed = (poll(&p, 1, 0) > 0 && recv(fds[i], &c, 1, MSG_DONTWAIT) <= 0) ||
                              send(fds[i], header, sizeof header - 1, MSG_NOSIGNAL) < 0;
                if (closed) {
                    open[i] = false;
                    ++cut;
                }
            }
            // The pace of a slow sender; poll on nothing is the wait.
            poll(nullptr, 0, 500);
        }
    });
    // Starts while all eight slow connections are open. The trickle thread would go on for 15
    // seconds, so an answer within 8 cannot come from the senders giving up.
    auto started = std::chrono::steady_clock::now();
    auto client = Client();
    client->set_connection_timeout(20);
    auto health = client->Get("/health");
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(health && health->status == 200);
    // Answered once the slow requests ran out of time, long before the slow senders would have left.
    EXPECT_LT(took, std::chrono::seconds(8));
    // All of them are cut off, not only enough to free a worker.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
         cut < kSlow && std::chrono::steady_clock::now() < deadline;)
        poll(nullptr, 0, 100);
    done = true;
    // The thread still uses the descriptors, so it must have ended before they are closed: a
    // closed number can be handed out again for another file.
    trickle.join();
    EXPECT_EQ(cut.load(), kSlow);
    for (int fd : fds) close(fd);
}

TEST_F(ServerEndpoints, AnalyticsBatchesAreCheckedWholeAndStoredOncePerEvent) {
    auto event = [](const std::string& id) {
        return json{{"id", id},
                    {"service", "appsflyer"},
                    {"name", "Menu_Page"},
                    {"params", {{"eventValues", {{"Menu_Page", "Vorlint"}}}}},
                    {"time", 1735000000000}};
    };
    // Changes one field of an otherwise valid event, so that each case built with it has a single
    // reason to be refused.
    auto with = [&](const std::string& key, json value) {
        json e = event("a");
        e[key] = std::move(value);
        return e;
    };
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    // 501 well-formed events with ids of their own, so nothing but their number or the size of the
    // batch can be the reason for the refusal.
    json tooMany = json::array();
    for (int i = 0; i < 501; ++i) tooMany.push_back(event("e" + std::to_string(i)));
    // Faults of the batch itself come first, then faults of single events. In the case with a bad
    // event among good ones, the empty id of the second must also keep the valid first one from
    // being stored.
    const std::pair<const char*, std::string> bad[] = {
        {"not JSON", "{"},
        {"no install", json{{"events", {event("a")}}}.dump()},
        {"install with a quote", json{{"install", "x'--"}, {"events", {event("a")}}}.dump()},
        {"no events", json{{"install", "i1"}, {"events", json::array()}}.dump()},
        {"too many events", json{{"install", "i1"}, {"events", tooMany}}.dump()},
        {"unknown service", json{{"install", "i1"}, {"events", {with("service", "ads")}}}.dump()},
        {"name with a space", json{{"install", "i1"}, {"events", {with("name", "a b")}}}.dump()},
        {"time as text", json{{"install", "i1"}, {"events", {with("time", "now")}}}.dump()},
        {"params as a list", json{{"install", "i1"}, {"events", {with("params", json::array())}}}.dump()},
        {"one bad event among good ones",
         json{{"install", "i1"}, {"events", {event("a"), event("")}}}.dump()},
        {"nested too deeply",
         R"({"install":"i1","events":[{"id":"a","service":"firebase","name":"x","params":{"p":)" + deep +
             "}}]}"},
    };
    for (const auto& [what, body] : bad) {
        auto res = Client()->Post("/analytics/events", body, "application/json");
        ASSERT_TRUE(res) << what;
        // 413: refused for its size before it is read.
        EXPECT_TRUE(res->status == 400 || res->status == 413) << what << " " << res->status;
    }
    std::string good = json{{"install", "i1"}, {"events", {event("a"), event("b")}}}.dump();
    auto first = Client()->Post("/analytics/events", good, "application/json");
    auto again = Client()->Post("/analytics/events", good, "application/json");
    ASSERT_TRUE(first && again);
    // Many of the refused batches carried an event "a" for the same install. That both events
    // count as new here shows that nothing of those batches was stored.
    EXPECT_EQ(json::parse(first->body), (json{{"stored", 2}, {"duplicates", 0}}));
    // The same batch sent again succeeds but adds nothing, so a client that lost the answer can
    // repeat it.
    EXPECT_EQ(json::parse(again->body), (json{{"stored", 0}, {"duplicates", 2}}));
    // The events are read back by a second run of the binary on the same database, after the
    // server has let go of it.
    server->Stop();
    std::string out;
    if (FILE* p = popen(
            (std::string(QUORVANTA_SERVER_BINARY) + " --print-events --db " + Db().string()).c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    // The total is 2 and not 4: the repeated events were recognised as duplicates and not stored
    // again.
    EXPECT_EQ(json::parse(out), (json{{"appsflyer", {{"Menu_Page", 2}}}}));
}
