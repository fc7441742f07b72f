// The Play Games endpoints of the real quorvanta-server on a free loopback port: every field checked, the
// account's key checked, best scores shared by every player, and saved games versioned by the server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ServerProcess.h"
#include "StorageUnderTest.h"
#include "TempFolder.h"
#include "server/PlayGamesStore.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSample = QUORVANTA_SERVER_SAMPLE_DIR;
// Two keys of 20 characters that differ throughout. Both pass the key check, so a refusal of one
// of them is about the account and not about the key's form.
const std::string kKeyA = "aaaaaaaaaaaaaaaaaaaa";
const std::string kKeyB = "bbbbbbbbbbbbbbbbbbbb";

// Starts a server of its own for each test in a fresh temporary folder. The tests rely on that:
// they count on boards, saves and achievements being empty until they fill them.
class PlayGamesEndpoints : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(kSample / "config", tmp.Path() / "config", fs::copy_options::recursive);
        fs::copy(kSample / "files", tmp.Path() / "files", fs::copy_options::recursive);
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--config-dir", (tmp.Path() / "config").string(), "--files-dir",
                                     (tmp.Path() / "files").string(), "--db", Db().string(), "--log",
                                     (tmp.Path() / "access.log").string()},
            tmp.Path() / "stderr.log");
    }
    fs::path Db() const { return tmp.Path() / "server.db"; }

    // The answer's status and JSON body (null when the body is not JSON).
    std::pair<int, json> Post(const std::string& path, const json& body) const {
        // Turning the body into text is kept apart from sending it, so the bad requests can also
        // send text that is not JSON at all.
        return PostText(path, body.dump());
    }
    std::pair<int, json> PostText(const std::string& path, const std::string& body) const {
        httplib::Client c("127.0.0.1", server->Port());
        c.set_read_timeout(20);
        auto res = c.Post(path, body, "application/json");
        // Status 0 stands for no HTTP answer. No test expects it, so a dead server shows up as a
        // failed comparison.
        if (!res) return {0, json()};
        // With exceptions turned off, a body that is not JSON gives the library's discarded value
        // and does not throw, so the caller can still compare the status.
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    // Reads a board with no player or key, since boards are open to all. The query is appended as
    // it stands and must bring its own question mark.
    json Board(const std::string& id, const std::string& query = "") const {
        httplib::Client c("127.0.0.1", server->Port());
        auto res = c.Get("/playgames/leaderboards/" + id + query);
        EXPECT_TRUE(res);
        // The ASSERT macros work only in functions that return void, so the check above is an
        // EXPECT and this line stops the null result from being used.
        if (!res) return json();
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body, nullptr, false);
    }
    // The first sign-in ties the key to the player, and later requests for that player must carry
    // the same key. A failure here is recorded and ends this helper, but the calling test runs on.
    void SignIn(const std::string& player, const std::string& key, const std::string& name) const {
        ASSERT_EQ(Post("/playgames/players", {{"player", player}, {"key", key}, {"name", name}}).first, 200);
    }
    // Adds the account to a request. The fields are taken by value, so a caller can reuse one set
    // for several accounts, and Me({}) works because a null value turns into an object at the
    // first assignment.
    json Me(json fields, const std::string& player = "p1", const std::string& key = kKeyA) const {
        fields["player"] = player;
        fields["key"] = key;
        return fields;
    }

    TempFolder tmp;
    // Declared after the folder and so destroyed before it: the process object goes first, then
    // the folder with its database and logs.
    std::unique_ptr<ServerProcess> server;
};

TEST_F(PlayGamesEndpoints, BadRequestsAreRefusedAndStoreNothing) {
    // The account exists before the bad requests are sent, so those made with Me() cannot be
    // refused merely for an unknown player.
    SignIn("p1", kKeyA, "Ann");
    // Apart from the first two rows, which are not JSON objects, each row spoils what it names and
    // keeps its other fields valid. The non-ASCII row holds proper UTF-8, so dump() accepts it and
    // the server must do the refusing. The first oversized save has 12289 bytes, one more than 12
    // KB.
    const struct {
        const char* what;
        const char* path;
        std::string body;
    } bad[] = {
        {"not JSON", "/playgames/scores", "{"},
        {"a list", "/playgames/scores", "[]"},
        {"nested", "/playgames/scores",
         R"({"player":"p1","key":")" + kKeyA + R"(","leaderboard":{"a":1},"score":1})"},
        {"player with a quote", "/playgames/players",
         json{{"player", "p1'--"}, {"key", kKeyA}, {"name", "A"}}.dump()},
        {"short key", "/playgames/players", json{{"player", "p2"}, {"key", "short"}, {"name", "A"}}.dump()},
        {"no name", "/playgames/players", json{{"player", "p2"}, {"key", kKeyA}}.dump()},
        {"long name", "/playgames/players",
         json{{"player", "p2"}, {"key", kKeyA}, {"name", std::string(33, 'n')}}.dump()},
        {"blank name", "/playgames/players", json{{"player", "p2"}, {"key", kKeyA}, {"name", "   "}}.dump()},
        {"progress above 100", "/playgames/achievements/progress",
         Me({{"id", "a1"}, {"progress", 100.5}}).dump()},
        {"progress below 0", "/playgames/achievements/progress", Me({{"id", "a1"}, {"progress", -1}}).dump()},
        {"progress as text", "/playgames/achievements/progress",
         Me({{"id", "a1"}, {"progress", "50"}}).dump()},
        {"zero steps", "/playgames/achievements/increment", Me({{"id", "a1"}, {"steps", 0}}).dump()},
        {"too many steps", "/playgames/achievements/increment", Me({{"id", "a1"}, {"steps", 10001}}).dump()},
        {"id with a slash", "/playgames/achievements/increment", Me({{"id", "a/1"}, {"steps", 1}}).dump()},
        {"negative score", "/playgames/scores", Me({{"leaderboard", "lb"}, {"score", -5}}).dump()},
        {"fractional score", "/playgames/scores", Me({{"leaderboard", "lb"}, {"score", 1.5}}).dump()},
        {"no leaderboard", "/playgames/scores", Me({{"score", 5}}).dump()},
        {"save name with a dot", "/playgames/saves/open", Me({{"save", "../x"}}).dump()},
        {"negative version", "/playgames/saves/commit",
         Me({{"save", "GameName"}, {"version", -1}, {"data", "{}"}}).dump()},
        {"data not ASCII", "/playgames/saves/commit",
         Me({{"save", "GameName"}, {"version", 0}, {"data", "caf\xc3\xa9"}}).dump()},
        {"data too large", "/playgames/saves/commit",
         Me({{"save", "GameName"}, {"version", 0}, {"data", std::string(12 * 1024 + 1, 'x')}}).dump()},
        {"body beyond the request limit", "/playgames/saves/commit",
         Me({{"save", "GameName"}, {"version", 0}, {"data", std::string(17 * 1024, 'x')}}).dump()},
    };
    for (const auto& [what, path, body] : bad) {
        int status = PostText(path, body).first;
        // 413: refused for its size before it is read.
        EXPECT_TRUE(status == 400 || status == 413) << what << " " << status;
    }
    // These look under the very names the bad requests used: board lb, save GameName and player
    // p1. Anything stored by mistake would appear here.
    EXPECT_EQ(Board("lb")["scores"], json::array());
    EXPECT_EQ(Post("/playgames/saves/open", Me({{"save", "GameName"}})).second["version"], 0);
    EXPECT_EQ(Post("/playgames/achievements/list", Me({})).second["achievements"], json::array());
    // Board() expects a 200, so the refused queries go through a client of their own.
    httplib::Client c("127.0.0.1", server->Port());
    for (const char* query : {"?limit=0", "?limit=101", "?limit=x"})
        EXPECT_EQ(c.Get(std::string("/playgames/leaderboards/lb") + query)->status, 400) << query;
    // %27 is an encoded single quote, so the id the server has to refuse is l'b.
    EXPECT_EQ(c.Get("/playgames/leaderboards/l%27b")->status, 400);
}

TEST_F(PlayGamesEndpoints, OnlyTheAccountsKeyReachesItsData) {
    SignIn("p1", kKeyA, "Ann");
    // Every request of another key, and every request of an account that never signed in, is refused.
    const std::pair<const char*, json> requests[] = {
        {"/playgames/players", {{"name", "Mallory"}}},
        {"/playgames/scores", {{"leaderboard", "lb"}, {"score", 9}}},
        {"/playgames/achievements/progress", {{"id", "a1"}, {"progress", 100}}},
        {"/playgames/achievements/list", json::object()},
        {"/playgames/saves/open", {{"save", "GameName"}}},
        {"/playgames/saves/commit", {{"save", "GameName"}, {"version", 0}, {"data", "{}"}}},
    };
    // The table leaves out player and key, and Me() adds them: first the right player with the
    // other key, then a player without an account.
    for (const auto& [path, fields] : requests) {
        EXPECT_EQ(Post(path, Me(fields, "p1", kKeyB)).first, 403) << path;
        // Signing in is what creates an account, so for p9 this request would succeed and is left
        // out.
        if (std::string(path) != "/playgames/players") {
            EXPECT_EQ(Post(path, Me(fields, "p9", kKeyA)).first, 403) << path;
        }
    }
    // A refusal must come before any write: the score of 9 and the save sent above have left no
    // trace.
    EXPECT_EQ(Board("lb")["scores"], json::array());
    EXPECT_EQ(Post("/playgames/saves/open", Me({{"save", "GameName"}})).second["version"], 0);
    // Keys travel in bodies only; the access log never holds one.
    server->Stop();
    std::ifstream log(tmp.Path() / "access.log");
    std::stringstream text;
    text << log.rdbuf();
    // Finding a request path shows that the log was really written and read. Without this check
    // the two searches for keys would also pass on an empty file.
    EXPECT_NE(text.str().find("/playgames/players"), std::string::npos);
    EXPECT_EQ(text.str().find(kKeyA), std::string::npos);
    EXPECT_EQ(text.str().find(kKeyB), std::string::npos);
}

TEST_F(PlayGamesEndpoints, LeaderboardKeepsEachPlayersBestHighestFirst) {
    SignIn("p1", kKeyA, "Ann");
    SignIn("p2", kKeyB, "Bob");
    // Cy uses the same key as Ann. A key has to match its own player and need not be unique, so
    // the two must still be ranked apart.
    SignIn("p3", kKeyA, "Cy");
    // The last number is the player's best after that report. Ann's 200 leaves her at 300, and her
    // 400 then replaces it. Cy reaches 500 after Bob, which sets up the tie checked below.
    const struct {
        std::string player, key;
        int score, best;
    } reports[] = {{"p1", kKeyA, 300, 300},
                   {"p2", kKeyB, 500, 500},
                   {"p1", kKeyA, 200, 300},
                   {"p3", kKeyA, 500, 500},
                   {"p1", kKeyA, 400, 400}};
    for (const auto& r : reports) {
        auto [status, body] =
            Post("/playgames/scores", Me({{"leaderboard", "lb"}, {"score", r.score}}, r.player, r.key));
        EXPECT_EQ(status, 200);
        EXPECT_EQ(body["best"], r.best) << r.player << " " << r.score;
    }
    // Equal scores rank by who reached them first; other leaderboards are apart.
    EXPECT_EQ(Board("lb")["scores"], (json{{{"rank", 1}, {"name", "Bob"}, {"score", 500}},
                                           {{"rank", 2}, {"name", "Cy"}, {"score", 500}},
                                           {{"rank", 3}, {"name", "Ann"}, {"score", 400}}}));
    // The board has three entries by now, so a size of 1 comes from the limit.
    EXPECT_EQ(Board("lb", "?limit=1")["scores"].size(), 1u);
    EXPECT_EQ(Board("other")["scores"], json::array());
}

TEST_F(PlayGamesEndpoints, AchievementProgressOnlyGrowsAndStepsAddUp) {
    SignIn("p1", kKeyA, "Ann");
    // Progress is a level and the highest one stays: after 100, a report of 20 is accepted but
    // answered with 100.
    Post("/playgames/achievements/progress", Me({{"id", "a1"}, {"progress", 100.0}}));
    EXPECT_EQ(
        Post("/playgames/achievements/progress", Me({{"id", "a1"}, {"progress", 20.0}})).second["progress"],
        100.0);
    Post("/playgames/achievements/increment", Me({{"id", "a2"}, {"steps", 3}}));
    // Steps are amounts to add, not a new total: 3 and then 4 make 7.
    EXPECT_EQ(Post("/playgames/achievements/increment", Me({{"id", "a2"}, {"steps", 4}})).second["steps"], 7);
    // Each achievement carries both numbers, and the kind never reported reads 0. The arrays are
    // compared in order, so a1 must come before a2.
    EXPECT_EQ(Post("/playgames/achievements/list", Me({})).second["achievements"],
              (json{{{"id", "a1"}, {"progress", 100.0}, {"steps", 0}},
                    {{"id", "a2"}, {"progress", 0.0}, {"steps", 7}}}));
}

TEST_F(PlayGamesEndpoints, SavedGameCommitsNeedTheNewestVersionAndKeepThePreviousAside) {
    SignIn("p1", kKeyA, "Ann");
    auto open = [&] { return Post("/playgames/saves/open", Me({{"save", "GameName"}})).second; };
    // The base is the version the device last opened. A commit is accepted only when it equals the
    // newest version on the server.
    auto commit = [&](int base, const std::string& data) {
        return Post("/playgames/saves/commit", Me({{"save", "GameName"}, {"version", base}, {"data", data}}));
    };
    // A save that was never written opens as version 0 with empty data and no error, so a first
    // commit names 0 as its base. The exact comparison also shows that the answer carries no
    // previous version.
    EXPECT_EQ(open(), (json{{"save", "GameName"}, {"version", 0}, {"data", ""}}));
    // The data is a string that happens to hold JSON. The server gives it back character for
    // character and does not unpack it.
    EXPECT_EQ(commit(0, R"({"isRated":true})").first, 200);
    // A second device that opened version 0 cannot overwrite version 1.
    auto stale = commit(0, R"({"isRated":false})");
    EXPECT_EQ(stale.first, 409);
    // The refusal names the newest version, so the device learns which one it has to catch up
    // with.
    EXPECT_EQ(stale.second["version"], 1);
    EXPECT_EQ(open()["data"], R"({"isRated":true})");
    // With base 1 the same data that was just refused is accepted, so the refusal was about the
    // version and not the content.
    auto next = commit(1, R"({"isRated":false})");
    EXPECT_EQ(next.first, 200);
    EXPECT_EQ(next.second["version"], 2);
    // Stopped before the storage is opened, so what is read next is what the server left in the
    // database.
    server->Stop();
    auto storage = StorageUnderTest::Open(Db());
    auto kept = storage->Games().Open("p1", "GameName");
    EXPECT_EQ(kept.version, 2);
    EXPECT_EQ(kept.data, R"({"isRated":false})");
    // The answers over HTTP do not show the version set aside, so it is read from the storage:
    // version 2 is current and version 1 is kept whole beside it.
    EXPECT_EQ(kept.previousVersion, 1);
    EXPECT_EQ(kept.previousData, R"({"isRated":true})");
}

}  // namespace
