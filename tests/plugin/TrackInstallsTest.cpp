// The install report: once per installation, retried after a failure.
#include "PluginTestSupport.h"
#include "TestHttpServer.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/TrackInstallsHandler.h"

namespace qv::test {
namespace {

// The address given to Run is that of a local server or of a port where nothing should answer, so
// the request itself is part of the test.
class TrackInstallsTest : public PluginTest {
protected:
    // Waits for isInitialized whatever the server answers, so a refused or unreachable report must
    // still end the initialisation.
    TrackInstallsHandler& Run(const std::string& server) {
        GameObject& go = GameObject::Create("PluginManager");
        auto& h = go.AddComponent<TrackInstallsHandler>();
        h.TrackServer = server;
        app->Frame();
        h.StartCoroutine(h.Initialize());
        EXPECT_TRUE(FramesUntil([&] { return h.isInitialized; }));
        return h;
    }
};

TEST_F(TrackInstallsTest, TheFirstStartReportsOnceWithTheAppIdentifier) {
    TestHttpServer server;
    server.Set("/gamedownload/installcount.php", 200, R"({"gamesid":"com.vorlint.quorvanta","count":1})");
    LogCapture log;
    Run(server.Url(""));
    // The request count stays in the server across both runs, so the same check after the second
    // run shows that it added no request.
    EXPECT_EQ(server.hits("/gamedownload/installcount.php"), 1);
    EXPECT_EQ(server.lastQuery("/gamedownload/installcount.php"), "gamesid=com.vorlint.quorvanta");
    EXPECT_EQ(PlayerPrefs::GetString("CountIncreasedOnInstall"), "Increased");
    EXPECT_TRUE(log.Contains("Download count increased Successfully"));
    // Later starts send nothing.
    Destroy(TrackInstallsHandler::Instance->gameObject());
    app->Frame();
    Run(server.Url(""));
    EXPECT_EQ(server.hits("/gamedownload/installcount.php"), 1);
}

TEST_F(TrackInstallsTest, AnUnreachableOrRefusingServerLeavesTheKeyUnset) {
    TestHttpServer server;
    server.Set("/gamedownload/installcount.php", 400, "bad gamesid");
    // Port 9 on loopback plays the server that cannot be reached, while the second address answers
    // 400. Both passes expect the key to stay unset, so the second starts as an unreported
    // installation too.
    for (const std::string& base : {std::string("http://127.0.0.1:9"), server.Url("")}) {
        SCOPED_TRACE(base);
        // A new capture per pass keeps the first failure's message from satisfying the check of
        // the second.
        LogCapture log;
        Run(base);
        EXPECT_TRUE(log.Contains("Download count couldn't be increased"));
        EXPECT_FALSE(PlayerPrefs::HasKey("CountIncreasedOnInstall"));
        Destroy(TrackInstallsHandler::Instance->gameObject());
        app->Frame();
    }
}

}  // namespace
}  // namespace qv::test
