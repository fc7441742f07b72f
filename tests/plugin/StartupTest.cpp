// The start scene's whole start-up: offline, online and up to date, online and out of date (with and
// without the native bridge), against a loopback server and against the maker's real server.
#include <filesystem>

#include "PluginTestSupport.h"
#include "ServerProcess.h"
#include "TestHttpServer.h"
#include "platform/core/Application.h"
#include "platform/services/android/DesktopNativeLibrary.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/core/TrackInstallsHandler.h"
#include "plugin/native/VorlintLibHandler_Vorlint.h"
#include "plugin/promotion/HouseAdFiles.h"

namespace qv::test {
namespace {

// Each test scripts its settings first, then loads the "Start" scene and runs frames until an
// expected scene or dialog appears. Serve fills a loopback server and calls PointAt, which aims
// the plugin's URLs at it; StartsInto does the load and the wait. Overrides come before the load
// so that start-up already sees them.
class StartupTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The start scene carries the real bridge, which talks to the desktop stand-in of the library.
        android::DesktopNativeLibrary::Reset();
        android::DesktopNativeLibrary::Register();
        // The house-ad loaders have their own start-up test below; the others start without them.
        Settings::Override("PromotionStartup.loadHouseAds", "false");
    }
    void TearDown() override {
        android::DesktopNativeLibrary::Reset();
        PluginTest::TearDown();
    }
    static bool DialogOpen() { return android::DesktopNativeLibrary::OpenDialog().has_value(); }
    // The start scene's settings pointed at `server`.
    void PointAt(const std::string& base) {
        // `base` must not end in a slash, since each path appended here begins with one.
        Settings::Override("InternetHandler.probeURL", base + "/health");
        Settings::Override("PluginManager.BaseDataURL", base + "/base.json");
        Settings::Override("GameConstants_Vorlint.DATE_TIME_URL", base + "/time.php");
        Settings::Override("TrackInstallsHandler.TrackServer", base);
        // The scene that follows start-up is named here, so waiting for "menu" means waiting for
        // start-up to finish.
        Settings::Override("PluginManager.NextScene", "menu");
    }
    // `storeVersion` lands in the base record's version.armv7: "9.9" makes it end in
    // "version":{"armv7":"9.9"}}. `time` is sent as the raw body, so a test can also serve text
    // that is no time at all.
    void Serve(TestHttpServer& server, const std::string& storeVersion, const std::string& time) {
        server.Set("/health", 200, R"({"status":"ok"})");
        server.Set("/base.json", 200,
                   R"({"MoreGames":"com.vorlint.racer","AdsDelay":{"AdToAdDelay":25},"version":{"armv7":")" +
                       storeVersion + R"("}})");
        server.Set("/time.php", 200, time);
        server.Set("/gamedownload/installcount.php", 200, "{}");
        PointAt(server.Url(""));
    }
    // Gives false when `scene` does not become active before FramesUntil gives up, so callers wrap
    // it in ASSERT_TRUE and stop there.
    bool StartsInto(const std::string& scene) {
        app->engine().LoadSceneNow("Start");
        return FramesUntil([&] { return SceneManager::GetActiveScene().name() == scene; });
    }
};

// The server is up and offers version 9.9, so a start that ignored the offline switch would show
// up as counted requests or an open update dialog.
TEST_F(StartupTest, OfflineTheEditorsRecordStaysAndTheMenuLoadsWithoutADialog) {
    TestHttpServer server;
    Serve(server, "9.9", "1-1-2024#0:0:0");
    // The delay of 42 and the name "editor" differ from the served 25 and "com.vorlint.racer",
    // which tells the two records apart below.
    Settings::Override("ServerDataHandler.BaseData",
                       R"({"AdsDelay":{"AdToAdDelay":42},"MoreGames":"editor"})");
    Network::SetOffline(true);  // the game's --offline switch
    ASSERT_TRUE(StartsInto("menu"));
    auto* pm = PluginManager::Instance.get();
    ASSERT_TRUE(pm);
    EXPECT_FALSE(pm->isInternetAvailable);
    EXPECT_GE(pm->lastShown, 42.0f);
    EXPECT_EQ(ServerDataHandler::Instance->BaseData.MoreGames, "editor");
    // The override names no showing type, so this is what the record holds when its JSON leaves
    // the field out.
    EXPECT_EQ(ServerDataHandler::Instance->BaseData.InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
    EXPECT_FALSE(ServerDataHandler::Instance->isInitilized);
    EXPECT_FALSE(DialogOpen());
    // Hit counts are never negative, so a sum of 0 proves that none of the three paths was
    // requested.
    EXPECT_EQ(server.hits("/base.json") + server.hits("/time.php") + server.hits("/health"), 0);
    EXPECT_GT(pm->currentDateTime, DateTimes::MinValue());  // the device's local time
    // The local game record was loaded (a fresh one written on a first run).
    EXPECT_TRUE(std::filesystem::exists(GameConstants_Vorlint::LocalGameDataPath()));
    EXPECT_TRUE(GameDataHandler::Instance && GameDataHandler::Instance->GameData);
    // The framework object came along into the menu.
    EXPECT_EQ(&pm->gameObject().scene(), &app->engine().persistentScene());
}

// Serving this build's own version keeps the update dialog away. The day 31 cannot be a month, so
// the time also pins down the day-first order.
TEST_F(StartupTest, OnlineAndUpToDateTheServedRecordAndServerTimeAreUsed) {
    TestHttpServer server;
    Serve(server, Application::version, "31-12-2023#23:59:59");
    ASSERT_TRUE(StartsInto("menu"));
    auto* pm = PluginManager::Instance.get();
    auto* data = ServerDataHandler::Instance.get();
    EXPECT_TRUE(pm->isInternetAvailable);
    EXPECT_TRUE(data->isInitilized);
    EXPECT_EQ(data->BaseData.MoreGames, "com.vorlint.racer");
    // The served record lists no interstitial networks, so these four entries do not come from the
    // server.
    EXPECT_EQ(data->BaseData.InterstitialAds, std::vector<ADS>(4, ADS::ADMOB));
    EXPECT_GE(pm->lastShown, 25.0f);
    EXPECT_FALSE(DialogOpen());
    // The menu can be up before the server's time has arrived, so the test waits for the field to
    // leave MinValue before checking it.
    ASSERT_TRUE(FramesUntil([&] { return pm->currentDateTime != DateTimes::MinValue(); }));
    EXPECT_EQ(pm->currentDateTime, *DateTimes::FromParts(2023, 12, 31, 23, 59, 59));
    // currentDateTime keeps the fetched moment, while CurrentDateTime() adds the time run since
    // start. At 2.5 seconds of run time, 23:59:59 on 31 December becomes 00:00:01.5 on 1 January.
    auto sinceStart = pm->CurrentDateTime() - pm->currentDateTime;
    EXPECT_NEAR(std::chrono::duration<double>(sinceStart).count(), Time::realtimeSinceStartup, 1e-3);
    // The start scene counts the install once.
    ASSERT_TRUE(FramesUntil([&] { return TrackInstallsHandler::Instance->isInitialized; }));
    EXPECT_EQ(PlayerPrefs::GetString("CountIncreasedOnInstall"), "Increased");
}

// StartsInto is not used here, because the menu must not come up before the dialog is answered.
TEST_F(StartupTest, OnlineAndOutOfDateTheUpdateDialogHoldsStartUpUntilTheAnswer) {
    TestHttpServer server;
    Serve(server, "9.9", "garbled time");
    app->engine().LoadSceneNow("Start");
    ASSERT_TRUE(FramesUntil([&] { return DialogOpen(); }));
    auto d = *android::DesktopNativeLibrary::OpenDialog();
    EXPECT_EQ(d.message, "Please Update The Game To Latest Version");
    EXPECT_EQ(d.yes, "Update");
    EXPECT_EQ(d.no, "Cancel");
    EXPECT_EQ(VorlintLibHandler_Vorlint::Instance->nativeDialogType, NativeDialogType::UPDATEPOPUP);
    // Five more frames with the dialog unanswered must not move start-up on.
    app->Run(5);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    // "Update" opens the store page; the player stays on the start scene.
    auto* pm = PluginManager::Instance.get();
    pm->RateUS();
    app->Run(1);
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=" + Application::identifier);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    // "Cancel" (the library's "no") lets start-up go on.
    android::DesktopNativeLibrary::AnswerDialog(false);
    ASSERT_TRUE(FramesUntil([&] { return SceneManager::GetActiveScene().name() == "menu"; }));
    EXPECT_EQ(VorlintLibHandler_Vorlint::Instance->nativeDialogType, NativeDialogType::NONE);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
    // A server-time body of another form leaves the device's time.
    EXPECT_GT(pm->currentDateTime, *DateTimes::FromParts(2025, 1, 1, 0, 0, 0));
}

TEST_F(StartupTest, OutOfDateWithoutTheNativeBridgeGoesStraightOn) {
    TestHttpServer server;
    Serve(server, "9.9", "1-1-2024#0:0:0");
    // The scene's objects exist as soon as this returns, so the bridge can be destroyed before a
    // single frame has run.
    app->engine().LoadSceneNow("Start");
    // A build without the maker's library: the bridge goes before start-up reaches the version check.
    Destroy(*VorlintLibHandler_Vorlint::Instance.get());
    ASSERT_TRUE(FramesUntil([&] { return SceneManager::GetActiveScene().name() == "menu"; }));
    EXPECT_FALSE(DialogOpen());
    // Start-up was online, so the missing dialog is not just the result of an offline start.
    EXPECT_TRUE(PluginManager::Instance->isInternetAvailable);
}

// Unlike the offline test, the network is not switched off here: nothing normally listens on
// loopback port 9, so the probe itself has to fail.
TEST_F(StartupTest, AnUnreachableServerMeansAnOfflineStart) {
    PointAt("http://127.0.0.1:9");
    ASSERT_TRUE(StartsInto("menu"));
    EXPECT_FALSE(PluginManager::Instance->isInternetAvailable);
}

TEST_F(StartupTest, OnlineAgainstTheMakersServer) {
    // Declared before the server and therefore destroyed after it, so the database and logs keep
    // their directory while the process runs.
    TempDir tmp;
    namespace fs = std::filesystem;
    const fs::path sample = QUORVANTA_SERVER_SAMPLE_DIR;
    ServerProcess server(
        {"--config-dir", (sample / "config").string(), "--files-dir", (sample / "files").string(), "--db",
         (tmp.path() / "installs.db").string(), "--log", (tmp.path() / "access.log").string()},
        tmp.path() / "stderr.log");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    PointAt(base);
    // Must follow PointAt, which sets the same key to /base.json; this server keeps the record
    // under the application's identifier.
    Settings::Override("PluginManager.BaseDataURL", base + "/config/" + Application::identifier + ".json");
    app->engine().LoadSceneNow("Start");
    // Either outcome ends the wait, since the sample's version may or may not equal this build's.
    ASSERT_TRUE(FramesUntil([&] { return SceneManager::GetActiveScene().name() == "menu" || DialogOpen(); }));
    auto* data = ServerDataHandler::Instance.get();
    // The sample document names a store version; when it is not this build's, the update dialog comes first.
    if (data->BaseData.version.armv7 != Application::version) {
        ASSERT_TRUE(DialogOpen());
        EXPECT_EQ(VorlintLibHandler_Vorlint::Instance->nativeDialogType, NativeDialogType::UPDATEPOPUP);
        android::DesktopNativeLibrary::AnswerDialog(false);
    }
    // Passes at once if the menu is already up; otherwise it waits for start-up to go on after the
    // "no".
    ASSERT_TRUE(FramesUntil([&] { return SceneManager::GetActiveScene().name() == "menu"; }));
    EXPECT_TRUE(PluginManager::Instance->isInternetAvailable);
    // This name and the level numbers below come from the sample configuration and have to change
    // along with it.
    EXPECT_EQ(data->BaseData.MoreGames, "Vorlint");
    EXPECT_EQ(data->BaseData.RatePopUp.levelNumbers, (std::vector<int>{3, 7, 10}));
    ASSERT_TRUE(
        FramesUntil([&] { return PluginManager::Instance->currentDateTime != DateTimes::MinValue(); }));
    ASSERT_TRUE(FramesUntil([&] { return TrackInstallsHandler::Instance->isInitialized; }));
    EXPECT_EQ(PlayerPrefs::GetString("CountIncreasedOnInstall"), "Increased");
}

TEST_F(StartupTest, TheHouseAdSettingFetchesTheHouseAdsBeforeTheMenu) {
    namespace fs = std::filesystem;
    const fs::path sample = QUORVANTA_SERVER_SAMPLE_DIR;
    const std::vector<std::string> files = {
        "/vorlint_ad.jpg", "/vorlint_gif_ad.mp4", "/AD0.jpg", "/AD0_I.png", "/AD3.jpg", "/AD3_I.png"};
    // The "on" pass runs first, so the "off" pass also needs the new TestApp to begin without the
    // files and the preference left by the first.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Without this reset, make_unique would build the second app while the first still
        // existed.
        app.reset();
        app = std::make_unique<TestApp>();
        app->engine().AddSystem(&pump);
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        TempDir tmp;
        ServerProcess server(
            {"--config-dir", (sample / "config").string(), "--files-dir", (sample / "files").string(), "--db",
             (tmp.path() / "installs.db").string(), "--log", (tmp.path() / "access.log").string()},
            tmp.path() / "stderr.log");
        const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
        PointAt(base);
        Settings::Override("PluginManager.BaseDataURL",
                           base + "/config/" + Application::identifier + ".json");
        // The shipped common record, pointed at this server.
        std::string common = Settings::Get("ServerDataHandler.CommonData")->dump();
        // 21 is the length of the text searched for: 7 characters of scheme, 9 of host and 5 of
        // colon and port. `base` may be longer or shorter, as replace adjusts the string.
        for (size_t at; (at = common.find("http://127.0.0.1:8642")) != std::string::npos;)
            common.replace(at, 21, base);
        Settings::Override("ServerDataHandler.CommonData", common);
        // Replaces the "false" from SetUp, and has to come before the scene loads.
        Settings::Override("PromotionStartup.loadHouseAds", on ? "true" : "false");
        app->engine().LoadSceneNow("Start");
        Destroy(*VorlintLibHandler_Vorlint::Instance.get());  // no update dialog
        ASSERT_TRUE(FramesUntil([&] { return SceneManager::GetActiveScene().name() == "menu"; }));
        // On, the files are there when the menu comes up; off, nothing fetches them at start-up.
        for (const std::string& f : files)
            if (on || f.find("vorlint") != std::string::npos) {
                // With the setting on, all six files must exist. With it off, only the two names
                // containing "vorlint" are checked, and they must be absent.
                EXPECT_EQ(fs::exists(HouseAdFiles::Path(f)), on) << f;
            }
        EXPECT_EQ(PlayerPrefs::HasKey("previous_pkg"), on);
        // The framework object outlives scene changes, so it is destroyed by hand, with a frame
        // run afterwards, while this pass's server and directory still exist.
        Destroy(PluginManager::Instance->gameObject());
        app->Frame();
    }
}

}  // namespace
}  // namespace qv::test
