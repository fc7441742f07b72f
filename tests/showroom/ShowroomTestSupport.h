#pragma once
// A fresh engine and data folder per test, the device clock under the test's control, the network
// reachable, and the framework's facade present (without its start-up) so that toasts, videos and shares
// can be seen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "economy/CostsManager.h"
#include "economy/DeviceClock.h"
#include "economy/TimeSpan.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/Reachability.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PlayGamesSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "showroom/DailyBonus.h"
#include "support/TestApp.h"

namespace qv::test {

// The native library as the facade sees it: the toasts and shares it was asked for.
class ShowroomBridge : public NativeBridge {
public:
    std::vector<std::string> toasts;
    std::vector<NativeShare> shares;
    void ShowToast(const std::string& msg) override { toasts.push_back(msg); }
    void ShowLoading() override {}
    void DismissLoading() override {}
    void NativeSharing(NativeShare kind) override { shares.push_back(kind); }
    void ShowAlertDialog(const std::string&, const std::string&, const std::string&,
                         NativeDialogType) override {}
    void ShowAlertPromoCode(const std::string&, const std::string&, const std::string&,
                            NativeDialogType) override {}
};

inline void RegisterWorldScenes() {
    int index = 3;
    for (const char* w : {"Beach", "City", "Desert", "Flush", "Blender", "Jungle"}) {
        if (!SceneManager::FindDefinition(w))
            SceneManager::RegisterScene(w, index, [](Scene& s) { s.CreateGameObject("Main Camera"); });
        ++index;
    }
}

// Keeps the achievements the facade unlocks (no Play Games handler runs in these tests).
struct AchievementRecorder : PlayGamesSeam {
    explicit AchievementRecorder(std::vector<std::string>& ids) : unlocked(ids) {}
    std::vector<std::string>& unlocked;
    void ShowAcheivments() override {}
    void ShowLeaderboard() override {}
    void UnlockAchievment(const std::string& id) override { unlocked.push_back(id); }
    void PushScoreToLeaderboard(const std::string&, std::int64_t) override {}
    void GoogleSignIn() override {}
    void GoogleSignInOnStart() override {}
};

class ShowroomTest : public ::testing::Test {
protected:
    using Clock = std::chrono::system_clock;
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        DeviceClock::SetSource([this] { return now; });
        Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        bridgeInstalled = ScopedService<NativeBridge>::Install(bridge);
        gamesInstalled = ScopedService<PlayGamesSeam>::Install(games);
        Application::ResetForTests();
        DailyBonus::PlayerInstFirst = true;
        DailyBonus::count = 1;
        RegisterWorldScenes();
    }
    void TearDown() override {
        DeviceClock::SetSource(nullptr);
        Reachability::SetOverride(std::nullopt);
        bridgeInstalled.Reset();
        gamesInstalled.Reset();
    }
    // The framework's object as the start scene holds it, without running its start-up.
    PluginManager& Facade() {
        GameObject& go = GameObject::Create("PluginManager");
        DontDestroyOnLoad(go);
        go.AddComponent<GameDataHandler>();
        data = &go.AddComponent<ServerDataHandler>();
        pm = &go.AddComponent<PluginManager>();
        pm->SetEnabled(false);
        return *pm;
    }
    void Load(const std::string& scene) {
        if (!pm) Facade();
        app.Frame();  // destructions still pending go first
        app.engine().LoadSceneNow(scene);
        app.Frame();
    }
    // The object at a path from a root object, active or not.
    static GameObject* Obj(const std::string& path) {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* go : Engine::current().AllObjects()) {
            if (go->transform().parent() || go->name != first) continue;
            if (slash == std::string::npos) return go;
            if (Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    static GameObject& Find(const std::string& path) {
        GameObject* go = Obj(path);
        if (!go) ADD_FAILURE() << "no object " << path;
        return *go;
    }
    static bool Active(const std::string& path) {
        GameObject* go = Obj(path);
        return go && go->activeInHierarchy();
    }

    TestApp app{1.0 / 128};  // a binary frame time: the talk's waits fall on whole frames
    ShowroomBridge bridge;
    std::vector<std::string> achievements;
    AchievementRecorder games{achievements};
    ServiceInstallation bridgeInstalled, gamesInstalled;
    Clock::time_point now = std::chrono::sys_days{std::chrono::year{2024} / 6 / 12} + std::chrono::hours(12);
    PluginManager* pm = nullptr;
    ServerDataHandler* data = nullptr;
};

}  // namespace qv::test
