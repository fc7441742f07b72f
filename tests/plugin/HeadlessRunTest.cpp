// The game binary run headless from the start scene, offline and online against the maker's server, as a
// person runs it: it must end in the menu scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ServerProcess.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// Runs the binary (in `workingDir` when given) and returns its standard output (the last line is the run's
// JSON summary); its standard error is reported with any sanitizer finding.
std::string RunGame(const std::string& args, const std::filesystem::path& workingDir = {}) {
    std::string command = std::string(QUORVANTA_GAME_BINARY) + " " + args;
    if (!workingDir.empty()) command = "cd '" + workingDir.string() + "' && " + command;
    return RunChild(command).out;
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

// The text of the first object named `name` in a scene dump.
std::string TextOf(const nlohmann::json& node, const std::string& name) {
    if (node.is_object()) {
        if (node.value("name", "") == name && node.contains("text")) return node["text"].get<std::string>();
        for (auto& [key, value] : node.items())
            if (value.is_structured())
                if (auto t = TextOf(value, name); !t.empty()) return t;
    } else if (node.is_array()) {
        for (auto& child : node)
            if (auto t = TextOf(child, name); !t.empty()) return t;
    }
    return "";
}

// The house-ad scripts of docs/examples, played by the game binary from the start scene with an empty data
// folder: online against the maker's server, and offline.
TEST(HeadlessRun, HouseAdsOnlineAndOffline) {
    namespace fs = std::filesystem;
    const fs::path sample = QUORVANTA_SERVER_SAMPLE_DIR;
    const fs::path examples = fs::path(QUORVANTA_SERVER_SAMPLE_DIR) / ".." / ".." / "docs" / "examples";
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        TempDir tmp;
        ServerProcess server(
            {"--config-dir", (sample / "config").string(), "--files-dir", (sample / "files").string(), "--db",
             (tmp.path() / "installs.db").string(), "--log", (tmp.path() / "access.log").string()},
            tmp.path() / "stderr.log");
        const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
        // The shipped common record, pointed at this server.
        std::ifstream settingsFile(fs::path(QUORVANTA_SERVER_SAMPLE_DIR) / ".." / ".." / "assets" /
                                   "settings.json");
        std::string common = nlohmann::json::parse(settingsFile)["ServerDataHandler"]["CommonData"].dump();
        for (size_t at; (at = common.find("http://127.0.0.1:8642")) != std::string::npos;)
            common.replace(at, 21, base);
        const fs::path data = tmp.path() / "data";
        const std::string script =
            (examples / (online ? "house-ads-online.jsonl" : "house-ads-offline.jsonl")).string();
        std::string out = RunGame(
            "--headless --scene Start --seed 3 --data-dir " + data.string() + (online ? "" : " --offline") +
                " --script " + script +
                " --set InternetHandler.timeOut=100000 --set InternetHandler.probeURL=" + base +
                "/health --set PluginManager.BaseDataURL=" + base +
                "/config/com.vorlint.quorvanta.json --set GameConstants_Vorlint.DATE_TIME_URL=" + base +
                "/time.php --set TrackInstallsHandler.TrackServer=" + base +
                " --set 'ServerDataHandler.CommonData=" + common + "'",
            tmp.path());
        server.Stop();
        EXPECT_NE(out.find(R"("failed":0)"), std::string::npos) << out;
        const std::vector<std::pair<std::string, std::string>> files = {
            {"vorlint_ad.jpg", "menuad/vorlint_menu_ad.jpg"},
            {"vorlint_gif_ad.mp4", "video/quorvanta_promo.mp4"},
            {"AD0.jpg", "minigames/racer_L.jpg"},
            {"AD0_I.png", "minigames/racer_I.png"},
            {"AD3.jpg", "minigames/toiletjet_L.jpg"},
            {"AD3_I.png", "minigames/toiletjet_I.png"}};
        for (const auto& [file, served] : files) {
            EXPECT_EQ(fs::exists(data / file), online) << file;
            if (online) {
                EXPECT_EQ(ReadFile(data / file), ReadFile(sample / "files" / served)) << file;
            }
        }
        if (online) {
            // The arrow moved the slider on by one page.
            auto page = [&](const char* dump) {
                std::ifstream in(tmp.path() / dump);
                return TextOf(nlohmann::json::parse(in, nullptr, false), "PageText");
            };
            const std::string first = page("slider-first-page.json"), next = page("slider-next-page.json");
            ASSERT_EQ(first.size(), 5u) << first;
            ASSERT_EQ(next.size(), 5u) << next;
            EXPECT_EQ((first[0] - '0') % 4 + 1, next[0] - '0') << first << " then " << next;
            EXPECT_EQ(next.substr(1), " / 4");
        }
    }
}

TEST(HeadlessRun, NativeBridgeScript) {
    namespace fs = std::filesystem;
    const fs::path sample = QUORVANTA_SERVER_SAMPLE_DIR;
    const fs::path examples = sample / ".." / ".." / "docs" / "examples";
    TempDir tmp;
    // The sample configuration with the exit flow that offers the native dialog.
    fs::copy(sample / "config", tmp.path() / "config", fs::copy_options::recursive);
    const fs::path doc = tmp.path() / "config" / "com.vorlint.quorvanta.json";
    nlohmann::json base = nlohmann::json::parse(ReadFile(doc));
    base["exitPageAdType"] = 0;
    std::ofstream(doc) << base.dump(2);
    ServerProcess server(
        {"--config-dir", (tmp.path() / "config").string(), "--files-dir", (sample / "files").string(), "--db",
         (tmp.path() / "installs.db").string(), "--log", (tmp.path() / "access.log").string()},
        tmp.path() / "stderr.log");
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
    std::string out =
        RunGame("--headless --scene Start --data-dir " + (tmp.path() / "data").string() + " --script " +
                    (examples / "native-bridge.jsonl").string() +
                    " --set PromotionStartup.loadHouseAds=false --set InternetHandler.timeOut=100000"
                    " --set InternetHandler.probeURL=" +
                    url + "/health --set PluginManager.BaseDataURL=" + url +
                    "/config/com.vorlint.quorvanta.json --set GameConstants_Vorlint.DATE_TIME_URL=" + url +
                    "/time.php --set TrackInstallsHandler.TrackServer=" + url,
                tmp.path());
    server.Stop();
    EXPECT_NE(out.find(R"("failed":0)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("message":"Do you want to exit")"), std::string::npos) << out;
}

}  // namespace
}  // namespace qv::test
