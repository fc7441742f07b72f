#pragma once
// A fresh engine, data folder and ad network per test, the network's completions pumped into every
// frame, and a rig of the framework's object built as the start scene builds it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/net/Reachability.h"
#include "platform/services/ads/AppStateEventNotifier.h"
#include "platform/services/ads/DesktopAdNetwork.h"
#include "platform/services/ads/MobileAds.h"
#include "platform/storage/Settings.h"
#include "plugin/ads/AdmobHandler_Vorlint.h"
#include "plugin/ads/AppOpenAdManager.h"
#include "plugin/core/AnalyticsPage.h"
#include "plugin/core/AnalyticsSeam.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"
#include "support/TestApp.h"

namespace qv::test {

// The native library as the facade sees it: records what it was asked to do.
class RecordingBridge : public NativeBridge {
public:
    std::vector<std::string> toasts;
    struct Dialog {
        std::string msg, yes, no;
        NativeDialogType type;
    };
    std::vector<Dialog> dialogs;
    int loading = 0;
    void ShowToast(const std::string& msg) override { toasts.push_back(msg); }
    void ShowLoading() override { ++loading; }
    void DismissLoading() override { --loading; }
    void NativeSharing(NativeShare) override {}
    void ShowAlertDialog(const std::string& m, const std::string& y, const std::string& n,
                         NativeDialogType t) override {
        dialogs.push_back({m, y, n, t});
    }
    void ShowAlertPromoCode(const std::string& m, const std::string& y, const std::string& n,
                            NativeDialogType t) override {
        dialogs.push_back({m, y, n, t});
    }
};

class NetworkPump : public EngineSystem {
public:
    void BeginFrame() override { HttpClient::Default().Pump(); }
};

inline void RegisterSceneOnce(const std::string& name, int index) {
    if (!SceneManager::FindDefinition(name))
        SceneManager::RegisterScene(name, index, [](Scene& s) { s.CreateGameObject("Main Camera"); });
}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::ClearOverrides();
        Network::SetOffline(false);
        Reachability::SetOverride(std::nullopt);
        auto& net = ads::DesktopAdNetwork::Instance();
        net.ResetForTests();
        for (auto f : {ads::AdFormat::Interstitial, ads::AdFormat::Rewarded, ads::AdFormat::Banner,
                       ads::AdFormat::AppOpen})
            net.SetBehaviour(f, ads::AdBehaviour{ads::AdFill::Fill, 0.0});
        ads::AppStateEventNotifier::ResetForTests();
        ads::MobileAds::ResetForTests();
        PluginManager::RotationInterstitialAdsPreference = -1;
        PluginManager::RotationRewardedAdsPreference = -1;
        PluginManager::LevelFailCount = 0;
        analyticsInstalled = ScopedService<AnalyticsSeam>::Install(pageRecorder);
        RegisterSceneOnce("menu", 1);
        RegisterSceneOnce("PolicyLevel", 7);
        // The start scene's place in the build; the start-up tests link the real one instead.
        if (!SceneManager::FindDefinition(0)) RegisterSceneOnce("Boot", 0);
        app = std::make_unique<TestApp>();
        app->engine().AddSystem(&pump);
    }
    void TearDown() override {
        ads::DesktopAdNetwork::Instance().WaitIdle();
        app.reset();
        analyticsInstalled.Reset();
        Settings::ClearOverrides();
        Network::SetOffline(false);
        Reachability::SetOverride(std::nullopt);
        ads::DesktopAdNetwork::Instance().ResetForTests();
    }

    // Runs frames until the condition holds, giving real I/O and the ad network's thread a moment
    // between frames; bounded in wall time.
    bool FramesUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            app->Frame();
            // While a request is in flight a frame takes its own length of real time, so that game-time
            // limits (the connectivity time-out) do not outrun a loaded machine's loopback answers.
            if (HttpClient::Default().HasRequestsInFlight())
                std::this_thread::sleep_for(std::chrono::duration<double>(app->runner().frameTime()));
            else
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    struct Rig {
        PluginManager* pm = nullptr;
        ServerDataHandler* data = nullptr;
        AdmobHandler_Vorlint* admob = nullptr;
        AppOpenAdManager* appOpen = nullptr;
    };
    // The framework object with the fixed ad policy applied to `record`, started without the start-up
    // sequence (no connectivity check), in a level scene, then put online or offline.
    Rig BuildRig(qv::BaseData record, bool online, bool withAdmob = true) {
        app->engine().LoadSceneNow("PolicyLevel");
        GameObject& go = GameObject::Create("PluginManager");
        Rig rig;
        go.AddComponent<MainThread>();
        go.AddComponent<GameDataHandler>();
        rig.data = &go.AddComponent<ServerDataHandler>();
        ServerDataHandler::ApplyFixedAdPolicy(record);
        rig.data->BaseData = record;
        if (withAdmob) {
            rig.appOpen = &go.AddComponent<AppOpenAdManager>();
            rig.admob = &go.AddComponent<AdmobHandler_Vorlint>();
            rig.admob->InterstitialAdID = "test-interstitial";
            rig.admob->rewardedVideoAdID = "test-rewarded";
            rig.admob->BannerAdId = "test-banner";
            rig.admob->AppOpenAdId = "test-appopen";
        }
        rig.pm = &go.AddComponent<PluginManager>();
        rig.pm->NextScene = "PolicyLevel";
        app->Frame();  // Start: no connectivity handler, so the offline branch runs
        app->Frame();
        rig.pm->isInternetAvailable = online;
        rig.pm->LoadedAd = ADS::NONE;
        return rig;
    }

    static qv::BaseData Record(float adToAd = 30, float completed = 1, float failed = 1, bool alter = false) {
        qv::BaseData b;
        b.AdsDelay = {adToAd, completed, failed};
        b.isalterAds = alter;
        return b;
    }

    NetworkPump pump;
    std::unique_ptr<TestApp> app;
    std::vector<std::string> pages;
    // Keeps the reached pages the facade sends to analytics.
    struct PageRecorder : AnalyticsSeam {
        std::vector<std::string>& pages;
        explicit PageRecorder(std::vector<std::string>& p) : pages(p) {}
        void SendReachedPage(const std::string& page, int) override { pages.push_back(page); }
    } pageRecorder{pages};
    ServiceInstallation analyticsInstalled;
};

}  // namespace qv::test
