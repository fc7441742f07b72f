// Game processes against the studio deployment on one machine (server/deploy/run-local.sh: nginx on one
// port, two server processes, one PostgreSQL in a temp folder), played by the automation driver through
// nginx's port only: two players' scores on one leaderboard, a saved game written through one process and
// read through the other, and the install reports of many fresh installs all counted. The processes' access
// logs show which process served what. Skipped, with the reason, where PostgreSQL or nginx cannot start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/LeaderboardRows.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// run-local.sh in the background until the object goes: the port nginx listens on and the work folder
// holding each server process's access log.
class Deployment {
public:
    Deployment() {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // nothing stays up when the test dies
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            execl(QUORVANTA_RUN_LOCAL, QUORVANTA_RUN_LOCAL, "--servers", "2", "--storage", "postgresql",
                  "--port", "0", "--build", QUORVANTA_BUILD_DIR, static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
        // The script prints "[deploy] nginx on http://127.0.0.1:PORT -> ... in WORK" once nginx answers, or
        // ends with the reason it could not start (initdb takes a few seconds; sanitizer builds start
        // slowly).
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::string::size_type at;
        while ((at = output_.find("[deploy] nginx on")) == std::string::npos ||
               output_.find('\n', at) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) break;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[512];
            auto n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) break;  // the script ended
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        if (at == std::string::npos) {
            int status = 0;
            if (waitpid(pid_, &status, 0) == pid_) pid_ = -1;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return;
        }
        std::string line = output_.substr(at, output_.find('\n', at) - at);
        auto colon = line.find("127.0.0.1:");
        port_ = std::stoi(line.substr(colon + 10));
        auto in = line.find(" in /");  // the work folder: one word, maybe followed by more words
        if (in != std::string::npos) work_ = line.substr(in + 4, line.find(' ', in + 4) - (in + 4));
    }
    ~Deployment() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);  // the script stops nginx, the server processes and PostgreSQL
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Deployment(const Deployment&) = delete;
    Deployment& operator=(const Deployment&) = delete;

    bool Up() const { return port_ > 0; }
    bool CannotStartHere() const { return exitCode_ == 77; }  // PostgreSQL or nginx missing or refusing
    const std::string& Output() const { return output_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The access log of server process 1 or 2, one request a line ("... \"GET /path\" 200 ...").
    std::vector<std::string> AccessLog(int process) const {
        return Lines(work_ / ("server" + std::to_string(process) + ".access.log"));
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int exitCode_ = -1;
    int port_ = 0;
    fs::path work_;
    std::string output_;
};

// How many lines of an access log name `what` ("POST /playgames/saves/open").
int Served(const std::vector<std::string>& log, const std::string& what) {
    int n = 0;
    for (const auto& line : log) n += line.find(what) != std::string::npos;
    return n;
}

class DeployGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        deployment = std::make_unique<Deployment>();
        if (deployment->CannotStartHere())
            GTEST_SKIP() << "the deployment cannot start here: " << deployment->Output();
        ASSERT_TRUE(deployment->Up()) << deployment->Output();
    }

    // The game binary's command line that plays `script` (of docs/examples) headless in `dataDir` (also its
    // working folder), every server address pointing at nginx's port.
    std::string Command(const fs::path& dataDir, const std::string& script, const std::string& settings,
                        int seed) const {
        fs::create_directories(dataDir);
        const std::string base = deployment->Base();
        // The headless clock runs far ahead of the wall clock: short frames leave the loopback answers the
        // few milliseconds of real time they need.
        return "cd '" + dataDir.string() + "' && " + QUORVANTA_GAME_BINARY +
               " --headless --scene Start --frame-time 0.002 --seed " + std::to_string(seed) +
               " --data-dir '" + dataDir.string() + "' --script '" +
               (fs::path(QUORVANTA_EXAMPLES_DIR) / script).string() +
               "' --set InternetHandler.timeOut=100000 --set InternetHandler.probeURL=" + base +
               "/health --set PluginManager.BaseDataURL=" + base +
               "/config/com.vorlint.quorvanta.json --set PluginManager.CommonDataURL=" + base +
               "/config/common.json --set GameConstants_Vorlint.DATE_TIME_URL=" + base +
               "/time.php --set TrackInstallsHandler.TrackServer=" + base +
               " --set PlayGames.endpoint=" + base + " --set Analytics.endpoint=" + base +
               "/analytics/events"
               // no full-screen ad over the screens the scripts tap
               " --set MobileAds.interstitial.fill=nofill --set MobileAds.appopen.fill=nofill " +
               settings;
    }
    // Plays the script and expects every step to pass.
    void Play(const fs::path& dataDir, const std::string& script, const std::string& settings, int seed) {
        ChildResult r = RunChild(Command(dataDir, script, settings, seed));
        auto at = r.out.rfind("{\"done\"");
        EXPECT_TRUE(at != std::string::npos && r.out.find(R"("failed":0)", at) != std::string::npos)
            << dataDir.filename() << " playing " << script << ":\n"
            << r.out << r.err;
    }
    std::vector<std::string> Leaderboard(const fs::path& dataDir) const {
        std::vector<std::string> rows;
        CollectLeaderboardRows(json::parse(ReadFile(dataDir / "leaderboard.json"), nullptr, false), rows);
        return rows;
    }
    long long StoredInstalls() const {
        ChildResult r = RunChild("curl -sf " + deployment->Base() + "/gamedownload/counts.json");
        json counts = json::parse(r.out, nullptr, false);
        return counts.is_object() ? counts.value("com.vorlint.quorvanta", 0LL) : -1;
    }
    // Both processes answered part of the games' requests; prints what each served.
    void ExpectBothServed(const std::vector<std::string>& paths) const {
        for (int process : {1, 2}) {
            auto log = deployment->AccessLog(process);
            std::string line =
                "server process " + std::to_string(process) + ": " + std::to_string(log.size()) + " requests";
            for (const auto& path : paths) line += ", " + std::to_string(Served(log, path)) + " " + path;
            std::cout << "[deploy] " << line << "\n";
            EXPECT_GT(log.size(), 0u) << line;
        }
    }

    TempDir tmp;
    std::unique_ptr<Deployment> deployment;
};

TEST_F(DeployGamesTest, TwoGamesPostScoresAndBothSeeOneLeaderboard) {
    // Each device makes its own Play Games account; the names tell them apart.
    const fs::path ann = tmp.path() / "ann", bob = tmp.path() / "bob";
    Play(ann, "playgames-score.jsonl", "--set PlayGames.playerName=Ann", 3);
    Play(bob, "playgames-score.jsonl", "--set PlayGames.playerName=Bob", 5);
    std::vector<std::string> bobSaw = Leaderboard(bob);
    ASSERT_EQ(bobSaw.size(), 2u);
    std::string board = bobSaw[0] + " / " + bobSaw[1];
    EXPECT_NE(board.find("Ann"), std::string::npos) << board;
    EXPECT_NE(board.find("Bob"), std::string::npos) << board;
    // Ann looks again: the same board as Bob's. nginx picks the process; she looks until a look went
    // through a process that did not take both scores (when the scores went to one process).
    auto posts = [&](int process) {
        return Served(deployment->AccessLog(process), "POST /playgames/scores");
    };
    auto reads = [&](int process) {
        return Served(deployment->AccessLog(process), "GET /playgames/leaderboards/");
    };
    ASSERT_EQ(posts(1) + posts(2), 2);
    const int other = posts(1) == 0 ? 1 : posts(2) == 0 ? 2 : 0;  // the process without a score, if any
    bool readAcross = other == 0;
    for (int look = 0; look < 4 && !readAcross; ++look) {
        int before = reads(other);
        Play(ann, "playgames-leaderboard.jsonl", "--set PlayGames.playerName=Ann", 3);
        EXPECT_EQ(Leaderboard(ann), bobSaw);
        readAcross = reads(other) > before;
    }
    if (other == 0) {
        Play(ann, "playgames-leaderboard.jsonl", "--set PlayGames.playerName=Ann", 3);
        EXPECT_EQ(Leaderboard(ann), bobSaw);
    }
    EXPECT_TRUE(readAcross) << "every look went to the process that took both scores";
    ExpectBothServed({"POST /playgames/scores", "GET /playgames/leaderboards/"});
}

TEST_F(DeployGamesTest, AGameSavedThroughOneProcessIsLoadedThroughTheOther) {
    // One Google account on two devices: the first's sign-in with CLOUD_DATA saves its record (the cloud
    // is empty), the second, with nothing of its own yet, takes the cloud copy.
    const std::string sam =
        "--set GooglePlayGamesHandler.signInOnStart=CLOUD_DATA --set PlayGames.account=sam "
        "--set PlayGames.accountKey=sam-key-0123456789abcdef --set PlayGames.playerName=Sam";
    const fs::path first = tmp.path() / "first";
    fs::create_directories(first);
    std::ofstream(first / "GameData.dat") << R"({"isRated":true,"miniMoregamesVersion":4})";
    Play(first, "playgames-cloud-sign-in.jsonl", sam, 3);
    const int writer = Served(deployment->AccessLog(1), "POST /playgames/saves/commit") > 0 ? 1 : 2;
    ASSERT_EQ(Served(deployment->AccessLog(writer), "POST /playgames/saves/commit"), 1);
    const int reader = 3 - writer;

    // nginx picks the process; second devices sign in until one's load went through the other process
    // (every one of them must get the record either way).
    bool readThroughTheOther = false;
    for (int device = 0; device < 8 && !readThroughTheOther; ++device) {
        const fs::path second = tmp.path() / ("second" + std::to_string(device));
        int before = Served(deployment->AccessLog(reader), "POST /playgames/saves/open");
        Play(second, "playgames-cloud-sign-in.jsonl", sam, 3);
        readThroughTheOther = Served(deployment->AccessLog(reader), "POST /playgames/saves/open") > before;
        json taken = json::parse(ReadFile(second / "GameData.dat"), nullptr, false);
        ASSERT_TRUE(taken.is_object()) << ReadFile(second / "GameData.dat");
        EXPECT_EQ(taken.value("isRated", false), true);
        EXPECT_EQ(taken.value("miniMoregamesVersion", 0), 4);
    }
    EXPECT_TRUE(readThroughTheOther) << "every load went to the process that saved";
    std::cout << "[deploy] saved through server process " << writer << ", loaded through " << reader << "\n";
}

TEST_F(DeployGamesTest, TheInstallReportsOfManyFreshInstallsAreAllCounted) {
    // Eight first starts at once, each in a fresh data folder; each script checks that its game recorded
    // the report as answered.
    const int installs = 8;
    const long long before = StoredInstalls();
    std::string together;
    for (int i = 0; i < installs; ++i) {
        const fs::path folder = tmp.path() / ("install" + std::to_string(i));
        together += "(" + Command(folder, "install-report.jsonl", "", 10 + i) + " >'" + folder.string() +
                    "/out.jsonl' 2>&1) & ";
    }
    RunChild(together + "wait");
    for (int i = 0; i < installs; ++i) {
        std::string out = ReadFile(tmp.path() / ("install" + std::to_string(i)) / "out.jsonl");
        EXPECT_NE(out.find(R"("done":true,"failed":0)"), std::string::npos) << "install " << i << ":\n"
                                                                            << out;
    }
    EXPECT_EQ(StoredInstalls() - before, installs);
    // Each report reached one process once (none was sent twice after a failure).
    int served = Served(deployment->AccessLog(1), "GET /gamedownload/installcount.php") +
                 Served(deployment->AccessLog(2), "GET /gamedownload/installcount.php");
    EXPECT_EQ(served, installs);
    ExpectBothServed({"GET /gamedownload/installcount.php", "GET /config/"});
}

}  // namespace
}  // namespace qv::test
