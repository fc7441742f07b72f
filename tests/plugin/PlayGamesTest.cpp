// Google Play Games through the facade and GooglePlayGamesHandler to the desktop service and the maker's
// real server on a loopback port: sign-in by type online and offline, the screens, reports (dropped
// offline), the four cases of the cloud-save reconciliation, and two data folders sharing one server.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "PluginTestSupport.h"
#include "ServerProcess.h"
#include "platform/services/playgames/PlayGamesOverlay.h"
#include "platform/services/playgames/PlayGamesPlatform.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Button.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/social/GPGSIds.h"
#include "plugin/social/GooglePlayGamesHandler.h"
#include "server/PlayGamesStore.h"

namespace qv::test {
namespace {

using nlohmann::json;
using playgames::PlayGamesOverlay;
using playgames::PlayGamesPlatform;
using SignInType = GooglePlayGamesHandler::SignInType;

// Runs the Play Games facade against a real server process and compares what the handler, the
// overlay and the server's own store report. The fixture starts the server in a temporary folder
// and points the settings at its port; Build makes the framework object, and NewDevice swaps the
// engine and data folder while the server keeps running. Requests are answered over later frames,
// so a test makes a call, runs frames until Idle or a condition holds, and then checks. This
// recorder stands in for the bridge hooks and keeps the order of sign-in events, which the
// handler's flag alone cannot show.
struct SignInRecorder : BridgeHooks {
    std::vector<bool> events;
    void OnSignInEvent(bool isSignIn) override { events.push_back(isSignIn); }
};

class PlayGamesTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        PlayGamesPlatform::Instance().ResetForTests();
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--config-dir", std::string(QUORVANTA_SERVER_SAMPLE_DIR) + "/config",
                                     "--files-dir", std::string(QUORVANTA_SERVER_SAMPLE_DIR) + "/files",
                                     "--db", Db(), "--log", (serverDir.path() / "access.log").string(),
                                     // a stop waits for idle connections at most this long
                                     "--keep-alive", "1"},
            serverDir.path() / "stderr.log");
        // The port is known only once the server process is up, so the endpoint is set after the
        // server is created.
        Settings::Override("PlayGames.endpoint", "http://127.0.0.1:" + std::to_string(server->Port()));
        UseAccount("ann", "Ann");
        hooksInstalled = ScopedService<BridgeHooks>::Install(signIns);
        bridgeInstalled = ScopedService<NativeBridge>::Install(bridge);
        // The sink captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        logSink = Log::AddSink([this](LogLevel, const std::string& m) { log.push_back(m); });
    }
    // The sink and the two services refer to members of this fixture and are taken out first. The
    // platform object is a singleton that outlives the test; it is reset last, after the base
    // class has finished, so that no sign-in carries over.
    void TearDown() override {
        Log::RemoveSink(logSink);
        hooksInstalled.Reset();
        bridgeInstalled.Reset();
        PluginTest::TearDown();
        PlayGamesPlatform::Instance().ResetForTests();
    }
    std::string Db() const { return (serverDir.path() / "server.db").string(); }
    // The key follows from the account name, so the same account presents the same key on every
    // device and the server accepts it again.
    static void UseAccount(const std::string& account, const std::string& name) {
        Settings::Override("PlayGames.account", account);
        Settings::Override("PlayGames.accountKey", account + "-key-0123456789abcdef");
        Settings::Override("PlayGames.playerName", name);
    }

    // The framework object with the Play Games handler; the game's continuation after the cloud save counted.
    GooglePlayGamesHandler& Build(bool online = true) {
        Rig rig = BuildRig(Record(), online, false);
        pm = rig.pm;
        auto& games = rig.pm->gameObject().AddComponent<GooglePlayGamesHandler>();
        // Counts the calls, so a test can tell going on exactly once from not going on or doing so
        // twice.
        games.continueIntoGame = [this] { ++continued; };
        app->Frame();
        return games;
    }
    // A fresh game: a new engine and a new, empty data folder ("another device"), the server kept.
    void NewDevice() {
        // The old engine is destroyed before the new one is made; assigning directly would
        // construct the second while the first still exists.
        app.reset();
        PlayGamesPlatform::Instance().ResetForTests();
        app = std::make_unique<TestApp>();
        // The pump was added to the old engine, so the new one needs it as well.
        app->engine().AddSystem(&pump);
    }
    // Until every request has been answered and its completion has run, including the requests those
    // completions make, some of them a frame or two later (a callback handed to the main-thread queue): quiet
    // for several frames in a row.
    bool Idle() {
        // Counts quiet frames in a row. If three frames are quiet and a queued callback then sends
        // a request, the count falls back to 0 and five more quiet frames are needed. The frame
        // limit ends a run that never settles, and the result is then false.
        int quiet = 0;
        for (int frame = 0; frame < 20000 && quiet < 5; ++frame) {
            if (!FramesUntil([] { return !HttpClient::Default().HasRequestsInFlight(); })) return false;
            app->Frame();
            quiet = HttpClient::Default().HasRequestsInFlight() ? 0 : quiet + 1;
        }
        return quiet >= 5;
    }
    // Null as long as no overlay object exists, so callers test the pointer before asking isOpen.
    PlayGamesOverlay* Overlay() { return FindObjectOfType<PlayGamesOverlay>(true); }
    // Opens the leaderboard screen through the facade and returns its rows once filled.
    std::vector<std::string> LeaderboardRows() {
        pm->ShowLeaderboard();
        EXPECT_TRUE(Idle());
        // An empty list can mean an overlay without entries or no overlay at all.
        return Overlay() ? Overlay()->rows() : std::vector<std::string>{};
    }
    std::vector<std::string> AchievementRows() {
        pm->ShowAcheivments();
        EXPECT_TRUE(Idle());
        return Overlay() ? Overlay()->rows() : std::vector<std::string>{};
    }
    // Compares whole lines, not parts of them, so the expected text must match the logged message
    // exactly.
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // Commits `data` to the account's cloud save from outside the game (another device saved it).
    void CloudSave(const std::string& data) {
        // The three steps are nested because each needs the one before: opening needs a signed-in
        // account, and the commit needs the metadata that opening returns. The callbacks write to
        // the local done, so the function keeps running frames until the last one has fired.
        auto& cloud = PlayGamesPlatform::Instance();
        bool done = false;
        cloud.Authenticate([&](playgames::SignInStatus) {
            cloud.SavedGame().OpenWithAutomaticConflictResolution(
                "GameName", playgames::DataSource::ReadCacheOrNetwork,
                playgames::ConflictResolutionStrategy::UseMostRecentlySaved,
                [&](playgames::SavedGameRequestStatus, playgames::SavedGameMetadata meta) {
                    cloud.SavedGame().CommitUpdate(meta, {},
                                                   std::vector<std::uint8_t>(data.begin(), data.end()),
                                                   [&](playgames::SavedGameRequestStatus,
                                                       playgames::SavedGameMetadata) { done = true; });
                });
        });
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(FramesUntil([&] { return done; }));
    }

    // Declared before the server, so on destruction the process ends before the folder with its
    // database and logs is deleted.
    TempDir serverDir;
    std::unique_ptr<ServerProcess> server;
    SignInRecorder signIns;
    RecordingBridge bridge;
    // Declared after signIns and bridge, so the installations are destroyed before the objects
    // they refer to.
    ServiceInstallation hooksInstalled, bridgeInstalled;
    std::vector<std::string> log;
    int logSink = 0;
    // Owned by the engine. NewDevice destroys the object behind it, so Build has to run again
    // before pm is used.
    PluginManager* pm = nullptr;
    int continued = 0;
};

// Runs each entry point on a new device, online and offline. Online, all of them sign in, but only
// the two screen calls open a screen. Offline, the screen calls show a toast and the silent one
// says nothing.
TEST_F(PlayGamesTest, SignInByTypeOnlineAndOffline) {
    const struct {
        const char* what;
        std::function<void(PluginManager&)> call;
        bool online;
        bool signedIn;
        const char* screen;  // "" for none
        std::vector<std::string> toasts;
    } cases[] = {
        {"leaderboard online", [](PluginManager& p) { p.ShowLeaderboard(); }, true, true, "Leaderboard", {}},
        {"achievements online",
         [](PluginManager& p) { p.ShowAcheivments(); },
         true,
         true,
         "Achievements  0 / 15",
         {}},
        {"silent sign-in online", [](PluginManager& p) { p.GoogleSignInOnStart(); }, true, true, "", {}},
        {"leaderboard offline",
         [](PluginManager& p) { p.ShowLeaderboard(); },
         false,
         false,
         "",
         {"Internet Not Available"}},
        {"achievements offline",
         [](PluginManager& p) { p.ShowAcheivments(); },
         false,
         false,
         "",
         {"Internet Not Available"}},
        {"silent sign-in offline", [](PluginManager& p) { p.GoogleSignInOnStart(); }, false, false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each row, so a sign-in or an open screen from the row before cannot
        // satisfy this one.
        NewDevice();
        bridge.toasts.clear();
        signIns.events.clear();
        auto& games = Build(c.online);
        c.call(*pm);
        ASSERT_TRUE(Idle());
        app->Frame();
        EXPECT_EQ(games.isSignIn, c.signedIn);
        // Offline there is no event at all, not a false one, because no sign-in is attempted.
        EXPECT_EQ(signIns.events, c.online ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(bridge.toasts, c.toasts);
        bool open = Overlay() && Overlay()->isOpen();
        EXPECT_EQ(open, std::string(c.screen) != "");
        if (open) {
            EXPECT_EQ(Overlay()->title(), c.screen);
        }
    }
}

TEST_F(PlayGamesTest, FailedSignInAndSignOutOnlyChangeTheFlagAndTellTheBridge) {
    auto& games = Build();
    // A wrong key for a registered account fails like a refused sign-in.
    pm->GoogleSignInOnStart();
    ASSERT_TRUE(Idle());
    Settings::Override("PlayGames.accountKey", "not-the-key-0123456789");
    // With the flag cleared by hand, ShowLeaderboard has to authenticate again, this time with the
    // wrong key.
    games.isSignIn = false;
    pm->ShowLeaderboard();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(games.isSignIn);
    EXPECT_FALSE(Overlay() && Overlay()->isOpen());
    EXPECT_TRUE(Logged("Authentication::::False"));

    UseAccount("ann", "Ann");
    // Drops the events of the first part, so the sequence checked at the end belongs to the three
    // GoogleSignIn calls alone.
    signIns.events.clear();
    pm->GoogleSignIn();  // signed out: signs in silently
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(games.isSignIn);
    pm->GoogleSignIn();  // signed in: only the flag and the bridge
    EXPECT_FALSE(games.isSignIn);
    // Signing out changes only local state: the flag is false as soon as the call returns, and no
    // request was sent.
    EXPECT_FALSE(HttpClient::Default().HasRequestsInFlight());
    pm->GoogleSignIn();  // and in again
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(games.isSignIn);
    EXPECT_EQ(signIns.events, (std::vector<bool>{true, false, true}));
    // The type is set back once a sign-in is finished, so a later one does not repeat an old
    // purpose.
    EXPECT_EQ(games.signInType, SignInType::NONE);
}

// Makes reports offline, then different ones online, with values chosen so that a late delivery of
// the first group would show in the lists.
TEST_F(PlayGamesTest, ReportsReachTheServerOnlineAndAreDroppedOffline) {
    auto& games = Build(false);
    pm->UnlockAchievment(GPGSIds::achievement_moonstruck);
    pm->PushScoreToLeaderboard(GPGSIds::leaderboard_best_score, 900);
    games.IncrementAchievement(GPGSIds::achievement_schizo, 2);
    EXPECT_FALSE(HttpClient::Default().HasRequestsInFlight());  // nothing sent, nothing kept for later

    pm->isInternetAvailable = true;
    pm->GoogleSignInOnStart();
    ASSERT_TRUE(Idle());
    // Still empty after signing in: the offline score of 900 was not kept and sent later.
    EXPECT_EQ(LeaderboardRows(), std::vector<std::string>{});
    pm->UnlockAchievment(GPGSIds::achievement_crazy_beginner);
    pm->PushScoreToLeaderboard(GPGSIds::leaderboard_best_score, 420);
    games.IncrementAchievement(GPGSIds::achievement_schizo, 3);
    ASSERT_TRUE(Idle());
    // A replayed 900 would stand here instead of 420, being the higher score.
    EXPECT_EQ(LeaderboardRows(), std::vector<std::string>{"1. Ann 420"});
    auto rows = AchievementRows();
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], "Crazy Beginner: Unlocked");
    EXPECT_EQ(rows[7], "Moonstruck: Locked");
    // Three steps, not five: the two reported offline are gone, just as Moonstruck above stays
    // locked.
    EXPECT_EQ(rows[13], "Schizo: 3 steps");
    EXPECT_EQ(Overlay()->title(), "Achievements  1 / 15");
    // Invokes the button's click event directly, so no pointer input is needed.
    Overlay()->closeButton()->onClick.Invoke();
    EXPECT_FALSE(Overlay()->isOpen());
}

// Covers the four combinations of a cloud copy and a local file. With neither, a new record is
// made and uploaded; a lone copy is taken over; with both, the local one replaces the cloud's.
// Each row checks the live record, the local file, the log and the server's store, which must
// agree.
TEST_F(PlayGamesTest, CloudSaveReconciliation) {
    const std::string rated = R"({"isRated":true})";
    const std::string promo = R"({"isPromoCodeApplied":true})";
    const struct {
        const char* what;
        std::string cloud, local;  // "" for none
        bool rated, promo;         // the live record afterwards
        std::int64_t version;      // the cloud's version afterwards
        std::vector<std::string> lines;
    } cases[] = {
        {"neither", "", "", false, false, 1, {"Local Data::::New Data", "Cloud Data::::New Data"}},
        {"cloud only", rated, "", true, false, 1, {"Cloud Data::::" + rated}},
        {"local only", "", promo, false, true, 1, {}},
        {"both: the local one wins", rated, promo, false, true, 2, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewDevice();
        // A new account for each row gives it an empty cloud slot, so the version numbers start
        // afresh.
        UseAccount("player" + std::to_string(++n), "P");
        if (!c.cloud.empty()) CloudSave(c.cloud);
        // CloudSave signed in through the same singleton; the reset makes the game's own sign-in
        // start from nothing.
        PlayGamesPlatform::Instance().ResetForTests();
        if (!c.local.empty()) {
            // Written before Build, so that the file is already there when the game starts.
            ASSERT_TRUE(AtomicFile::Write(GameDataHandler::LocalGameDataPath(), c.local));
        }
        auto& games = Build();
        // Cleared after Build, so the lines found below come from the sign-in and not from
        // start-up.
        log.clear();
        continued = 0;
        games.SignIn(SignInType::CLOUD_DATA);
        // Waiting for the flag alone could stop before the upload has been answered, and the
        // server's store is read further down.
        ASSERT_TRUE(
            FramesUntil([&] { return games.isInitialized && !HttpClient::Default().HasRequestsInFlight(); }));
        EXPECT_EQ(continued, 1);
        EXPECT_TRUE(Logged("Login Success"));
        auto live = GameDataHandler::Instance->GameData;
        ASSERT_TRUE(live);
        EXPECT_EQ(live->isRated, c.rated);
        // The copies are not merged: when both exist, promo comes from the local file and the
        // cloud's isRated is lost.
        EXPECT_EQ(live->isPromoCodeApplied, c.promo);
        EXPECT_EQ(AtomicFile::ReadFile(GameDataHandler::LocalGameDataPath()).value_or(""), live->ToJson());
        std::vector<std::string> expected = c.lines;
        if (!c.local.empty()) {
            // The local record is logged in its full form, so the short text of the table goes
            // through FromJson and ToJson first. The cloud copy is logged as the text it was saved
            // with.
            auto localText = GameData::FromJson(c.local)->ToJson();
            expected = {"Local Data::::" + localText};
            if (!c.cloud.empty()) expected.push_back("Cloud Data::::" + c.cloud);
        }
        for (const auto& line : expected) EXPECT_TRUE(Logged(line)) << line;
        // Reads the server's database directly, so the result does not depend on the client's own
        // view of the cloud.
        quorvanta::server::PlayGamesStore store(Db());
        auto cloud = store.Open("player" + std::to_string(n), "GameName");
        // A first upload gives version 1, as in the rows without a cloud copy. With a cloud copy
        // only, it stays 1, because taking it over uploads nothing. With both, the copy saved
        // beforehand was 1 and the local upload makes it 2.
        EXPECT_EQ(cloud.version, c.version);
        // What the cloud holds now is the live record; a replaced cloud copy is kept as the previous version.
        EXPECT_EQ(GameData::FromJson(cloud.data)->ToJson(), live->ToJson());
        EXPECT_EQ(cloud.previousData, c.version == 2 ? c.cloud : "");
    }
}

TEST_F(PlayGamesTest, SavedGameThatCannotBeOpenedLeavesTheLocalDataAndGoesOn) {
    ASSERT_TRUE(AtomicFile::Write(GameDataHandler::LocalGameDataPath(), R"({"isRated":true})"));
    auto& games = Build();
    // Read after Build and not taken from the text written above, since start-up may store the
    // record in its full form.
    const std::string before = AtomicFile::ReadFile(GameDataHandler::LocalGameDataPath()).value_or("");
    games.SignIn(SignInType::CLOUD_DATA);
    ASSERT_TRUE(Idle());
    // The sign-in has to be complete first, so that the failure falls on opening the saved game
    // and not on authentication.
    server->Stop();  // signed in, then the server is gone
    games.OpenSavedGames("GameName");
    ASSERT_TRUE(FramesUntil([&] { return continued == 1; }));
    EXPECT_TRUE(games.isInitialized);
    EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
    EXPECT_EQ(AtomicFile::ReadFile(GameDataHandler::LocalGameDataPath()).value_or(""), before);
}

// The first half gives each device its own account and compares the shared leaderboard; the second
// half uses one account on both and follows a save from one data folder to the other.
TEST_F(PlayGamesTest, TwoDataFoldersShareTheLeaderboardAndTheCloudSave) {
    // Two devices, each with the account it makes for itself: one leaderboard for both.
    Settings::Override("PlayGames.account", "");
    const std::pair<const char*, int> players[] = {{"Ann", 300}, {"Bob", 500}};
    std::vector<std::vector<std::string>> seen;
    for (const auto& [name, score] : players) {
        NewDevice();
        Settings::Override("PlayGames.playerName", name);
        Build();
        pm->GoogleSignInOnStart();
        ASSERT_TRUE(Idle());
        pm->PushScoreToLeaderboard(GPGSIds::leaderboard_best_score, score);
        ASSERT_TRUE(Idle());
        seen.push_back(LeaderboardRows());
    }
    EXPECT_EQ(seen[0], std::vector<std::string>{"1. Ann 300"});
    // The second device sees the first one's score as well, ranked by score and not by arrival:
    // 500 stands above the earlier 300.
    EXPECT_EQ(seen[1], (std::vector<std::string>{"1. Bob 500", "2. Ann 300"}));

    // One Google account on both: the first device saves, the second's CLOUD_DATA sign-in takes the copy.
    UseAccount("shared", "Sam");
    NewDevice();
    ASSERT_TRUE(AtomicFile::Write(GameDataHandler::LocalGameDataPath(),
                                  R"({"isRated":true,"miniMoregamesVersion":4})"));
    auto* first = &Build();
    first->SignIn(SignInType::CLOUD_DATA);
    // Also waits for requests in flight, so the upload has been answered before NewDevice destroys
    // this engine, and first along with it.
    ASSERT_TRUE(
        FramesUntil([&] { return first->isInitialized && !HttpClient::Default().HasRequestsInFlight(); }));

    NewDevice();
    auto& second = Build();
    EXPECT_FALSE(GameDataHandler::Instance->GameData->isRated);  // a fresh record at start-up
    second.SignIn(SignInType::CLOUD_DATA);
    ASSERT_TRUE(
        FramesUntil([&] { return second.isInitialized && !HttpClient::Default().HasRequestsInFlight(); }));
    EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
    EXPECT_EQ(GameDataHandler::Instance->GameData->miniMoregamesVersion, 4);
    // The copy must reach the second device's file too, or the next start there would not find it.
    EXPECT_EQ(GameData::FromJson(AtomicFile::ReadFile(GameDataHandler::LocalGameDataPath()).value_or(""))
                  ->miniMoregamesVersion,
              4);
    quorvanta::server::PlayGamesStore store(Db());
    EXPECT_EQ(store.Open("shared", "GameName").version, 1);  // taken, not uploaded again
}

}  // namespace
}  // namespace qv::test
