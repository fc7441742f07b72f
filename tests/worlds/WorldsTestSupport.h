#pragma once
// A fresh app per test with the framework's facade alive (started offline, as a player without a connection
// starts the game), a native bridge that records toasts, analytics pages captured, and a bare level scene
// holding the level interface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/core/AnalyticsSeam.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PlayGamesSeam.h"
#include "plugin/core/PluginManager.h"
#include "support/TestApp.h"

namespace qv::test {

class ToastBridge : public NativeBridge {
public:
    std::vector<std::string> toasts;
    void ShowToast(const std::string& msg) override { toasts.push_back(msg); }
    void ShowLoading() override {}
    void DismissLoading() override {}
    void NativeSharing(NativeShare) override { ++shares; }
    void ShowAlertDialog(const std::string&, const std::string&, const std::string&,
                         NativeDialogType) override {}
    void ShowAlertPromoCode(const std::string&, const std::string&, const std::string&,
                            NativeDialogType) override {}
    int shares = 0;
};

class WorldsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the game at a boot scene holding the facade, which goes on to `scene`.
    void StartAt(const std::string& scene);
    std::string ActiveScene();
    int Cash();
    std::vector<std::string> PlayGames(const std::string& operation);

    std::unique_ptr<TestApp> app;
    ToastBridge bridge;
    std::vector<std::string> pages;
    // Keeps the reached pages the facade sends.
    struct PageRecorder : AnalyticsSeam {
        explicit PageRecorder(std::vector<std::string>& p) : pages(p) {}
        std::vector<std::string>& pages;
        void SendReachedPage(const std::string& page, int) override { pages.push_back(page); }
    } pageRecorder{pages};
    // Keeps the facade's Play Games calls (no Play Games handler runs in these tests).
    struct GamesRecorder : PlayGamesSeam {
        struct Call {
            std::string operation, id;
            long long score = 0;
        };
        std::vector<Call> calls;
        void ShowAcheivments() override { calls.push_back({"ShowAcheivments", ""}); }
        void ShowLeaderboard() override { calls.push_back({"ShowLeaderboard", ""}); }
        void UnlockAchievment(const std::string& id) override { calls.push_back({"UnlockAchievment", id}); }
        void PushScoreToLeaderboard(const std::string& id, std::int64_t score) override {
            calls.push_back({"PushScoreToLeaderboard", id, score});
        }
        void GoogleSignIn() override {}
        void GoogleSignInOnStart() override {}
    } games;
    ServiceInstallation pagesInstalled, bridgeInstalled, gamesInstalled;
    PluginManager* pm = nullptr;
};

// The level scene used by the panel tests: a camera and the level interface.
inline const char* kPanelWorld = "PanelWorld";

}  // namespace qv::test
