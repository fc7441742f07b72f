// The analytics fan-out through the facade to the four services in their own shapes, the durable queue in
// the data folder, and its delivery to the maker's real server (each event stored once, also after a
// restart of the game and a batch sent twice).
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "PluginTestSupport.h"
#include "ServerProcess.h"
#include "platform/services/analytics/AnalyticsQueue.h"
#include "platform/services/analytics/AnalyticsServices.h"
#include "platform/services/facebook/FB.h"
#include "plugin/analytics/AnalyticsHandler_Vorlint.h"
#include "plugin/analytics/AppsFlyerHandler.h"
#include "plugin/analytics/FirebaseAnalyticsHandler_Vorlint.h"
#include "plugin/analytics/GameAnalytics_Handler_Vorlint.h"
#include "plugin/social/FacebookHandler_Vorlint.h"

namespace qv::test {
namespace {

using analytics::AnalyticsQueue;
using nlohmann::json;

// The queued events, oldest first: service, name and the service's parameters.
std::vector<json> Queued() {
    std::vector<json> out;
    sqlite3* db = nullptr;
    std::string path = DataPath::persistentDataPath() + "/analytics.sqlite";
    // Opens a second, read-only connection beside the queue's own. Read-only mode does not create
    // a missing file, so without a database the result is an empty list.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT service, name, params FROM events ORDER BY seq", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto col = [&](int i) {
            // SQLite's text pointer is valid only until the statement moves on, so the value is
            // copied into a string at once.
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        };
        // The parameters are stored as JSON text. Parsing them makes the comparison one of
        // content, independent of key order and spacing.
        out.push_back({{"service", col(0)}, {"name", col(1)}, {"params", json::parse(col(2))}});
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

class AnalyticsTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The queue, the services and FB are shared by the whole process, so what an earlier test
        // left in them has to go before this one starts. The base SetUp runs first, and the queue
        // is opened again on its next use.
        AnalyticsQueue::Close();
        analytics::ResetAnalyticsServices();
        facebook::FB::Reset();
        Settings::Override("Analytics.endpoint", "");  // nothing is sent unless a test says so
    }
    void TearDown() override {
        // The queue and FB are let go before the base fixture is torn down, the reverse of the
        // order in SetUp.
        AnalyticsQueue::Close();
        facebook::FB::Reset();
        PluginTest::TearDown();
    }
    // Puts the fan-out and the service handlers on the facade's own game object and sets pm, which
    // is null until this has run. Leaving out Facebook stands for the time before it is
    // initialised.
    void BuildFanOut(bool withFacebook = true) {
        Rig rig = BuildRig(Record(), true, false);
        GameObject& go = rig.pm->gameObject();
        go.AddComponent<AnalyticsHandler_Vorlint>();
        go.AddComponent<FirebaseAnalyticsHandler_Vorlint>();
        if (withFacebook) go.AddComponent<FacebookHandler_Vorlint>();
        go.AddComponent<GameAnalytics_Handler_Vorlint>();
        // The key is set before the first frame runs, so it is there when the handler starts up.
        go.AddComponent<AppsFlyerHandler>().AppFlyersID = "dev-key";
        pm = rig.pm;
        app->Frames(2);
    }
    PluginManager* pm = nullptr;
};

TEST_F(AnalyticsTest, EachPageGoesToEveryServiceInItsOwnShape) {
    BuildFanOut();
    pm->SetReachedPage(Page::LC_page);
    // A page can also be named by a string, which then serves as the event name unchanged.
    pm->SetReachedPage("New_RatePop_Rate_Button_Clicked");
    pm->SetReachedPage(Page::Level_Failed, 7);
    // Three calls times four services give 12 rows, in the fixed order firebase, facebook,
    // gameanalytics, appsflyer. The level 7 shows the differences: level_no for Firebase, a
    // parameter named after the event for Facebook, the number 7.0 as value for GameAnalytics, and
    // the text "7" for AppsFlyer.
    const std::vector<json> expected = {
        {{"service", "firebase"}, {"name", "LC_page"}, {"params", {{"parameters", json::object()}}}},
        {{"service", "facebook"},
         {"name", "LC_page"},
         {"params", {{"parameters", json::object()}, {"valueToSum", 1.0}}}},
        {{"service", "gameanalytics"}, {"name", "LC_page"}, {"params", {{"category", "design"}}}},
        {{"service", "appsflyer"},
         {"name", "LC_page"},
         {"params", {{"eventValues", {{"LC_page", "Vorlint"}}}}}},
        {{"service", "firebase"},
         {"name", "New_RatePop_Rate_Button_Clicked"},
         {"params", {{"parameters", json::object()}}}},
        {{"service", "facebook"},
         {"name", "New_RatePop_Rate_Button_Clicked"},
         {"params", {{"parameters", json::object()}, {"valueToSum", 1.0}}}},
        {{"service", "gameanalytics"},
         {"name", "New_RatePop_Rate_Button_Clicked"},
         {"params", {{"category", "design"}}}},
        {{"service", "appsflyer"},
         {"name", "New_RatePop_Rate_Button_Clicked"},
         {"params", {{"eventValues", {{"New_RatePop_Rate_Button_Clicked", "Vorlint"}}}}}},
        {{"service", "firebase"}, {"name", "Level_Failed"}, {"params", {{"parameters", {{"level_no", 7}}}}}},
        {{"service", "facebook"},
         {"name", "Level_Failed"},
         {"params", {{"parameters", {{"Level_Failed", 7}}}, {"valueToSum", 1.0}}}},
        {{"service", "gameanalytics"},
         {"name", "Level_Failed"},
         {"params", {{"category", "design"}, {"value", 7.0}}}},
        {{"service", "appsflyer"},
         {"name", "Level_Failed"},
         {"params", {{"eventValues", {{"Level_Failed", "7"}}}}}},
    };
    auto queued = Queued();
    // The sizes must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(queued.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(queued[i], expected[i]) << i;
}

TEST_F(AnalyticsTest, BeforeFacebookIsInitialisedThreeServicesGetTheEventAndWithoutTheFanOutNone) {
    BuildFanOut(false);
    pm->SetReachedPage(Page::Menu_Page);
    std::vector<std::string> services;
    for (const auto& e : Queued()) services.push_back(e["service"]);
    EXPECT_EQ(services, (std::vector<std::string>{"firebase", "gameanalytics", "appsflyer"}));
    // Removing the fan-out component cuts off the services although their handlers remain. The
    // frame lets the removal take effect before the next page is reported.
    Destroy(*AnalyticsHandler_Vorlint::Instance.get());
    app->Frames(1);
    pm->SetReachedPage(Page::Menu_Page);
    // Still the three rows of the first call: the second added none and took none away.
    EXPECT_EQ(Queued().size(), 3u);
}

TEST_F(AnalyticsTest, FirebaseWithoutItsDependenciesMovesStartUpOn) {
    Settings::Override("Firebase.dependencies", "missing");
    std::vector<std::string> lines;
    // The sink is added before the handlers are built, because the messages it waits for are
    // logged while they start up.
    int sink = Log::AddSink([&](LogLevel, const std::string& m) { lines.push_back(m); });
    BuildFanOut();
    ASSERT_TRUE(FramesUntil(
        [&] { return std::find(lines.begin(), lines.end(), "Firebase Not Avaialble") != lines.end(); }));
    Log::RemoveSink(sink);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Could not resolve all Firebase dependencies: 3"),
              lines.end());
}

TEST_F(AnalyticsTest, EventsMadeOfflineReachTheServerAfterARestartExactlyOnce) {
    TempDir tmp;
    const std::filesystem::path db = tmp.path() / "server.db";
    BuildFanOut();
    // Offline: the events wait in the data folder.
    Network::SetOffline(true);
    Settings::Override("Analytics.endpoint", "http://127.0.0.1:9/analytics/events");
    pm->SetReachedPage(Page::Menu_Page);
    pm->SetReachedPage(Page::Game_Page);
    // Flush reports true although the network is off: it says that sending was started, not that
    // anything arrived. The failed attempt must leave the events in the queue.
    EXPECT_TRUE(AnalyticsQueue::Current().Flush());
    ASSERT_TRUE(FramesUntil([] { return !AnalyticsQueue::Current().sending(); }));
    // Two pages times four services make 8 events, still waiting.
    EXPECT_EQ(AnalyticsQueue::Current().Pending(), 8);
    std::string install = AnalyticsQueue::Current().InstallId();

    // The game ends and starts again, online, with the maker's server up.
    AnalyticsQueue::Close();
    Network::SetOffline(false);
    ServerProcess server({"--config-dir", std::string(QUORVANTA_SERVER_SAMPLE_DIR) + "/config", "--files-dir",
                          std::string(QUORVANTA_SERVER_SAMPLE_DIR) + "/files", "--db", db.string(), "--log",
                          (tmp.path() / "access.log").string()},
                         tmp.path() / "stderr.log");
    // The port is asked of the running server, so the endpoint can be set only after the server
    // has started.
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.Port()) + "/analytics/events";
    Settings::Override("Analytics.endpoint", endpoint);
    // Closing dropped the queue in memory, so the same install id and the 8 waiting events must
    // have been read back from the data folder.
    EXPECT_EQ(AnalyticsQueue::Current().InstallId(), install);
    EXPECT_EQ(AnalyticsQueue::Current().Pending(), 8);
    // A batch takes at most 5 events, so the 8 go as 5 and then 3. Waiting for sending() to end
    // keeps the second Flush from overlapping the first.
    EXPECT_TRUE(AnalyticsQueue::Current().Flush(5));  // two batches
    ASSERT_TRUE(FramesUntil([] { return !AnalyticsQueue::Current().sending(); }));
    EXPECT_TRUE(AnalyticsQueue::Current().Flush(5));
    ASSERT_TRUE(FramesUntil([] { return !AnalyticsQueue::Current().sending(); }));
    EXPECT_EQ(AnalyticsQueue::Current().Pending(), 0);

    // A batch that arrives twice (its answer lost) is stored once.
    json event = {{"id", "replayed-1"},
                  {"service", "firebase"},
                  {"name", "Menu_Page"},
                  {"params", json::object()},
                  {"time", 1}};
    // Both posts carry the same body, with the same install and event id, which is what lets the
    // server recognise the second as a repeat.
    std::string body = json{{"install", install}, {"events", {event}}}.dump();
    std::vector<std::string> answers;
    for (int i = 0; i < 2; ++i)
        HttpClient::Default().Post(endpoint, body, "application/json", {},
                                   [&](HttpRequest& r) { answers.push_back(r.text()); });
    ASSERT_TRUE(FramesUntil([&] { return answers.size() == 2; }));
    // The two answers may come back in either order, so the sum is checked: one says 1 stored and
    // the other 0.
    EXPECT_EQ(json::parse(answers[0])["stored"].get<int>() + json::parse(answers[1])["stored"].get<int>(), 1);
    // The server is stopped before its program is run again on the same database to print what was
    // stored.
    server.Stop();

    std::string out;
    if (FILE* p = popen(
            (std::string(QUORVANTA_SERVER_BINARY) + " --print-events --db " + db.string()).c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    // The output maps each service to its event names and their counts. If the program printed
    // nothing, parse throws and the test fails here.
    json summary = json::parse(out);
    // Game_Page was reported once, before the restart, so a count of 1 for every service shows
    // that no event was lost or sent into the database twice.
    for (const char* service : {"firebase", "facebook", "gameanalytics", "appsflyer"})
        EXPECT_EQ(summary[service]["Game_Page"], 1) << service << out;
    EXPECT_EQ(summary["firebase"]["Menu_Page"], 2);  // one from the game, one replayed batch
    EXPECT_EQ(summary["facebook"]["Menu_Page"], 1);
}

}  // namespace
}  // namespace qv::test
