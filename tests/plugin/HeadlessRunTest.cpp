// The game binary run headless from the start scene, offline and online against the maker's server, as a
// person runs it: it must end in the menu scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ServerProcess.h"
#include "support/ChildProcess.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// Runs the binary and returns its standard output (the last line is the run's JSON summary); its standard
// error is reported with any sanitizer finding.
std::string RunGame(const std::string& args) {
    return RunChild(std::string(QUORVANTA_GAME_BINARY) + " " + args).out;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HeadlessRun, OfflineTheStartSceneEndsInTheMenu) {
    TempDir data;
    std::string out = RunGame("--headless --scene Start --offline --seconds 15 --data-dir " + data.str());
    EXPECT_NE(out.find(R"("scene":"menu")"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(data.path() / "GameData.dat"));
}

TEST(HeadlessRun, OnlineAgainstTheMakersServerTheStartSceneEndsInTheMenu) {
    TempDir tmp;
    const std::filesystem::path sample = QUORVANTA_SERVER_SAMPLE_DIR;
    ServerProcess server(
        {"--config-dir", (sample / "config").string(), "--files-dir", (sample / "files").string(), "--db",
         (tmp.path() / "installs.db").string(), "--log", (tmp.path() / "access.log").string()},
        tmp.path() / "stderr.log");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    // The headless clock runs far ahead of the wall clock: short frames and a long connectivity limit (in
    // game time) leave the loopback answers the few milliseconds of real time they need.
    std::string out =
        RunGame("--headless --scene Start --seconds 15 --frame-time 0.0001 --data-dir " +
                (tmp.path() / "data").string() +
                " --set InternetHandler.timeOut=100000 --set InternetHandler.probeURL=" + base +
                "/health --set PluginManager.BaseDataURL=" + base +
                "/config/com.vorlint.quorvanta.json --set GameConstants_Vorlint.DATE_TIME_URL=" + base +
                "/time.php --set TrackInstallsHandler.TrackServer=" + base);
    server.Stop();
    EXPECT_NE(out.find(R"("scene":"menu")"), std::string::npos) << out;
    std::string log = ReadFile(tmp.path() / "access.log");
    EXPECT_NE(log.find("GET /health"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /config/com.vorlint.quorvanta.json"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /time.php"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /gamedownload/installcount.php?gamesid=com.vorlint.quorvanta"), std::string::npos)
        << log;
}

}  // namespace
}  // namespace qv::test
