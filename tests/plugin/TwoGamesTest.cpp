// Two game processes with separate data folders against one maker's server on a loopback port, played by
// the automation driver: both post a score and both see the same leaderboard; one saves its record to the
// cloud, and the other's sign-in with CLOUD_DATA takes the cloud copy.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/LeaderboardRows.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TwoGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path sample = QUORVANTA_SERVER_SAMPLE_DIR;
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--config-dir", (sample / "config").string(), "--files-dir",
                                     (sample / "files").string(), "--db", (tmp.path() / "server.db").string(),
                                     "--log", (tmp.path() / "access.log").string(), "--keep-alive", "1"},
            tmp.path() / "stderr.log");
        base = "http://127.0.0.1:" + std::to_string(server->Port());
    }
    // Plays `script` (of docs/examples) in the game binary, online against the server, in `dataDir` (also
    // its working folder); returns the driver's output.
    std::string Play(const fs::path& dataDir, const std::string& script, const std::string& settings,
                     int seed) {
        fs::create_directories(dataDir);
        const fs::path examples = fs::path(QUORVANTA_SERVER_SAMPLE_DIR) / ".." / ".." / "docs" / "examples";
        // The headless clock runs far ahead of the wall clock: short frames leave the loopback answers the
        // few milliseconds of real time they need.
        std::string command =
            "cd '" + dataDir.string() + "' && " + QUORVANTA_GAME_BINARY +
            " --headless --scene Start --frame-time 0.002 --seed " + std::to_string(seed) + " --data-dir '" +
            dataDir.string() + "' --script '" + (examples / script).string() +
            "' --set InternetHandler.timeOut=100000 --set InternetHandler.probeURL=" + base +
            "/health --set PluginManager.BaseDataURL=" + base +
            "/config/com.vorlint.quorvanta.json --set GameConstants_Vorlint.DATE_TIME_URL=" + base +
            "/time.php --set TrackInstallsHandler.TrackServer=" + base + " --set PlayGames.endpoint=" + base +
            // no full-screen ad over the screens the scripts tap
            " --set MobileAds.interstitial.fill=nofill --set MobileAds.appopen.fill=nofill " + settings;
        return RunChild(command).out;
    }
    std::vector<std::string> Leaderboard(const fs::path& dataDir) {
        std::vector<std::string> rows;
        json dump = json::parse(ReadFile(dataDir / "leaderboard.json"), nullptr, false);
        CollectLeaderboardRows(dump, rows);
        return rows;
    }
    static std::string Summary(const std::string& out) {
        auto at = out.rfind("{\"done\"");
        return at == std::string::npos ? out : out.substr(at);
    }

    TempDir tmp;
    std::unique_ptr<ServerProcess> server;
    std::string base;
};

TEST_F(TwoGamesTest, BothPostScoresToOneLeaderboardAndTheCloudSaveMovesBetweenThem) {
    // Each device makes its own Play Games account; the names tell them apart.
    const fs::path ann = tmp.path() / "ann", bob = tmp.path() / "bob";
    std::string out = Play(ann, "playgames-score.jsonl", "--set PlayGames.playerName=Ann", 3);
    EXPECT_NE(Summary(out).find(R"("failed":0)"), std::string::npos) << out;
    out = Play(bob, "playgames-score.jsonl", "--set PlayGames.playerName=Bob", 5);
    EXPECT_NE(Summary(out).find(R"("failed":0)"), std::string::npos) << out;
    std::vector<std::string> annSaw = Leaderboard(ann), bobSaw = Leaderboard(bob);
    ASSERT_EQ(annSaw.size(), 1u);
    EXPECT_NE(annSaw[0].find("Ann"), std::string::npos);
    ASSERT_EQ(bobSaw.size(), 2u);
    // Ann looks again: the same board as Bob's.
    out = Play(ann, "playgames-score.jsonl", "--set PlayGames.playerName=Ann", 3);
    EXPECT_EQ(Leaderboard(ann), bobSaw);

    // One Google account on two devices: the first's sign-in with CLOUD_DATA saves its record (the cloud
    // is empty), the second, with nothing of its own yet, takes the cloud copy.
    const std::string shared =
        "--set GooglePlayGamesHandler.signInOnStart=CLOUD_DATA --set PlayGames.account=sam "
        "--set PlayGames.accountKey=sam-key-0123456789abcdef --set PlayGames.playerName=Sam";
    const fs::path first = tmp.path() / "first", second = tmp.path() / "second";
    fs::create_directories(first);
    std::ofstream(first / "GameData.dat") << R"({"isRated":true,"miniMoregamesVersion":4})";
    out = Play(first, "playgames-cloud-sign-in.jsonl", shared, 3);
    EXPECT_NE(Summary(out).find(R"("failed":0)"), std::string::npos) << out;
    out = Play(second, "playgames-cloud-sign-in.jsonl", shared, 3);
    EXPECT_NE(Summary(out).find(R"("failed":0)"), std::string::npos) << out;
    json taken = json::parse(ReadFile(second / "GameData.dat"), nullptr, false);
    ASSERT_TRUE(taken.is_object()) << ReadFile(second / "GameData.dat");
    EXPECT_EQ(taken.value("isRated", false), true);
    EXPECT_EQ(taken.value("miniMoregamesVersion", 0), 4);
}

}  // namespace
}  // namespace qv::test
