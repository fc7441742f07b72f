// Two server processes on one database, as behind a reverse proxy: players reach either and see the same
// data.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "ServerProcess.h"
#include "TempFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSample = QUORVANTA_SERVER_SAMPLE_DIR;
const std::string kGame = "com.vorlint.quorvanta";

// Each test gets two running servers with the same config, files, database and access log paths.
// Only the standard error files differ: ServerProcess::Stop searches its own file for sanitizer
// reports from a remembered offset, so in a shared file one server's report could be blamed on the
// other.
class SharedServers : public ::testing::Test {
protected:
    void SetUp() override {
        // The constructor returns only once its server has printed the port, so the starts do not
        // overlap and Port() is valid in the test body. If the second start throws, the first
        // server is still stopped by its destructor.
        for (int i = 0; i < 2; ++i) {
            servers[i] = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--config-dir", (kSample / "config").string(), "--files-dir",
                                         (kSample / "files").string(), "--db",
                                         (tmp.Path() / "server.db").string(), "--log",
                                         (tmp.Path() / "access.log").string()},
                tmp.Path() / ("stderr" + std::to_string(i) + ".log"));
        }
    }

    // Gives status 0 when no response came, so a comparison with 200 or 409 fails instead of
    // dereferencing an empty result. A body that is not JSON becomes a discarded value rather than
    // an exception.
    std::pair<int, json> Post(int server, const std::string& path, const json& body) const {
        httplib::Client c("127.0.0.1", servers[server]->Port());
        c.set_read_timeout(20);
        auto res = c.Post(path, body.dump(), "application/json");
        if (!res) return {0, json()};
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    // Unlike Post, this checks the status itself; after a failed request it returns null, which
    // then also fails the caller's comparison.
    json Get(int server, const std::string& path) const {
        httplib::Client c("127.0.0.1", servers[server]->Port());
        c.set_read_timeout(20);
        auto res = c.Get(path);
        EXPECT_TRUE(res);
        if (!res) return json();
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body, nullptr, false);
    }

    // Must stay declared before the servers: members are destroyed in reverse order, and stopping
    // a server still reads its standard error file in this folder.
    TempFolder tmp;
    std::unique_ptr<ServerProcess> servers[2];
};

TEST_F(SharedServers, ScoresSavesAndInstallReportsThroughEitherProcessAreOneState) {
    const json ann{{"player", "ann"}, {"key", "ann-key-0123456789"}};
    const json bob{{"player", "bob"}, {"key", "bob-key-0123456789"}};
    // The account is taken by value, so ann and bob stay unchanged between requests.
    auto with = [](json account, const json& fields) {
        account.update(fields);
        return account;
    };
    ASSERT_EQ(Post(0, "/playgames/players", with(ann, {{"name", "Ann"}})).first, 200);
    ASSERT_EQ(Post(1, "/playgames/players", with(bob, {{"name", "Bob"}})).first, 200);
    // Signed in through one process, known to the other.
    EXPECT_EQ(Post(1, "/playgames/scores", with(ann, {{"leaderboard", "desert"}, {"score", 700}})).first,
              200);
    EXPECT_EQ(Post(0, "/playgames/scores", with(bob, {{"leaderboard", "desert"}, {"score", 900}})).first,
              200);
    // Bob posted last yet ranks first with 900 against 700, so the order comes from the score and
    // not from arrival.
    json expected{
        {"leaderboard", "desert"},
        {"scores",
         {{{"rank", 1}, {"name", "Bob"}, {"score", 900}}, {{"rank", 2}, {"name", "Ann"}, {"score", 700}}}}};
    EXPECT_EQ(Get(0, "/playgames/leaderboards/desert"), expected);
    EXPECT_EQ(Get(1, "/playgames/leaderboards/desert"), expected);

    // Version 0 means the commit is based on no earlier save; accepting it makes the save version
    // 1, which is why a second commit from 0 gets 409 below.
    auto committed =
        Post(0, "/playgames/saves/commit", with(ann, {{"save", "slot"}, {"version", 0}, {"data", "v1"}}));
    EXPECT_EQ(committed.first, 200);
    auto opened = Post(1, "/playgames/saves/open", with(ann, {{"save", "slot"}}));
    EXPECT_EQ(opened.second, (json{{"save", "slot"}, {"version", 1}, {"data", "v1"}}));
    // The other process refuses a commit based on the version it replaced.
    EXPECT_EQ(Post(1, "/playgames/saves/commit", with(ann, {{"save", "slot"}, {"version", 0}, {"data", "x"}}))
                  .first,
              409);

    constexpr int kClients = 8, kReports = 25;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    clients.reserve(kClients);
    for (int i = 0; i < kClients; ++i) {
        // The index is captured by value because the loop changes it while threads run; even ones
        // use server 0, odd ones server 1.
        clients.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", servers[i % 2]->Port());
            c.set_read_timeout(20);
            for (int n = 0; n < kReports; ++n) {
                auto res = c.Get(("/gamedownload/installcount.php?gamesid=" + kGame).c_str());
                if (res && res->status == 200) ++answered;
            }
        });
    }
    for (auto& t : clients) t.join();
    // Checked apart from the totals, so a failed request can be told from a report that was
    // answered but not counted.
    EXPECT_EQ(answered.load(), kClients * kReports);
    // 8 clients with 25 reports make 200, 100 through each process; an increment lost between the
    // two would leave the total lower.
    EXPECT_EQ(Get(0, "/gamedownload/counts.json"), (json{{kGame, kClients * kReports}}));
    EXPECT_EQ(Get(1, "/gamedownload/counts.json"), (json{{kGame, kClients * kReports}}));
}

}  // namespace
